/*
 * Writes a section out as the bytes of its two files, in slide order. Both functions only append
 * what the section holds and check no limits. Line ends are added by `put` alone, so text lines
 * are stored without them.
 */
#include "tools/slidec/compile.h"

namespace slidec {

std::string CompileScn(const Section& section) {
  std::string out;
  out.reserve(section.slides.size() * kScreenBytes);
  for (const Slide& slide : section.slides) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        out += static_cast<char>(slide.chars[r][c]);
        out += static_cast<char>(slide.attrs[r][c]);
      }
    }
  }
  return out;
}

std::string CompileStx(const Section& section) {
  std::string out;
  auto put = [&out](std::string_view line) {
    out += line;
    out += kLineEnd;
  };
  for (const std::string& line : section.preamble) put(line);
  for (const Slide& slide : section.slides) {
    put(std::string(kMarker) + slide.note);
    if (slide.caption) put(*slide.caption);
    for (const std::string& line : slide.text) put(line);
  }
  // The emptiness test keeps the subtraction from wrapping below zero.
  if (!section.finalCrlf && !out.empty()) out.resize(out.size() - kLineEnd.size());
  return out;
}

}  // namespace slidec
