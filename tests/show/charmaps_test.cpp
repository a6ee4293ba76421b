// The translation tables: the characters the printer prints for the PC's,
// and the attributes a monochrome display shows for colour ones.
#include <gtest/gtest.h>

#include <utility>

#include "show/charmaps.h"

TEST(CharMaps, TranslationTables) {
  BuildPrintCharMap();
  BuildMonoAttrMap();
  const std::pair<int, char> print[] = {{65, 'A'}, {201, '+'}, {205, '-'}, {186, '|'}, {219, '*'},
                                        {178, ' '}, {177, ' '}, {176, '*'}, {16, '>'}, {27, '<'},
                                        {0, '*'},   {127, '*'}, {32, ' '}, {126, '~'}};
  for (const auto& [code, ch] : print) EXPECT_EQ(PrintCharMap[code], ch) << code;
  const std::pair<int, int> mono[] = {{0x1B, 0x0F}, {0x1E, 0x07}, {0x5F, 0x70}, {0x70, 0x70}, {0x07, 0x07},
                                      {0x9B, 0x8F}, {0x4E, 0x4E}, {0x08, 0x07}, {0x31, 0x70}, {0x74, 0x70},
                                      {0x20, 0x20}};
  for (const auto& [attr, want] : mono) EXPECT_EQ(MonoAttrMap[attr], want) << std::hex << attr;
}
