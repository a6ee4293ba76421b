// How KELSHOW reads a .STX, and how many binder pages it prints from it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace slidec {

inline constexpr size_t kMaxStxLines = 999;
inline constexpr size_t kMaxSlides = 99;
inline constexpr size_t kMaxLineLength = 79;

// The .STX as the slide show loads it.
struct LoadedText {
  std::vector<std::string> lines;  // cut to 79 characters
  std::vector<size_t> markers;     // index in `lines` of each marker line
};

// A line ends at CR (an LF after it belongs to the line end), Ctrl-Z ends the
// text; reading stops after 999 lines or at the 99th marker.
LoadedText LoadSlideText(std::string_view stx);

// Lines after each marker: the caption and text the binder prints under the screen.
std::vector<int> SlideLineCounts(const LoadedText& text);

// Pages the binder prints for slides of these line counts.
int CountBinderPages(const std::vector<int>& lineCounts);

}  // namespace slidec
