// One section of the slide show as slidec sees it: the slides of a .SCN/.STX pair.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/slideshow.h"

namespace slidec {

using format::IsMarker;
using format::kColumns;
using format::kLineEnd;
using format::kMarker;
using format::kRows;
using format::kScreenBytes;  // one .SCN record

// The most slidec takes in one section: ten times the slides and a hundred
// times the lines the slide show reads (so a check can still tell how far a
// section is over), and files no bigger than such a section. Within these a
// section costs a few megabytes beyond the size of its files.
inline constexpr size_t kMaxSectionSlides = 999;
inline constexpr size_t kMaxSectionLines = 99999;  // .STX lines
inline constexpr size_t kMaxScnBytes = kMaxSectionSlides * kScreenBytes;
inline constexpr size_t kMaxTextBytes = size_t{16} << 20;  // a source or a .STX

// 25 rows of 80 bytes, top row first.
using Grid = std::array<std::array<uint8_t, kColumns>, kRows>;

Grid FilledGrid(uint8_t value);

struct Slide {
  std::string note;                    // CP437; the marker line is kMarker + note
  std::optional<std::string> caption;  // CP437; first line after the marker
  Grid chars = FilledGrid(' ');        // character bytes
  Grid attrs = FilledGrid(0x07);       // attribute bytes
  std::vector<std::string> text;       // CP437 lines after the caption
  // Where the slide stands in its source, for messages (0 when not from a source).
  int line = 0;
  int captionLine = 0;
  std::vector<int> textLines;
  std::array<int, kRows> screenLines{};  // source line of each @screen row, 0 when not written
};

struct Section {
  std::vector<std::string> preamble;  // CP437 lines before the first marker
  std::vector<Slide> slides;
  bool finalCrlf = true;  // false: the .STX's last line has no CR LF
};

// Number of lines the section's .STX holds.
size_t StxLineCount(const Section& section);

}  // namespace slidec
