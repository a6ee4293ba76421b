// The slide check: what the slide show would cut or miss, and text under
// the prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sources.h"
#include "tools/slidec/check.h"

namespace slidec {
namespace {

// Runs CheckSection on a source that must parse without errors, giving it the page count the
// section should have. A case that names an error passes when some returned error starts with that
// text, so further errors beside it are tolerated; an empty error demands an empty list.
TEST(SlidecCheck, FailsWhatTheSlideShowWouldCutOrMiss) {
  std::string hundred, ninetyNine;
  for (int i = 0; i < 100; ++i) hundred += SlideOf(0);
  for (int i = 0; i < 98; ++i) ninetyNine += SlideOf(0);
  struct Case {
    std::string source;
    int pages;
    std::string error;  // empty: passes
  };
  // A lone CR counts as a line end: marker, caption and 41 0D 42 are three lines in the source but
  // four to the slide show. SlideOf(1000) comes to 1001 lines because the marker is counted too.
  const Case cases[] = {
      {Demo(), 1, ""},
      {Demo(), 2, "t.slides: prints 1 binder page, not 2"},
      {SlideOf(2, std::string(79, 'x')), 1, ""},
      {SlideOf(2, std::string(80, 'x')), 1, "t.slides:4: line has 80 characters"},
      {"@slide A\n@caption " + std::string(80, 'c') + "\n", 1, "t.slides:2: line has 80 characters"},
      {hundred, 50, "t.slides:100: slide 100: the slide show reads 99 slides"},
      {ninetyNine + SlideOf(0), 50, ""},
      {ninetyNine + SlideOf(1), 50, "t.slides:99: slide 99 can have no caption or text"},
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

}  // namespace
}  // namespace slidec
