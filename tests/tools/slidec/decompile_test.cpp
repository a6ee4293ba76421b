#include <algorithm>
// slidec: slide sources, .SCN/.STX pairs and binder pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "tools/slidec/binder.h"
#include "tools/slidec/check.h"
#include "tools/slidec/colours.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/decompile.h"
#include "tools/slidec/parse.h"

namespace slidec {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

std::string Demo() { return ReadFile(fs::path(SLIDEC_FIXTURES) / "KSDEMO.slides"); }

std::string Lines(int n, const std::string& line = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\n";
  return out;
}

// A slide of `n` STX lines after its marker: a caption and n - 1 text lines.
std::string SlideOf(int n, const std::string& text_line = "text") {
  std::string out = "@slide S\n";
  if (n > 0) out += "@caption C\n@text\n" + Lines(n - 1, text_line);
  return out;
}

// A legend of `n` different letters, all white on blue.
std::string LegendOf(int n) {
  std::string out;
  for (char32_t c = 0x4E00; c < 0x4E00 + static_cast<char32_t>(n); ++c) {
    pc::AppendUtf8(out, c);
    out += " = 1F\n";
  }
  return out;
}

ParseResult Parse(const std::string& source) { return ParseSource(source, "t.slides"); }

// Parses, fails the test on any error.
Section ParseClean(const std::string& source) {
  ParseResult parsed = Parse(source);
  EXPECT_EQ(parsed.errors, std::vector<std::string>{}) << source;
  return parsed.section;
}

struct Pair {
  std::string scn, stx;
};

Pair Compile(const Section& section) { return {CompileScn(section), CompileStx(section)}; }

// Pair -> source -> pair, and the source it gives is itself stable.
std::string ExpectPairRoundTrips(const Pair& pair) {
  const PairResult read = ReadPair(pair.scn, pair.stx, "X.SCN", "X.STX");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  const std::string source = WriteSource(read.section);
  const Pair again = Compile(ParseClean(source));
  EXPECT_TRUE(again.scn == pair.scn) << "SCN differs";
  EXPECT_EQ(again.stx, pair.stx);
  EXPECT_EQ(WriteSource(ReadPair(again.scn, again.stx, "X.SCN", "X.STX").section), source);
  return source;
}

// ---------------------------------------------------------------------------
// Round trips

TEST(SlidecRoundTrip, EveryByteAndAttributeAndAwkwardStxLineSurvives) {
  std::string scn;
  for (int slide = 0; slide < 2; ++slide) {
    for (int cell = 0; cell < 2000; ++cell) {
      scn += static_cast<char>(slide == 0 ? cell % 256 : 255 - cell % 256);  // every character byte
      scn += static_cast<char>(slide == 0 ? (cell * 7) % 256 : cell / 8);    // every attribute
    }
  }
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::string stx = std::string("before the first marker\r\n") +
                          "@ starts with an at sign\r\n"
                          "Screenfile ONE\r\n"
                          "\r\n"  // empty caption
                          "bare\rCR and bare\nLF\r\n" +
                          all_bytes + "\r\n" +
                          "trailing blanks   \r\n"
                          "\r\n"
                          "Screenfile \r\n"    // empty note, no lines
                          "\x1A";              // Ctrl-Z, and no final CR LF
  const std::string source = ExpectPairRoundTrips({scn, stx});
  EXPECT_NE(source.find("@@ starts with an at sign\n"), std::string::npos);
  EXPECT_NE(source.find("@slide\n@hex 1A\n"), std::string::npos);  // the Ctrl-Z is slide 2's caption
  EXPECT_EQ(source.substr(source.size() - 15), "@no-final-crlf\n");
}

TEST(SlidecRoundTrip, SourceToPairToSourceIsStable) {
  const Pair pair = Compile(ParseClean(Demo()));
  ExpectPairRoundTrips(pair);
}

TEST(SlidecRoundTrip, SectionWithoutSlidesIsEmptyPair) {
  const Pair pair = Compile(ParseClean("@# nothing yet\n"));
  EXPECT_EQ(pair.scn, "");
  EXPECT_EQ(pair.stx, "");
  ExpectPairRoundTrips(pair);
}

// ---------------------------------------------------------------------------
// Parsing

TEST(SlidecParse, ReadsTheDemoSection) {
  const Section s = ParseClean(Demo());
  ASSERT_EQ(s.slides.size(), 2u);
  EXPECT_EQ(s.preamble, std::vector<std::string>{"VELNORA SLIDE SHOW - DEMONSTRATION SECTION"});
  const Slide& menu = s.slides[0];
  EXPECT_EQ(menu.note, "MAIN MENU");
  EXPECT_EQ(menu.caption, "1-1  THE MAIN MENU");
  EXPECT_EQ(menu.chars[2][10], 0xC9);   // ╔
  EXPECT_EQ(menu.chars[2][11], 0xCD);   // ═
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
  EXPECT_EQ(s.slides[1].attrs, FilledGrid(0x1F));
  EXPECT_EQ(ParseClean("@slide A\n").slides[0].attrs, FilledGrid(0x07));
}

TEST(SlidecParse, HexLinesAndFinalLineEnd) {
  const Section s = ParseClean("@preamble\n@hex 41 0D0A\n@slide N\n@hex 1a\n@text\nx\n@# note\n@hex\n");
  EXPECT_EQ(s.preamble, std::vector<std::string>{"A\r\n"});
  EXPECT_EQ(s.slides[0].caption, "\x1A");
  EXPECT_EQ(s.slides[0].text, (std::vector<std::string>{"x", ""}));
  // The show draws these control codes as glyphs; only those it acts on need @hex.
  EXPECT_EQ(ParseClean("@preamble\nuse \xE2\x86\x91\xE2\x86\x93\xE2\x97\x8B\xE2\x90\x80\n").preamble,
            std::vector<std::string>{std::string("use \x18\x19\x09\0", 8)});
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

// ---------------------------------------------------------------------------
// Colours

TEST(SlidecColours, WordsAndHex) {
  const std::pair<const char*, int> cases[] = {
      {"yellow on blue", 0x1E},        {"black on lightgrey", 0x70}, {"blinking white on red", 0xCF},
      {"BLINKING  LightCyan on Blue", 0x9B}, {"1f", 0x1F},            {"F4", 0xF4},
      {"white on lightgrey", 0x7F},    {"on blue", -1},              {"yellow", -1},
      {"1G", -1},                      {"yellow on blue blinking", -1},
  };
  for (const auto& [text, attr] : cases) {
    std::string why;
    EXPECT_EQ(ParseColour(text, &why), attr) << text;
  }
  for (int attr = 0; attr < 256; ++attr) {
    std::string why;
    EXPECT_EQ(ParseColour(ColourWords(static_cast<uint8_t>(attr)), &why), attr) << ColourWords(attr);
  }
}

// ---------------------------------------------------------------------------
// Decompiling

std::string Record(std::vector<uint8_t> attrs_by_cell_group) {
  // Cells split into equal groups, one attribute each.
  std::string record;
  for (int cell = 0; cell < 2000; ++cell) {
    record += 'x';
    record += static_cast<char>(attrs_by_cell_group[cell * attrs_by_cell_group.size() / 2000]);
  }
  return record;
}

TEST(SlidecDecompile, LegendInOrderOfFirstUse) {
  const std::string scn = Record({0x70, 0x1F, 0x9B, 0x1F}) + Record({0x70}) + Record({0x1F, 0x4F});
  const std::string stx = "Screenfile A\r\nScreenfile B\r\nScreenfile C\r\n";
  const std::string source = ExpectPairRoundTrips({scn, stx});
  const std::string first = "@legend\na = black on lightgrey\nb = white on blue\nc = blinking lightcyan on blue\n";
  const size_t at = source.find(first);
  ASSERT_NE(at, std::string::npos) << source;
  // Slide B needs no new letter and, all in the first letter, no @colours.
  const size_t b = source.find("@slide B\n");
  const size_t c = source.find("@slide C\n");
  EXPECT_EQ(source.substr(b, c - b).find("@legend"), std::string::npos) << source;
  EXPECT_EQ(source.substr(b, c - b).find("@colours"), std::string::npos) << source;
  EXPECT_NE(source.find(first + "d = white on red\n", c), std::string::npos) << source;
}

TEST(SlidecDecompile, RefusesWhatASourceCannotHold) {
  const std::string screen(4000, ' ');
  struct Case {
    std::string scn, stx, error;
  };
  const Case cases[] = {
      {screen + "xy", "Screenfile A\r\n", "X.SCN: 4002 bytes is not a whole number of 4000-byte screens"},
      {screen, "Screenfile A\r\nScreenfile B\r\n", "X.SCN holds 1 screens but X.STX has 2 marker lines"},
      {screen + screen, "Screenfile A\r\n", "X.SCN holds 2 screens but X.STX has 1 marker lines"},
      {screen, "intro\r\nScreenfile A\rB\r\n", "X.STX:2: the marker line holds a BEL, BS, LF, CR or Ctrl-Z"},
      // Refused on counting, before a slide is made of any marker.
      {"", Lines(1000, "Screenfile \r"), "X.STX: 1000 marker lines; slidec takes at most 999 slides a section"},
      {"", Lines(100000, "\r"), "X.STX: more than 99999 lines"},
  };
  for (const Case& c : cases) {
    const PairResult read = ReadPair(c.scn, c.stx, "X.SCN", "X.STX");
    ASSERT_EQ(read.errors.size(), 1u) << c.error;
    EXPECT_EQ(read.errors[0].substr(0, c.error.size()), c.error);
  }
}

// ---------------------------------------------------------------------------
// Binder pages

TEST(SlidecBinder, LoadsTheTextAsTheSlideShowReadsIt) {
  struct Case {
    std::string stx;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"", {}},
      {"intro\r\nScreenfile A\r\ncap\r\nt\r\nScreenfile B\r\n", {2, 0}},
      {"Screenfile A\r\ncap", {1}},                              // last line without CR LF
      {"Screenfile A\r\ncap\r\n\r\n", {2}},                      // an empty last line counts
      {"Screenfile A\r\na\rb\nc\r\n", {2}},                      // CR ends a line, bare LF does not
      {"Screenfile A\r\ncap\r\n\x1A" "Screenfile B\r\n", {1}},   // Ctrl-Z ends the text
      {"screenfile A\r\nScreenfileB\r\nScreenfile C\r\n", {0}},  // not markers
  };
  for (const Case& c : cases) EXPECT_EQ(SlideLineCounts(LoadSlideText(c.stx)), c.counts) << c.stx;

  std::string long_lines = "Screenfile A\r\n" + std::string(100, 'x') + "\r\n";
  for (int i = 0; i < 1200; ++i) long_lines += "line\r\n";
  const LoadedText loaded = LoadSlideText(long_lines);
  EXPECT_EQ(loaded.lines.size(), 999u);
  EXPECT_EQ(loaded.lines[1], std::string(79, 'x'));

  std::string markers;
  for (int i = 0; i < 120; ++i) markers += "Screenfile M\r\ntext\r\n";
  const std::vector<int> counts = SlideLineCounts(LoadSlideText(markers));
  ASSERT_EQ(counts.size(), 99u);
  EXPECT_EQ(counts[97], 1);
  EXPECT_EQ(counts[98], 0);  // reading stopped at its marker
}

TEST(SlidecBinder, CountsPages) {
  struct Case {
    std::vector<int> counts;
    int pages;
  };
  const Case cases[] = {
      {{}, 0},
      {{0}, 1},
      {{20}, 1},
      {{20, 20}, 2},      // 48 + 20 + 27 > 81: the second slide starts page 2
      {{54}, 1},          // 27 + 54 = 81 fits
      {{55}, 2},          // ends on the 82nd line; the blank line opens page 2
      {{13, 13}, 1},      // 27 + 13 + 1 + 27 + 13 = 81
      {{13, 14}, 2},
      {{100}, 2},         // runs onto the next page without its frame
      {{150}, 3},
      {{5, 100, 5}, 3},   // the long slide starts a fresh page; the next shares its last one
      {{26, 0}, 1},
      {{26, 1}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountBinderPages(c.counts), c.pages) << ::testing::PrintToString(c.counts);
}

// ---------------------------------------------------------------------------
// Check

TEST(SlidecCheck, FailsWhatTheSlideShowWouldCutOrMiss) {
  std::string hundred, ninety_nine;
  for (int i = 0; i < 100; ++i) hundred += SlideOf(0);
  for (int i = 0; i < 98; ++i) ninety_nine += SlideOf(0);
  struct Case {
    std::string source;
    int pages;
    std::string error;  // empty: passes
  };
  const Case cases[] = {
      {Demo(), 1, ""},
      {Demo(), 2, "t.slides: prints 1 binder page, not 2"},
      {SlideOf(2, std::string(79, 'x')), 1, ""},
      {SlideOf(2, std::string(80, 'x')), 1, "t.slides:4: line has 80 characters"},
      {"@slide A\n@caption " + std::string(80, 'c') + "\n", 1, "t.slides:2: line has 80 characters"},
      {hundred, 50, "t.slides:100: slide 100: the slide show reads 99 slides"},
      {ninety_nine + SlideOf(0), 50, ""},
      {ninety_nine + SlideOf(1), 50, "t.slides:99: slide 99 can have no caption or text"},
      {SlideOf(1000), 19, "t.slides: the .STX has 1001 lines"},
      {"@slide A\n@caption C\n@text\n@hex 41 0D 42\n", 1, "t.slides: the slide show would read 4 lines"},
      {"@slide A\n@caption C\n@text\nup \u2191 key\n", 1, "t.slides:4: column 4: the control code 24"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> errors = CheckSection(ParseClean(c.source), "t.slides", c.pages);
    if (c.error.empty()) {
      EXPECT_EQ(errors, std::vector<std::string>{}) << c.source.substr(0, 200);
    } else {
      ASSERT_FALSE(errors.empty()) << c.error;
      EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                              [&](const std::string& e) { return e.rfind(c.error, 0) == 0; }))
          << c.error << " not in " << ::testing::PrintToString(errors);
    }
  }
}

std::string NoBreakSpaces(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\u00a0";  // byte 255
  return out;
}

// A one-slide source whose rows 23 and 24 are the two given.
std::string BottomRows(const std::string& row23, const std::string& row24, const std::string& row25 = "") {
  return "@slide S\n@screen\n" + Lines(22) + row23 + "\n" + row24 + "\n" + row25 + "\n";
}

TEST(SlidecCheck, WarnsOfTextUnderThePromptOnly) {
  const std::string at56 = std::string(55, ' ') + "x";
  struct Case {
    std::string source;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {BottomRows(at56, ""), "t.slides:25: warning: slide 1, row 23: the prompt hides \"x      "},
      {BottomRows("", std::string(76, ' ') + "Esc"), "t.slides:26: warning: slide 1, row 24: the prompt hides \""},
      {BottomRows(std::string(55, 'a'), std::string(77, ' ') + "zzz"), ""},  // columns 55 and 78-80 stay in view
      {BottomRows("", "", at56), ""},                                          // row 25 is the key line's
      {"@slide S\n@screen\n" + Lines(21) + at56 + "\n" + Lines(3), ""},      // row 22
      {BottomRows(std::string(55, ' ') + "\u2550\u2550\u2551\u2593\u2588", NoBreakSpaces(60)), ""},  // frames, shades, blanks
      {"@slide S\n", ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> warnings = PromptWarnings(ParseClean(c.source), "t.slides");
    if (c.warning.empty()) {
      EXPECT_EQ(warnings, std::vector<std::string>{}) << c.source;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.source;
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
      // A warning is no error: the section still passes its check.
      EXPECT_EQ(CheckSection(ParseClean(c.source), "t.slides", 1), std::vector<std::string>{});
    }
  }
}

// ---------------------------------------------------------------------------
// Command line

class SlidecCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("slidec_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs slidec with `args` (or `args` as the whole command); its output lands in out_ and err_.
  int Run(const std::string& args, bool slidec = true) {
    const std::string command = (slidec ? std::string(SLIDEC_BIN) + " " : "") + args + " >" + (dir_ / "out").string() +
                                " 2>" + (dir_ / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    out_ = ReadFile(dir_ / "out");
    err_ = ReadFile(dir_ / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Put(const std::string& name, const std::string& data) {
    std::ofstream(dir_ / name, std::ios::binary) << data;
    return (dir_ / name).string();
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(SlidecCli, CompileNamesOutputsAfterTheStemInCapitals) {
  const std::string source = Put("ksdemo.slides", Demo());
  ASSERT_EQ(Run("compile " + source + " " + (dir_ / "KELVUE").string()), 0) << err_;
  const Pair expected = Compile(ParseClean(Demo()));
  EXPECT_TRUE(ReadFile(dir_ / "KELVUE" / "KSDEMO.SCN") == expected.scn);
  EXPECT_EQ(ReadFile(dir_ / "KELVUE" / "KSDEMO.STX"), expected.stx);

  ASSERT_EQ(Run("decompile " + (dir_ / "KELVUE" / "KSDEMO.SCN").string() + " " +
                (dir_ / "KELVUE" / "KSDEMO.STX").string() + " " + (dir_ / "back.slides").string()),
            0)
      << err_;
  EXPECT_EQ(Compile(ParseClean(ReadFile(dir_ / "back.slides"))).stx, expected.stx);
}

TEST_F(SlidecCli, ErrorsGoToStderrAndWriteNothing) {
  const std::string source = Put("bad.slides", "@slide A\n@screen\n");
  EXPECT_EQ(Run("compile " + source + " " + dir_.string()), 1);
  EXPECT_EQ(err_, source + ":2: @screen has 0 rows; a screen has 25\n");
  EXPECT_FALSE(fs::exists(dir_ / "BAD.SCN"));
  EXPECT_FALSE(fs::exists(dir_ / "BAD.STX"));
  EXPECT_EQ(Run("decompile " + Put("X.SCN", "short") + " " + Put("X.STX", "Screenfile A\r\n") + " " +
                (dir_ / "x.slides").string()),
            1);
  EXPECT_FALSE(fs::exists(dir_ / "x.slides"));
}

TEST_F(SlidecCli, UsageErrorsExitWith2) {
  const std::string source = Put("ksdemo.slides", Demo());
  for (const std::string& args : {std::string(), std::string("compile ") + source, std::string("pages"),
                                  std::string("check ") + source + " one", std::string("build x y")}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(err_.find("usage: slidec"), std::string::npos);
  }
}

// Hostile inputs and outputs: each refused at once with one line, and
// nothing it names is replaced or read without end.
TEST_F(SlidecCli, RefusesWhatIsNoSectionFileAndWritesNoInputOrDevice) {
  const std::string d = dir_.string() + "/";
  const Pair demo = Compile(ParseClean(Demo()));
  const std::string scn = Put("KS.SCN", demo.scn), stx = Put("KS.STX", demo.stx);
  Put("ks.slides", Demo());
  const std::string source = Put("SELF.STX", Demo());  // a source whose .STX would be itself
  ASSERT_EQ(mkfifo((d + "in.SCN").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((d + "out.png").c_str(), 0644), 0);
  fs::resize_file(Put("huge.STX", ""), (uintmax_t{5} << 30));  // sparse: nothing is written
  fs::resize_file(Put("BIG.SCN", ""), 1000 * 4000);
  Put("M.STX", Lines(1000, "Screenfile \r"));
  struct Case {
    std::string args;
    int status;
    std::string error;  // the whole of stderr
  };
  const Case cases[] = {
      {"render " + d + "in.SCN 1 " + d + "o.png", 1, "slidec: " + d + "in.SCN: not a regular file\n"},
      {"pages /dev/zero", 1, "slidec: /dev/zero: not a regular file\n"},
      {"decompile " + scn + " /dev/zero " + d + "z.slides", 1, "slidec: /dev/zero: not a regular file\n"},
      {"check " + d + " 1", 1, "slidec: " + d + ": not a regular file\n"},
      {"pages " + d + "huge.STX", 1,
       "slidec: " + d + "huge.STX: 5368709120 bytes, more than the 16777216 bytes a section's file may have\n"},
      {"decompile " + d + "BIG.SCN " + stx + " " + d + "z.slides", 1,
       "slidec: " + d + "BIG.SCN: 4000000 bytes, more than the 3996000 bytes a section's file may have\n"},
      {"decompile " + Put("E.SCN", "") + " " + d + "M.STX " + d + "z.slides", 1,
       d + "M.STX: 1000 marker lines; slidec takes at most 999 slides a section (the slide show reads 99)\n"},
      {"pages " + d + "none.STX", 1, "slidec: " + d + "none.STX: No such file or directory\n"},
      // Every whole number that names no slide is told so; only other words get the usage.
      {"render " + d + "KS 3 " + d + "o.png", 1, "slidec: " + scn + ": has no slide 3\n"},
      {"render " + d + "KS 0 " + d + "o.png", 1, "slidec: " + scn + ": has no slide 0\n"},
      {"render " + d + "KS -1 " + d + "o.png", 1, "slidec: " + scn + ": has no slide -1\n"},
      {"render " + d + "KS 99999999999999999999 " + d + "o.png", 1,
       "slidec: " + scn + ": has no slide 99999999999999999999\n"},
      // Outputs: never an input, and a FIFO or a device is written as it stands.
      {"render " + scn + " 1 " + scn, 1, "slidec: " + scn + ": is the input itself; name another output\n"},
      {"decompile " + scn + " " + stx + " " + stx, 1, "slidec: " + stx + ": is the input itself; name another output\n"},
      {"compile " + source + " " + d, 1, "slidec: " + d + "SELF.STX: is the input itself; name another output\n"},
      {"render " + scn + " 1 " + d + "out.png", 1, "slidec: " + d + "out.png: no program is reading this FIFO\n"},
      {"decompile " + scn + " " + stx + " /dev/null", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("timeout 10 " + std::string(SLIDEC_BIN) + " " + c.args, false), c.status) << c.args;
    EXPECT_EQ(err_, c.error) << c.args;
  }
  EXPECT_EQ(Run("render " + d + "KS x " + d + "o.png"), 2);
  EXPECT_TRUE(ReadFile(scn) == demo.scn);
  EXPECT_EQ(ReadFile(stx), demo.stx);
  EXPECT_EQ(ReadFile(source), Demo());
  EXPECT_TRUE(fs::is_fifo(d + "in.SCN"));
  EXPECT_TRUE(fs::is_fifo(d + "out.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists(d + "o.png"));
  EXPECT_FALSE(fs::exists(d + "z.slides"));
  EXPECT_FALSE(fs::exists(d + "SELF.SCN"));  // nothing of a pair is written when one file is refused
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(SlidecCli, PagesAndCheck) {
  const std::string source = Put("ksdemo.slides", Demo());
  const std::string stx = Put("OTHER.STX", "Screenfile A\r\n" + Lines(54, "x\r"));
  ASSERT_EQ(Run("pages " + source + " " + stx), 0) << err_;
  EXPECT_EQ(out_, source + "\n  slide  lines  note\n      1      6  MAIN MENU\n      2      2  PLEASE WAIT\n  1 page\n" +
                      stx + "\n  slide  lines  note\n      1     54  A\n  1 page\nall: 2 pages\n");
  EXPECT_EQ(Run("check " + source + " 1"), 0) << err_;
  EXPECT_EQ(Run("check " + source + " 3"), 1);
  EXPECT_EQ(err_, source + ": prints 1 binder page, not 3\n");

  // Text under the prompt is reported, and the check still passes.
  const std::string hidden = Put("ksbottom.slides", BottomRows(std::string(60, ' ') + "TOTAL", ""));
  EXPECT_EQ(Run("check " + hidden + " 1"), 0) << err_;
  EXPECT_EQ(err_, hidden + ":25: warning: slide 1, row 23: the prompt hides \"     TOTAL            \" (columns 56-77)\n");
  EXPECT_EQ(out_, hidden + ": 1 page, ok\n");
}

}  // namespace
}  // namespace slidec
