// The printer stream interpreter: a capture's bytes as the pages, lines
// and columns the printer put them on, within its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "printer_codes.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

// The text of a page's line whose top is `top` inches, blanks filled in.
std::string LineAt(const lpt::Page& page, double top, double margin, double pitch) {
  std::string line;
  for (const lpt::Glyph& g : page.glyphs) {
    if (std::fabs(g.top - top) > 1e-6) continue;
    const auto column = static_cast<size_t>(std::lround((g.x - margin) * pitch));
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column] = static_cast<char>(g.ch);
  }
  return line;
}

TEST(PrinterStream, OnePagePerFormFeedAndTheLastPageOnlyWhenPrinted) {
  struct Case {
    std::string stream;
    size_t pages;
  } cases[] = {
      {"", 0},
      {"text", 1},
      {"one\f", 1},
      {"one\ftwo\f", 2},
      {"\f\f", 2},           // a form feed ejects a sheet, printed or not
      {"one\ftwo", 2},
      {"one\f\r\n", 1},      // paper moved but nothing printed: no sheet
  };
  for (const Case& c : cases) EXPECT_EQ(lpt::Interpret(c.stream).pages.size(), c.pages) << c.stream;
}

TEST(PrinterStream, ColumnsAtTheMarginPlusPitchAndLinesAtTheSpacing) {
  const std::string stream = kReset + "A\r\n  B\r\n" + kElite + kEightLpi + Margin(12) + "C\r\n   D\r\n" + kReset +
                             "\r\nE\f";
  const auto r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 1u);
  const auto& g = r.pages[0].glyphs;
  ASSERT_EQ(g.size(), 5u);
  const struct {
    uint8_t ch;
    double x, top, pitch;
  } expected[] = {
      {'A', 0, 0, 10},
      {'B', 0.2, 1.0 / 6, 10},
      {'C', 1.0, 2.0 / 6, 12},                  // 12 columns at 12 per inch
      {'D', 1.0 + 3.0 / 12, 2.0 / 6 + 1.0 / 8, 12},
      {'E', 0, 2.0 / 6 + 2.0 / 8 + 1.0 / 6, 10},  // the reset drops pitch, spacing and margin
  };
  for (size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].ch, expected[i].ch) << i;
    EXPECT_NEAR(g[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(g[i].top, expected[i].top, 1e-9) << i;
    EXPECT_EQ(g[i].pitch, expected[i].pitch) << i;
  }
}

TEST(PrinterStream, EightyFourLinesAtEightPerInchFillOneLetterPage) {
  std::string stream = kReset + kEightLpi;
  for (int i = 1; i <= 84; ++i) stream += "line " + std::to_string(i) + "\r\n";
  auto r = lpt::Interpret(stream + "\f");
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(LineAt(r.pages[0], 83.0 / 8, 0, 10), "line 84");
  // Paper is continuous: a line that would print below the sheet is on the next.
  stream.clear();
  for (int i = 1; i <= 67; ++i) stream += "line " + std::to_string(i) + "\r\n";
  r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(LineAt(r.pages[1], 0, 0, 10), "line 67");
}

TEST(PrinterStream, UnknownCodesAreSkippedByTheirLengthAndNamedOnce) {
  // ESC x 1 (letter quality) is known and takes one byte; ESC ~ is not
  // known; a graphics line ESC K n1 n2 takes n1 + 256 n2 bytes of dots.
  const std::string stream = std::string("\x1Bx\x01" "A\x1B~B\x1B~C\x1BK\x03\x00", 14) + "xyzD\x01\f";
  const auto r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(LineAt(r.pages[0], 0, 0, 10), "ABCD");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("ESC ~"), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("1"), std::string::npos) << r.warnings[1];
}

TEST(PrinterStream, StreamInPiecesGivesTheSamePages) {
  const std::string stream = kReset + kElite + Margin(12) + "Page one\r\n\fPage two\r\n\f";
  lpt::Printer p;
  std::vector<lpt::Page> pages;
  p.onPage = [&](lpt::Page&& page) { pages.push_back(std::move(page)); };
  for (const char c : stream) lpt::Feed(p, std::string_view(&c, 1));
  lpt::Finish(p);
  const auto whole = lpt::Interpret(stream);
  ASSERT_EQ(pages.size(), whole.pages.size());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].glyphs.size(), whole.pages[i].glyphs.size());
}

