// Slide shows made for a test: sections of a few slides whose images and
// text say where they come from, and what the screen shows at each wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program_test.h"
#include "show/charmaps.h"

// An .SCN of `records` screens, screen k filled with the letter 'A' + k - 1.
inline std::string Screens(int records, uint8_t attr = 0x1B) {
  std::string bytes;
  for (int k = 0; k < records; ++k)
    for (int i = 0; i < 2000; ++i) {
      bytes += static_cast<char>('A' + k % 26);
      bytes += static_cast<char>(attr);
    }
  return bytes;
}

// An .STX with one marker per entry of `textLines` (each slide: caption and
// that many text lines "s<slide>l<line>").
inline std::string SlideText(const std::vector<int>& textLines) {
  std::string stx;
  for (size_t s = 0; s < textLines.size(); ++s) {
    stx += "Screenfile " + std::to_string(s + 1) + "\r\ncaption\r\n";
    // Appended piece by piece: g++ 12 raises a false -Wrestrict on "s" + std::to_string(...).
    for (int l = 1; l <= textLines[s]; ++l)
      stx.append("s").append(std::to_string(s + 1)).append("l").append(std::to_string(l)).append("\r\n");
  }
  return stx;
}

class SlidesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    BuildMonoAttrMap();
  }

  // Every section: one slide, one line of text.
  void SmallShow() {
    for (int s = 1; s <= 14; ++s) Section(s, SlideText({1}), Screens(1));
  }

  // What the screen shows at each wait of the program.
  struct Wait {
    std::vector<std::string> rows;
    uint8_t attr2356;  // attribute at column 56 of row 23
  };
  std::vector<Wait> waits_;
  void Watch() {
    waits_.clear();
    pc::headless::OnWait([this] {
      Wait w;
      w.rows = ScreenRows();
      w.attr2356 = pc::headless::AttrAt(56, 23);
      waits_.push_back(w);
    });
  }
};
