// The printed slide pages: how slides and their text fall on pages of 82
// counted lines, the margin, the characters of the framed screens, the
// footers, failures, and the full byte stream of a small section.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "printpages_fixture.h"

using printfix::Describe;
using printfix::Page;
using printfix::Screens;
using printfix::SlideText;
using printfix::SplitPages;

// Writes small slide sections into a temporary show folder, prints them headless and checks the
// bytes that reach LPT1.PRN. Most tests go through Section to write the .STX and .SCN, PrintOne to
// print, and SplitPages to cut the result at form feeds; the two that need printer state set by
// hand call Run themselves. A page is 82 counted lines, an empty line and the footer. Edition,
// MarginByCode and the printer codes are globals shared with the printing code, so a test sets
// them before the run that depends on them.
class PrintPagesTest : public printfix::PrintTest {};

TEST_F(PrintPagesTest, SlidesFallOnPagesOf82CountedLines) {
  struct Case {
    const char* name;
    std::vector<int> lines;           // lines after each marker
    std::vector<std::string> pages;   // each page's 82 lines in short
  };
  // A framed screen takes 27 lines and a slide is followed by one empty line. Two slides with 13
  // text lines need 27 + 13 + 1 = 41 lines apiece and fill 82 exactly; with 14 lines the second
  // needs 42 and moves to the next page. With 55 text lines, 27 + 55 = 82 leaves no room for the
  // gap, so it opens a page that is otherwise empty.
  const Case cases[] = {
      {"two slides of 20 lines", {20, 20}, {"IA T20 _35", "IB T20 _35"}},
      {"a slide without text", {0}, {"IA _55"}},
      {"text of 54 lines fills the page", {54}, {"IA T54 _1"}},
      {"text over 54 lines runs onto the next page", {60}, {"IA T55", "T5 _77"}},
      {"a long slide starts a new page", {10, 60}, {"IA T10 _45", "IB T55", "T5 _77"}},
      {"text ending on line 82: the gap heads the next page", {55}, {"IA T55", "_82"}},
      {"two slides that just fit share a page", {13, 13}, {"IA T13 _1 IB T13 _1"}},
      {"one line more and they do not", {13, 14}, {"IA T13 _42", "IB T14 _41"}},
  };
  for (const auto& c : cases) {
    // With the old output gone, the bytes read back can come from no other case than this one.
    std::filesystem::remove(Home("LPT1.PRN"));
    Section(1, SlideText(c.lines), Screens(static_cast<int>(c.lines.size())));
    ASSERT_EQ(PrintOne(1), 0) << c.name;
    const std::vector<Page> pages = SplitPages(Printed());
    std::vector<std::string> described;
    for (const Page& p : pages) described.push_back(Describe(p.lines, 82));
    EXPECT_EQ(described, c.pages) << c.name;
    for (size_t i = 0; i < pages.size(); ++i) {
      const Page& p = pages[i];
      ASSERT_EQ(p.lines.size(), 84u) << c.name << " page " << i + 1;
      EXPECT_TRUE(p.endsInLineEnd) << c.name;
      EXPECT_EQ(p.lines[82], "") << c.name;
      EXPECT_EQ(p.lines[83], "      VELNORA SLIDE SHOW DOCUMENTATION AS AT MARCH 1990       PAGE 01-0" +
                                 std::to_string(i + 1))
          << c.name;
    }
  }
}

TEST_F(PrintPagesTest, TextLinesArePrintedAsTheyStandAndTheMarkerIsNot) {
  Section(1, "Screenfile one\r\ncaption 1-1\r\n  two \x01\x18 x\r\n", Screens(1));
  ASSERT_EQ(PrintOne(1), 0);
  const std::vector<Page> pages = SplitPages(Printed());
  ASSERT_EQ(pages.size(), 1u);
  // Index 0 is the top border, 1 to 25 are the screen rows and 26 is the bottom border, so the
  // text under the box begins at index 27.
  EXPECT_EQ(pages[0].lines[27], "caption 1-1");
  EXPECT_EQ(pages[0].lines[28], "  two \x01\x18 x");  // no character mapping under the box
  EXPECT_EQ(Printed().find("Screenfile"), std::string::npos);
  EXPECT_EQ(Printed().find("written before"), std::string::npos);
}