std::string Repeat(const std::string& part, size_t times) {
  std::string whole;
  for (size_t i = 0; i < times; ++i) whole += part;
  return whole;
}

// What a sheet keeps of a cell struck again and again: each different
// character once, up to kCellGlyphs, in the order struck.
TEST(PrinterStream, ACellStruckAgainKeepsEachDifferentCharacterOnce) {
  const std::string kNoSpacing = std::string("\x1B" "3\0", 3);
  struct Case {
    const char* what;
    std::string stream;
    std::string glyphs;  // the sheet's characters in the order kept
    size_t cells;        // the places they are on
  } cases[] = {
      {"carriage return over one cell", Repeat("X\r", 1000) + "\n", "X", 1},
      {"two characters in turn on one cell", Repeat("X\bY\b", 1000), "XY", 1},
      {"bold by a double strike is one glyph", "B\bBold", "Bold", 4},
      {"underlined by a second pass", "AB\r__", "AB__", 2},
      {"underlined and bold", "A\bA\b_", "A_", 1},
      {"more different characters than a cell keeps", "A\bB\bC\bD\bE\bF\bA", "ABCD", 1},
      {"a tab back to the same column", "\tX\r\tX\r\tY", "XY", 1},
      {"line feeds that move no paper", kNoSpacing + Repeat("ABC\r\n", 1000), "ABC", 3},
      {"the same character at another pitch is another glyph", "X\r\x1BMX\r\x1BMX", "XX", 1},
      {"a strike a dot row lower is another cell", "X\r\x1BJ\x01X", "XX", 2},
      {"text on after going back", "AB\rA_CD", "AB_CD", 4},
  };
  for (const Case& c : cases) {
    const auto r = lpt::Interpret(c.stream);
    ASSERT_EQ(r.pages.size(), 1u) << c.what;
    std::string glyphs;
    std::set<std::pair<double, double>> cells;
    for (const lpt::Glyph& g : r.pages[0].glyphs) {
      glyphs += static_cast<char>(g.ch);
      cells.emplace(g.x, g.top);
    }
    EXPECT_EQ(glyphs, c.glyphs) << c.what;
    EXPECT_EQ(cells.size(), c.cells) << c.what;
    EXPECT_TRUE(r.warnings.empty()) << c.what;
  }
  // What a sheet keeps it keeps for that sheet only.
  const auto r = lpt::Interpret("X\bY\fX\bY");
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[1].glyphs.size(), 2u);
}

// A sheet crowded past kPageGlyphs (lines 1/216 inch apart at 17 characters
// per inch) keeps that many glyphs, says so once, and the next sheet is whole;
// a capture of more than kMostPages sheets is not read on.
TEST(PrinterStream, ASheetAndACaptureHaveTheirLimits) {
  std::string line;
  for (int i = 0; i < 137; ++i) line += static_cast<char>('!' + i % 90);
  const std::string crowded = "\x1B" "3\x01\x0F" + Repeat(line + "\r\n", 2000) + "\f";
  auto r = lpt::Interpret(crowded + crowded + "\x1B@next\f");
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].glyphs.size(), lpt::kPageGlyphs);
  EXPECT_EQ(r.pages[1].glyphs.size(), lpt::kPageGlyphs);
  EXPECT_EQ(r.pages[2].glyphs.size(), 4u);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "page 1 holds more than 65536 characters; the rest of it is left out");

  struct Case {
    std::string stream;
    size_t pages;
    bool tooLong;
  } cases[] = {
      {Repeat("\f", lpt::kMostPages), lpt::kMostPages, false},
      {Repeat("\f", lpt::kMostPages) + "x", lpt::kMostPages, true},
      {Repeat("\f", lpt::kMostPages + 1) + "\x1B~", lpt::kMostPages, true},  // the code past it is not read
  };
  for (const Case& c : cases) {
    r = lpt::Interpret(c.stream);
    EXPECT_EQ(r.pages.size(), c.pages) << c.stream.size();
    EXPECT_EQ(r.tooLong, c.tooLong) << c.stream.size();
    EXPECT_TRUE(r.warnings.empty()) << c.stream.size();
  }
}

}  // namespace
