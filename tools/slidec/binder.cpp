#include "tools/slidec/binder.h"

#include "tools/slidec/section.h"

namespace slidec {

LoadedText LoadSlideText(std::string_view stx) {
  LoadedText text;
  stx = stx.substr(0, stx.find('\x1A'));
  for (size_t pos = 0; pos < stx.size();) {
    size_t end = stx.find('\r', pos);
    if (end == std::string_view::npos) end = stx.size();
    const std::string_view line = stx.substr(pos, end - pos);
    pos = end < stx.size() ? end + 1 : end;
    if (pos < stx.size() && stx[pos] == '\n') ++pos;
    text.lines.emplace_back(line.substr(0, kMaxLineLength));
    if (IsMarker(line)) {
      text.markers.push_back(text.lines.size() - 1);
      if (text.markers.size() == kMaxSlides) break;
    }
    if (text.lines.size() == kMaxStxLines) break;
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

int CountBinderPages(const std::vector<int>& lineCounts) {
  // A 27-line screen frame, then the lines; a page is full after 82 counted lines.
  constexpr int kFrame = 27, kFull = 81, kGapBelow = 75;
  int lines = 0, pages = 0;
  auto count = [&] {
    if (++lines > kFull) {
      ++pages;
      lines = 0;
    }
  };
  for (int n : lineCounts) {
    // A slide starts a new page unless it fits whole; nothing to fill at the top of a page.
    if (lines + n + kFrame > kFull)
      while (lines != 0) count();
    lines += kFrame;
    for (int i = 0; i < n; ++i) count();
    if (lines < kGapBelow) count();
  }
  while (lines != 0) count();
  return pages;
}

}  // namespace slidec