// A slide exists only where a marker stands, so the empty .SCN is no error here, and not even a
// footer or form feed is sent.
TEST_F(PrintPagesTest, ASectionWithoutMarkersPrintsNothing) {
  Section(1, "only a preamble\r\n", "");
  ASSERT_EQ(PrintOne(1), 0);
  EXPECT_EQ(Printed(), "");
}

// The section is printed twice, first with the margin left to the printer's code and then with
// spaces, and the two are compared line by line. The slides give three pages: 27 + 3 lines, then
// 27 + 55, then the last 5. Footers get the twelve spaces too.
TEST_F(PrintPagesTest, MarginBySpacesStartsEveryLineButTheEmptyOnes) {
  Section(1, SlideText({3, 60}), Screens(2));
  ASSERT_EQ(PrintOne(1), 0);
  const std::string byCode = Printed();
  std::filesystem::remove(Home("LPT1.PRN"));
  MarginByCode = false;
  ASSERT_EQ(PrintOne(1), 0);
  const std::vector<Page> spaced = SplitPages(Printed());
  const std::vector<Page> plain = SplitPages(byCode);
  ASSERT_EQ(spaced.size(), plain.size());
  ASSERT_EQ(spaced.size(), 3u);
  for (size_t p = 0; p < spaced.size(); ++p) {
    ASSERT_EQ(spaced[p].lines.size(), plain[p].lines.size());
    for (size_t i = 0; i < spaced[p].lines.size(); ++i) {
      const std::string& line = plain[p].lines[i];
      EXPECT_EQ(spaced[p].lines[i], line.empty() ? "" : std::string(12, ' ') + line) << "page " << p + 1 << " line " << i + 1;
    }
  }
}

TEST_F(PrintPagesTest, ScreenCharactersPrintThroughThePrintCharMap) {
  struct Case {
    uint8_t screen;
    char printed;
  };
  const Case cases[] = {{201, '+'}, {187, '+'}, {205, '-'}, {186, '|'}, {65, 'A'}, {0, '*'},
                        {219, '*'}, {177, ' '}, {178, ' '}, {16, '>'}, {17, '<'}, {179, '|'}};
  std::string scn(4000, '\0');
  for (int i = 0; i < 2000; ++i) {
    scn[i * 2] = '.';
    scn[i * 2 + 1] = 'Z';  // attributes never reach the paper
  }
  // A screen is 2000 pairs of character and attribute, 80 pairs to a row. Skipping 80 * 4 pairs
  // puts the cases at the start of the fifth row, and doubling the index hits the character byte
  // of the pair.
  for (size_t i = 0; i < std::size(cases); ++i) scn[(80 * 4 + i) * 2] = static_cast<char>(cases[i].screen);
  Section(1, SlideText({1}), scn);
  ASSERT_EQ(PrintOne(1), 0);
  const std::vector<Page> pages = SplitPages(Printed());
  ASSERT_EQ(pages.size(), 1u);
  const std::string& row5 = pages[0].lines[5];
  ASSERT_EQ(row5.size(), 82u);
  EXPECT_EQ(row5.front(), '|');
  EXPECT_EQ(row5.back(), '|');
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(row5[1 + i], cases[i].printed) << "screen character " << int(cases[i].screen);
  // The twelve cases leave 80 - 12 = 68 untouched dots before the closing bar.
  EXPECT_EQ(row5.substr(1 + std::size(cases)), std::string(80 - std::size(cases), '.') + "|");
  EXPECT_EQ(pages[0].lines[0], printfix::Border());
  EXPECT_EQ(pages[0].lines[26], printfix::Border());
}

