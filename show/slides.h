// Showing a section of the slide show: each stored screen, then its
// explanation five lines at a time.
#pragma once

#include <cstdint>

#include "console/screen.h"

struct SlideBlockState {
  ScreenImage* Images = nullptr;  // ten images, slots 1..10 at [0..9]
  int Count = 0;                  // records the last read put there
};
extern SlideBlockState SlideBlock;

void ShowSection(int section);
void MapBlockToMono();
