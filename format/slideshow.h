// The slide show's files and its binder pages, as KELSHOW reads and prints
// them: the one account of them that the slide show and slidec both use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// A .SCN holds one screen per slide: the 4000 bytes of a colour text page,
// 25 rows of 80 cells, each the character, then its attribute.
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr size_t kScreenBytes = 2 * kRows * kColumns;

// A .STX holds lines of text ended by CR LF. A slide's lines start with its
// marker line; its caption and explanation follow it.
inline constexpr std::string_view kMarker = "Screenfile ";
inline constexpr std::string_view kLineEnd = "\r\n";

// What the slide show reads of a .STX: 999 lines at most, up to the 99th
// marker, and 79 characters of each line.
inline constexpr size_t kMaxLines = 999;
inline constexpr size_t kMaxSlides = 99;
inline constexpr size_t kMaxLineLength = 79;

constexpr bool IsMarker(std::string_view line) { return line.substr(0, kMarker.size()) == kMarker; }

// Reading stops after the line that reaches either limit.
constexpr bool LastLineRead(size_t lines, size_t slides) { return lines == kMaxLines || slides == kMaxSlides; }

// A .STX as the slide show loads it.
struct LoadedText {
  std::vector<std::string> lines;  // cut to 79 characters
  std::vector<size_t> markers;     // index in `lines` of each marker line
};

// A line ends at CR (an LF after it belongs to the line end) and Ctrl-Z ends
// the text, as DOS reads a text file; reading keeps to the limits above.
LoadedText ReadSlideText(std::string_view stx);

// Lines after each marker: the caption and text the binder prints under the screen.
std::vector<int> SlideLineCounts(const LoadedText& text);

// The binder: each slide is printed as its screen in a frame of 27 lines,
// then its lines; a page is full, and gets its footer, once more than 81
// lines are counted on it, so it holds 82.
inline constexpr int kImageLines = 27;       // border, 25 rows, border
inline constexpr int kLastLineOnPage = 81;
inline constexpr int kGapLimit = 75;         // a blank line follows a slide only above this

// A slide goes on the page only whole: else the page is filled out first.
constexpr bool SlideFits(int linesOnPage, int slideLines) {
  return linesOnPage + slideLines + kImageLines <= kLastLineOnPage;
}
// The line just counted fills the page.
constexpr bool PageFull(int linesOnPage) { return linesOnPage > kLastLineOnPage; }
// A slide that ends above the foot of the page is followed by a blank line.
constexpr bool GapAfterSlide(int linesOnPage) { return linesOnPage < kGapLimit; }

// Pages the binder prints for slides of these line counts.
int CountBinderPages(const std::vector<int>& lineCounts);

}  // namespace format
