/*
 * Fills screen grids and counts a section's .STX lines.
 */
#include "tools/slidec/section.h"

namespace slidec {

Grid FilledGrid(uint8_t value) {
  Grid grid;
  for (auto& row : grid) row.fill(value);
  return grid;
}

size_t StxLineCount(const Section& section) {
  size_t lines = section.preamble.size();
  // The 1 is the marker line; a caption that is set but empty still counts.
  for (const Slide& slide : section.slides) lines += 1 + (slide.caption ? 1 : 0) + slide.text.size();
  return lines;
}

}  // namespace slidec
