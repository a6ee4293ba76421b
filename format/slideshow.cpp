/*
 * Turns the text of a slide show into lines and marker positions, takes each slide's line count
 * from the distance between markers, and replays the page arithmetic on those counts to get the
 * number of binder pages.
 */
#include "format/slideshow.h"

namespace format {

LoadedText ReadSlideText(std::string_view stx) {
  LoadedText text;
  stx = stx.substr(0, stx.find('\x1A'));
  for (size_t pos = 0; pos < stx.size();) {
    size_t end = stx.find('\r', pos);
    if (end == std::string_view::npos) end = stx.size();
    const std::string_view line = stx.substr(pos, end - pos);
    pos = end < stx.size() ? end + 1 : end;
    if (pos < stx.size() && stx[pos] == '\n') ++pos;
    text.lines.emplace_back(line.substr(0, kMaxLineLength));
    if (IsMarker(line)) text.markers.push_back(text.lines.size() - 1);
    if (LastLineRead(text.lines.size(), text.markers.size())) break;
  }
  return text;
}

std::vector<int> SlideLineCounts(const LoadedText& text) {
  std::vector<int> counts;
  for (size_t k = 0; k < text.markers.size(); ++k) {
    const size_t next = k + 1 < text.markers.size() ? text.markers[k + 1] : text.lines.size();
    counts.push_back(static_cast<int>(next - text.markers[k] - 1));
  }
  return counts;
}

// The print run's walk through the pages, counting instead of printing.
int CountBinderPages(const std::vector<int>& lineCounts) {
  int lines = 0, pages = 0;
  auto count = [&] {
    if (PageFull(++lines)) {
      ++pages;
      lines = 0;
    }
  };
  for (int n : lineCounts) {
    // A slide that does not fit fills out the page until the counter wraps to 0. At the top of a
    // page there is nothing to fill, so a slide too long for one page just runs over.
    if (!SlideFits(lines, n))
      while (lines != 0) count();
    lines += kImageLines;
    for (int i = 0; i < n; ++i) count();
    if (GapAfterSlide(lines)) count();
  }
  while (lines != 0) count();
  return pages;
}

}  // namespace format
