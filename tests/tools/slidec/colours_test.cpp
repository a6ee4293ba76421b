// Colours in a slide source: words and hex for every attribute.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tools/slidec/colours.h"

namespace slidec {
namespace {

// Blinking adds 80 hex, the background is the next digit and the foreground the low one: blinking
// white (F) on red (4) is CF. Refused text gives -1.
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
  // The counter is an int because a uint8_t would wrap after 255 and the loop would not end.
  for (int attr = 0; attr < 256; ++attr) {
    std::string why;
    EXPECT_EQ(ParseColour(ColourWords(static_cast<uint8_t>(attr)), &why), attr) << ColourWords(attr);
  }
}

}  // namespace
}  // namespace slidec
