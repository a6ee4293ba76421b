/*
 * Builds two lookup tables of 256 entries, indexed by character code and by attribute byte; both
 * are all zero until their build function has run.
 */
#include "show/charmaps.h"

#include "pc/keys.h"

std::array<uint8_t, 256> PrintCharMap{};
std::array<uint8_t, 256> MonoAttrMap{};

// Later steps overwrite earlier ones: code 179 is first '*' and then '|'.
void BuildPrintCharMap() {
  PrintCharMap.fill('*');
  for (int c = pc::ascii::kFirstPrintable; c <= pc::ascii::kLastPrintable; ++c)
    PrintCharMap[c] = static_cast<uint8_t>(c);
  struct Substitute {
    uint8_t ch;
    std::array<uint8_t, 12> codes;
    int count;
  };
  static constexpr Substitute kSubstitutes[] = {
      {'>', {16, 26}, 2},
      {'<', {17, 27}, 2},
      {'|', {24, 25, 30, 31, 179, 180, 186, 194, 195, 199, 204}, 11},
      {'+', {187, 188, 190, 191, 192, 193, 200, 201, 212, 216, 217, 218}, 12},
      {'-', {196, 202, 205}, 3},
      {' ', {177, 178}, 2},
  };
  for (const auto& s : kSubstitutes)
    for (int i = 0; i < s.count; ++i) PrintCharMap[s.codes[i]] = s.ch;
}

void BuildMonoAttrMap() {
  for (int a = 0; a < 256; ++a) MonoAttrMap[a] = static_cast<uint8_t>(a);
  MonoAttrMap[0x08] = MonoAttrMap[0x0A] = 0x07;
  for (int a = 0x10; a <= 0x1F; ++a) MonoAttrMap[a] = 0x07;
  // Has to follow the loop above, which sets 0x1B to 0x07.
  MonoAttrMap[0x1B] = 0x0F;
  for (const int a : {0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x30, 0x31, 0x71, 0x74, 0x78}) MonoAttrMap[a] = 0x70;
  MonoAttrMap[0x9B] = 0x8F;
}