TEST_F(PrintPagesTest, FootersNameTheEditionAndCountPagesWithinTheSection) {
  // Two slides of 60 text lines take two pages apiece, so the four pages show that the number runs
  // on across slides. It starts at 01 again for every edition printed.
  Section(12, SlideText({60, 60}), Screens(2));
  struct Case {
    int edition;
    std::string text;  // before the identification; empty: no footer line
  };
  const Case cases[] = {
      {2, "      VELNORA SLIDE SHOW DOCUMENTATION AS AT MARCH 1990       PAGE "},
      {3, "    ORVENTA SLIDE SHOW DOCUMENTATION AS AT APRIL 1990       PAGE "},
      {1, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Home("LPT1.PRN"));
    Edition = static_cast<uint8_t>(c.edition);
    ASSERT_EQ(PrintOne(12), 0);
    const std::vector<Page> pages = SplitPages(Printed());
    ASSERT_EQ(pages.size(), 4u) << c.edition;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (c.text.empty()) {
        EXPECT_EQ(pages[i].lines.size(), 83u) << "edition 1 page " << i + 1;
        EXPECT_EQ(pages[i].lines.back(), "");
      } else {
        ASSERT_EQ(pages[i].lines.size(), 84u);
        EXPECT_EQ(pages[i].lines[83], c.text + "12-0" + std::to_string(i + 1)) << c.edition;
      }
    }
  }
}

// The page state is set by hand, which avoids printing a hundred pages. LinesOnPage is 82, a full
// page, so the expected bytes are just the empty line, the footer and the form feed. Afterwards
// the state must be ready for the next page.
TEST_F(PrintPagesTest, APageNumberAbove99PrintsWithThreeDigits) {
  ASSERT_EQ(Run([] {
              LoadPrinterCodes();
              PrintedPage.SectionNo = 3;
              PrintedPage.PageNo = 100;
              PrintedPage.LinesOnPage = 82;
              PrintPageFooter();
              pc::Check(pc::PrinterClose());
            }, In("KELVUE")),
            0);
  EXPECT_EQ(Printed(), "\r\n      VELNORA SLIDE SHOW DOCUMENTATION AS AT MARCH 1990       PAGE 03-100\r\n\f");
  EXPECT_EQ(PrintedPage.PageNo, 101);
  EXPECT_EQ(PrintedPage.LinesOnPage, 0);
}

TEST_F(PrintPagesTest, TheFormFeedIsTheUsersCode) {
  Section(1, SlideText({1}), Screens(1));
  ASSERT_EQ(Run([] {
              LoadPrinterCodes();
              // Codes are numbered from 1 but stored from 0. The record holds a byte count and the
              // bytes, here CR and FF, and must be replaced after LoadPrinterCodes or the loading
              // would put the default back.
              PrinterCodes[FormFeed - 1] = {2, {13, 12}};
              PrintSection(1);
              pc::Check(pc::PrinterClose());
            }, In("KELVUE")),
            0);
  const std::string bytes = Printed();
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "01\r\n\r\f");
  // One form feed in total shows that the user's code replaces the default and is not sent in
  // addition to it.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
}

