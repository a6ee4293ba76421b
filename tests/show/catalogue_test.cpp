// The slide text of a section: its markers and lines as the slide show
// loads them, within its limits.
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "program_test.h"
#include "show/catalogue.h"
#include "show/slides.h"

namespace keys = pc::keys;

// Writes slide files, loads them inside a simulated run and checks the line and slide tables that
// result. The tables' contents are copied out before FreeSlideText; the counts and slide starts
// are also read after the run.
class CatalogueTest : public ProgramTest {};

TEST_F(CatalogueTest, LoadSlideTextFindsMarkersAndKeepsToItsLimits) {
  struct Case {
    const char* name;
    std::string stx;
    int lineCount, slideCount;
    // Line numbers of the markers, counted from 1; left empty where they are not compared. A
    // marker needs the capital S and the space after the word, so only the fourth line of "not
    // markers" counts.
    std::vector<int> starts;
  };
  std::string many, markers;
  for (int i = 1; i <= 1200; ++i) many += "line " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 120; ++i) markers += "Screenfile " + std::to_string(i) + "\r\ntext\r\n";
  const Case cases[] = {
      {"empty", "", 0, 0, {}},
      {"no final CR LF", "before\r\nScreenfile A\r\ncap\r\nlast", 4, 1, {2}},
      {"not markers", "screenfile a\r\nScreenfileX\r\nScreenfile\r\nScreenfile \r\n", 4, 1, {4}},
      {"1200 lines", many, 999, 0, {}},
      {"120 markers", markers, 197, 99, {}},
  };
  for (const auto& c : cases) {
    Section(1, c.stx, "");
    std::vector<int> starts;
    bool slot1000Empty = false, lastSlotFilled = false;
    // Starts nonzero, so the zero expected later has to come from the loaded table.
    uint16_t entry100 = 1;
    Run([&] {
      LoadSlideText(1);
      for (int k = 1; k <= 100 && SlideStart[k] != 0; ++k) starts.push_back(SlideStart[k]);
      // At most 999 lines are kept, so this slot stays null even with 1200 in the file.
      slot1000Empty = SlideLines[1000] == nullptr;
      lastSlotFilled = LineCount == 0 || SlideLines[LineCount] != nullptr;
      entry100 = SlideStart[100];
      FreeSlideText();
    }, In("KELVUE"));
    EXPECT_EQ(LineCount, c.lineCount) << c.name;
    EXPECT_EQ(SlideCount, c.slideCount) << c.name;
    if (!c.starts.empty()) {
      EXPECT_EQ(starts, c.starts) << c.name;
    }
    EXPECT_TRUE(slot1000Empty) << c.name;
    EXPECT_TRUE(lastSlotFilled) << c.name;
    EXPECT_EQ(entry100, 0) << c.name;
  }
  // Reading stops at the 99th marker: its slide has no text.
  EXPECT_EQ(SlideStart[99], 197);
}

TEST_F(CatalogueTest, LongLinesAreCutTo79AndTheRestSkipped) {
  Section(1, "Screenfile 1\r\n" + std::string(100, 'x') + "\r\nnext\r\n", "");
  std::string second, third;
  Run([&] {
    LoadSlideText(1);
    second = std::string(LineText(SlideLines[2]));
    third = std::string(LineText(SlideLines[3]));
    FreeSlideText();
  }, In("KELVUE"));
  EXPECT_EQ(second, std::string(79, 'x'));
  EXPECT_EQ(third, "next");
}

TEST_F(CatalogueTest, MissingSlideFileEndsThroughTheHandlerWith2) {
  // No file is written for section 3, so opening it fails with code 2.
  EXPECT_EQ(Run([] {
              InitScreen();
              ShowSection(3);
            }, In("KELVUE")),
            2);
  EXPECT_EQ(pc::headless::RowText(5), " ERROR CODE 2 = FILE NOT FOUND");
}
