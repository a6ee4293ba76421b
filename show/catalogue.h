// The fourteen sections of the slide show and the loaded slide text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/slideshow.h"

struct SectionEntry {
  const char* BaseName;  // file stem of the section's .SCN and .STX
  uint8_t Pages;         // printed pages of the section
  const char* Title;
};
constexpr int kSections = 14;
// Entries 1..14, from content/catalogue.inc; entry 0 is unused.
extern const std::array<SectionEntry, kSections + 1> SectionCatalogue;
// The current directory holds a slide show: the first section's slide text
// and screens are there, as files.
bool HoldsSlideShow();

// One loaded line: a text of at most 79 characters in its own heap block.
struct SlideLine {
  uint8_t Length;
  char Text[format::kMaxLineLength];
};
std::string_view LineText(const SlideLine* line);

// Slots 1..1000 (slot 1000 always stays empty).
extern std::array<SlideLine*, format::kMaxLines + 2> SlideLines;
extern uint16_t LineCount;
// Entries 1..100: the line number of the k-th marker; entry 100 stays 0.
extern std::array<uint16_t, format::kMaxSlides + 2> SlideStart;
extern uint16_t SlideCount;

void LoadSlideText(int section);
// Frees the loaded line slots, from 1 to the first empty one.
void FreeSlideText();
