// The sample slide show as built: every section's files are there, one
// screen per marker, and each prints exactly its catalogue page count.
#include <cstring>
#include <filesystem>

#include "format/slideshow.h"
#include "harness.h"
#include "show/catalogue.h"
#include "tools/slidec/check.h"
#include "tools/slidec/parse.h"

// Holds the built slide files of sections 1 to 14 against SectionCatalogue, in two passes that
// share only the catalogue. The first loads a section's text inside Run, turns the marker
// positions into text line counts, and compares these with the size of the .SCN and the catalogued
// pages. The second parses the .slides sources and expects neither the parser nor the section
// check to report anything.
class SampleShowTest : public HomeTest {};

TEST_F(SampleShowTest, EverySectionMatchesItsCatalogueEntry) {
  int pagesInAll = 0;
  for (int section = 1; section <= 14; ++section) {
    const SectionEntry& entry = SectionCatalogue[section];
    const std::string base = std::string(KELVUE_DIR) + "/" + entry.BaseName;
    ASSERT_TRUE(std::filesystem::exists(base + ".SCN")) << entry.BaseName;
    ASSERT_TRUE(std::filesystem::exists(base + ".STX")) << entry.BaseName;
    const auto scnSize = std::filesystem::file_size(base + ".SCN");
    // A screen is 2000 cells of a character and an attribute byte, 4000 bytes in all, so a
    // remainder would mean an incomplete image.
    EXPECT_EQ(scnSize % 4000, 0u) << entry.BaseName;

    std::vector<int> lineCounts;
    pc::headless::Setup setup;
    setup.hostCwd = KELVUE_DIR;
    Run([&] {
      LoadSlideText(section);
      for (int k = 1; SlideStart[k] != 0; ++k) {
        // The last marker has no successor, so LineCount + 1 stands in for one. Starts of 1 and 7
        // give 7 - 1 - 1 = 5 text lines.
        const int next = SlideStart[k + 1] != 0 ? SlideStart[k + 1] : LineCount + 1;
        lineCounts.push_back(next - SlideStart[k] - 1);
      }
      FreeSlideText();
    }, setup);
    EXPECT_EQ(lineCounts.size(), scnSize / 4000) << entry.BaseName << ": one screen per marker";
    EXPECT_EQ(format::CountBinderPages(lineCounts), entry.Pages) << entry.BaseName;
    pagesInAll += entry.Pages;
    EXPECT_LE(std::strlen(entry.Title), section <= 3 ? 30u : 45u) << entry.BaseName;
  }
  EXPECT_EQ(pagesInAll, 104);
}

TEST_F(SampleShowTest, EverySourcePassesTheSlideCheck) {
  for (int section = 1; section <= 14; ++section) {
    const SectionEntry& entry = SectionCatalogue[section];
    const std::string name = std::string(SLIDES_DIR) + "/" + entry.BaseName + ".slides";
    const slidec::ParseResult parsed = slidec::ParseSource(ReadFile(name), name);
    EXPECT_EQ(parsed.errors, std::vector<std::string>{});
    EXPECT_EQ(slidec::CheckSection(parsed.section, name, entry.Pages), std::vector<std::string>{});
  }
}
