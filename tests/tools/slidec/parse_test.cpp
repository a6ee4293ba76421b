// Parsing a slide source: the demo section, filled rows and blocks, hex
// lines, and errors with their line numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources.h"

namespace slidec {
namespace {

// The grids are indexed from 0 by row and then column, so chars[2][10] is row 3, column 11. The
// source is UTF-8, but a cell holds the one-byte PC character: the box corner becomes C9.
TEST(SlidecParse, ReadsTheDemoSection) {
  const Section s = ParseClean(Demo());
  ASSERT_EQ(s.slides.size(), 2u);
  EXPECT_EQ(s.preamble, std::vector<std::string>{"VELNORA SLIDE SHOW - DEMONSTRATION SECTION"});
  const Slide& menu = s.slides[0];
  EXPECT_EQ(menu.note, "MAIN MENU");
  EXPECT_EQ(menu.caption, "1-1  THE MAIN MENU");
  EXPECT_EQ(menu.chars[2][10], 0xC9);   // ╔
  EXPECT_EQ(menu.chars[2][11], 0xCD);   // ═
  // The screen may hold the glyph of a control code such as 10 hex; in @text some of these are
  // refused, as the arrow in ReportsErrorsWithLineNumbers shows.
  EXPECT_EQ(menu.chars[23][32], 0x10);  // ►
  EXPECT_EQ(menu.attrs[0][79], 0x70);
  EXPECT_EQ(menu.attrs[3][13], 0x1E);
  // The comment inside the text is not a line of it; "@@" stands for "@".
  EXPECT_EQ(menu.text, (std::vector<std::string>{
                           "The main menu is the first screen of the payroll program.  Press a function",
                           "key to choose what to do next; Esc returns you to DOS.", "",
                           "@ marks a line that starts with an at sign, such as this one.",
                           "Cheques are printed from F2."}));
  EXPECT_EQ(s.slides[1].attrs[12][33], 0x9B);  // legend of the second slide
  EXPECT_EQ(s.slides[1].attrs[0][0], 0x1F);
}

TEST(SlidecParse, ShortRowsAndMissingBlocksAreFilled) {
  // Both blocks have the 25 rows they need, one written and 24 empty, so what is filled in is the
  // rest of each row. "@@ab" is three characters, @, a and b, and blanks follow from index 3. "kk"
  // colours two cells, and the rest of the grid takes the colour of the dot, the first letter in
  // the legend.
  const Section s = ParseClean("@slide A\n@screen\n@@ab\n" + Lines(24) +
                               "@legend\n. = white on blue\nk = yellow on blue\n@colours\nkk\n" + Lines(24) +
                               "@slide B\n");
  ASSERT_EQ(s.slides.size(), 2u);
  const Slide& a = s.slides[0];
  EXPECT_EQ(a.chars[0][0], '@');
  EXPECT_EQ(a.chars[0][1], 'a');
  EXPECT_EQ(a.chars[0][3], ' ');
  EXPECT_EQ(a.chars[24][79], ' ');
  EXPECT_EQ(a.attrs[0][1], 0x1E);
  EXPECT_EQ(a.attrs[0][2], 0x1F);  // the legend's first letter
  EXPECT_EQ(a.attrs[24][79], 0x1F);
  // A slide with neither @screen nor @colours: blanks in the legend's first letter.
  EXPECT_EQ(s.slides[1].chars, FilledGrid(' '));
  // Slide B has no legend of its own: the one given under slide A stays in force.
  EXPECT_EQ(s.slides[1].attrs, FilledGrid(0x1F));
  // With no legend anywhere before the slide, the cells get attribute 07, light grey on black.
  EXPECT_EQ(ParseClean("@slide A\n").slides[0].attrs, FilledGrid(0x07));
}

TEST(SlidecParse, HexLinesAndFinalLineEnd) {
  // Blanks between the hex pairs are optional and either case of digit will do. The @hex straight
  // after @slide stands for the caption, the @# line adds nothing to the text, and a bare @hex is
  // an empty line.
  const Section s = ParseClean("@preamble\n@hex 41 0D0A\n@slide N\n@hex 1a\n@text\nx\n@# note\n@hex\n");
  EXPECT_EQ(s.preamble, std::vector<std::string>{"A\r\n"});
  EXPECT_EQ(s.slides[0].caption, "\x1A");
  EXPECT_EQ(s.slides[0].text, (std::vector<std::string>{"x", ""}));
  // The show draws these control codes as glyphs; only those it acts on need @hex.
  EXPECT_EQ(ParseClean("@preamble\nuse \xE2\x86\x91\xE2\x86\x93\xE2\x97\x8B\xE2\x90\x80\n").preamble,
            std::vector<std::string>{std::string("use \x18\x19\x09\0", 8)});
  // CompileStx ends the lines with CR LF; the directive drops only the last one, so the marker
  // line keeps its own.
  EXPECT_EQ(CompileStx(ParseClean("@slide N\n@caption C\n@no-final-crlf\n")), "Screenfile N\r\nC");
  // A source written on DOS reads the same.
  EXPECT_EQ(CompileStx(ParseClean("@slide N\r\n@caption C\r\n")), "Screenfile N\r\nC\r\n");
}

TEST(SlidecParse, ReportsErrorsWithLineNumbers) {
  const std::string screen = "@screen\n" + Lines(25);
  struct Case {
    std::string source;
    std::string error;  // the one error expected
  };
  const Case cases[] = {
      {"@slide A\n@screen\n" + Lines(24) + "@text\n", "t.slides:2: @screen has 24 rows; a screen has 25"},
      {"@slide A\n@screen\n" + Lines(26), "t.slides:2: @screen has 26 rows"},
      {"@slide A\n@screen\n\n\xE2\x82\xAC" "uro\n" + Lines(23), "t.slides:4: column 1: U+20AC '\xE2\x82\xAC' is not a PC character"},
      {"@slide A\n@screen\na\tb\n" + Lines(24), "t.slides:3: column 2: U+0009 is not a PC character"},
      {"@slide A\n@screen\n" + std::string(81, 'x') + "\n" + Lines(24), "t.slides:3: row has 81 characters"},
      {"@legend\n. = white on blue\n. = purple on blue\n", "t.slides:3: unknown colour 'purple'"},
      {"@legend\n. = white on yellow\n", "t.slides:2: 'yellow' cannot be a background"},
      {"@legend\n. = white blue\n", "t.slides:2: 'white blue' is not a colour"},
      {"@legend\nk = 1F\nk = 1E\n", "t.slides:3: 'k' is in the legend twice"},
      {"@legend\n\n@slide A\n", "t.slides:1: @legend has no letters"},
      {"@legend\n@@ = 1F\n", "t.slides:2: a legend letter is one character other than a blank or @"},
      {"@legend\n. = 1F\n@slide A\n@colours\n" + Lines(2) + "..z\n" + Lines(22),
       "t.slides:7: column 3: 'z' is not in the legend"},
      {"@slide A\n@colours\n" + Lines(25), "t.slides:2: @colours needs a @legend before it"},
      {"@slide A\n@text\nhello\n", "t.slides:2: text without a caption"},
      {"@slide A\n@caption C\n@text\nPress \xE2\x86\x92 to go on\n", "t.slides:4: column 7: '\xE2\x86\x92' is the control code 26"},
      {"@slide A\n@caption C\n@text\nScreenfile B\n", "t.slides:4: this line would read as a slide marker"},
      {"@preamble\n@hex 53637265656E66696C6520\n", "t.slides:2: this line would read as a slide marker"},
      {"@preamble\n@hex 4G\n", "t.slides:2: @hex takes the line's bytes as pairs of hex digits"},
      {"@hex 41\n", "t.slides:1: @hex stands for a line of @preamble or @text"},
      {"@slide A\n@colors\n", "t.slides:2: unknown directive @colors"},
      {"hello\n", "t.slides:1: this line belongs to no"},
      {"@screen\n" + Lines(25), "t.slides:1: @screen outside a slide"},
      {"@slide A\n" + screen + screen, "t.slides:28: second @screen for this slide"},
      {"@slide A\n@caption C\n@text\nx\n" + screen, "t.slides:5: @screen after the slide's @text"},
      {"@slide A\n@text\n@caption C\n", "t.slides:3: @caption after the slide's @text"},
      {"@slide A\n@preamble\nx\n", "t.slides:2: @preamble must come before the first @slide"},
      {"@slide A\n@screen 1\n", "t.slides:2: @screen takes nothing after it"},
      {"@slide A\n@caption C\n@text\n\n@no-final-crlf\n", "t.slides:5: @no-final-crlf needs a last line that is not empty"},
      // What slidec takes in one section; reading stops there, so a hostile source costs little.
      {Lines(1000, "@slide"), "t.slides:1000: slide 1000: slidec takes at most 999 slides a section"},
      {"@slide A\n@caption C\n@text\n" + Lines(99998), "t.slides:100001: the .STX would have more than 99999 lines"},
      {"@legend\n" + LegendOf(257), "t.slides:258: a legend holds at most 256 letters"},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = Parse(c.source);
    // Exactly one error, so a fault must not set off others further down, such as a wrong row
    // count after a bad character. The text is then compared only as far as the case gives it, so
    // a message may go on after that.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.source << "errors:\n"
                                        << ::testing::PrintToString(parsed.errors);
    EXPECT_EQ(parsed.errors[0].substr(0, c.error.size()), c.error) << c.source;
  }
}

TEST(SlidecParse, KeepsGoingAfterAnErrorButNotForEver) {
  const ParseResult parsed = Parse("@slide A\n@screen\n\xE2\x82\xAC\n" + Lines(24) + "@wat\n");
  EXPECT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors.back(), "t.slides:28: unknown directive @wat");
  const ParseResult flood = Parse(Lines(200, "stray"));
  ASSERT_EQ(flood.errors.size(), 101u);
  EXPECT_EQ(flood.errors.back(), "t.slides:101: stopped after 100 errors");
}

}  // namespace
}  // namespace slidec