TEST_F(PrintPagesTest, FailuresEndTheProgramWithTheirCode) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
  };
  const std::string base = Home("KELVUE/") + SectionCatalogue[1].BaseName;
  // Two markers need 8000 bytes of screens. The third case supplies 4000 and the fourth 6000, so
  // the second slide's read comes up short in both. A directory in the place of LPT1.PRN cannot be
  // opened for writing and stands for a printer off line.
  const Case cases[] = {
      {"no .SCN", [&] { std::filesystem::remove(base + ".SCN"); }, pc::kFileNotFound},
      {"no .STX", [&] { std::filesystem::remove(base + ".STX"); }, pc::kFileNotFound},
      {"fewer screens than markers", [&] { WriteFile(base + ".SCN", Screens(1)); }, pc::kDiskReadError},
      {"a part of a screen", [&] { WriteFile(base + ".SCN", Screens(1) + std::string(2000, 'x')); }, pc::kDiskReadError},
      {"printer off line", [&] { std::filesystem::create_directories(Home("LPT1.PRN")); }, pc::kDeviceWriteFault},
  };
  for (const auto& c : cases) {
    // Both files are written anew before the case spoils one of them, since the case before may
    // have removed or shortened its file.
    Section(1, SlideText({1, 1}), Screens(2));
    std::filesystem::remove_all(Home("LPT1.PRN"));
    c.arrange();
    EXPECT_EQ(PrintOne(1), c.code) << c.name;
  }
}

// The whole byte stream of a small section, margin by spaces. To make the
// reference anew after a deliberate change, run
//   KELVUE_UPDATE_GOLDEN=1 build/bin/show_printpages_test --gtest_filter='*Golden*'
// and read the new tests/show/fixtures/small_section.prn by eye (for
// instance with `cat -A`) before committing it: a wrong reference passes forever.
TEST_F(PrintPagesTest, GoldenByteStreamOfASmallSection) {
  std::string screen(4000, '\0');
  // Columns and rows count from 1, as on the screen. The blank fill below must come before the
  // first call, or it would wipe the text.
  auto put = [&](int col, int row, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      screen[((row - 1) * 80 + col - 1 + i) * 2] = text[i];
      screen[((row - 1) * 80 + col - 1 + i) * 2 + 1] = '\x1F';
    }
  };
  for (int i = 0; i < 2000; ++i) {
    screen[i * 2] = ' ';
    screen[i * 2 + 1] = '\x17';
  }
  put(1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int r = 2; r <= 24; ++r) {
    put(1, r, "\xBA");
    put(80, r, "\xBA");
  }
  put(1, 25, "\xC8" + std::string(78, '\xCD') + "\xBC");
  put(3, 2, "VELNORA (tm) PAYROLL 3.10       PAY RUN        09-Mar-1990");
  put(3, 4, "\xDA\xC4\xC4 EMPLOYEE \xC4\xC4\xBF  \x10 GROSS   1,234.56 \x11");
  put(3, 5, "\xB3 0042 SMITH  \xB3  \xB0\xB1\xB2\xDB shade and block");
  put(3, 6, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9  \x18\x19 arrows  \x01 face");
  std::string stx = "Screenfile PAY RUN\r\n8-1  THE PAY RUN SCREEN\r\nEnter the hours for each employee.\r\n\r\n"
                    "  Press F10 to calculate the pay.\r\nScreenfile LONG\r\n8-2  A LONG EXPLANATION\r\n";
  for (int i = 1; i <= 60; ++i) stx += "Line " + std::to_string(i) + " of the long explanation.\r\n";
  // Screens(2) holds two records of 4000 bytes; dropping the first leaves the screen of B's for
  // the second slide. That slide has a caption and 60 lines, so it starts page two and runs onto
  // page three.
  Section(1, stx, screen + Screens(2).substr(4000));
  MarginByCode = false;
  ASSERT_EQ(PrintOne(1), 0);
  const std::string bytes = Printed();
  const std::string golden = std::string(GOLDEN_DIR) + "/small_section.prn";
  // The reference is written before it is compared, so an update run passes whatever was printed.
  if (std::getenv("KELVUE_UPDATE_GOLDEN") != nullptr) WriteFile(golden, bytes);
  ASSERT_TRUE(std::filesystem::exists(golden));
  // Comparing inside EXPECT_TRUE keeps a failure message short instead of dumping both streams.
  EXPECT_TRUE(bytes == ReadFile(golden)) << "the printed bytes differ from " << golden;
  EXPECT_EQ(SplitPages(bytes).size(), 3u);
}
