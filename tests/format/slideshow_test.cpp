// The slide show's format: a .STX as the slide show loads it, and the
// binder pages it prints to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/slideshow.h"

namespace format {
namespace {

TEST(SlideFormat, ReadsTheTextAsTheSlideShowLoadsIt) {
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
  for (const Case& c : cases) EXPECT_EQ(SlideLineCounts(ReadSlideText(c.stx)), c.counts) << c.stx;

  std::string longLines = "Screenfile A\r\n" + std::string(100, 'x') + "\r\n";
  for (int i = 0; i < 1200; ++i) longLines += "line\r\n";
  const LoadedText loaded = ReadSlideText(longLines);
  EXPECT_EQ(loaded.lines.size(), 999u);
  EXPECT_EQ(loaded.lines[1], std::string(79, 'x'));

  std::string markers;
  for (int i = 0; i < 120; ++i) markers += "Screenfile M\r\ntext\r\n";
  const std::vector<int> counts = SlideLineCounts(ReadSlideText(markers));
  ASSERT_EQ(counts.size(), 99u);
  EXPECT_EQ(counts[97], 1);
  EXPECT_EQ(counts[98], 0);  // reading stopped at its marker
}

TEST(SlideFormat, CountsBinderPages) {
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

}  // namespace
}  // namespace format
