// The printed slide pages: each slide as a framed box of its screen with its
// explanation under it, pages of 82 counted lines closed by a footer and the
// user's form feed.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// Where one PrintSection call stands.
struct PrintedPageState {
  uint8_t SectionNo = 0;
  uint16_t PageNo = 0;       // page within the section, from 1
  uint16_t LinesOnPage = 0;  // lines counted on the current page, 0..82
  pc::File ScreenFile;       // the section's .SCN, open during PrintSection
  uint8_t* Image = nullptr;  // one 4000-byte record of it
};
extern PrintedPageState PrintedPage;

// False: the 12-space margin text starts every image, text and footer line,
// because the printer has no margin command. Set by the print run.
extern bool MarginByCode;

void PrintSection(int k);
void PrintSlideImage();
void CountPrintedLine();
void PrintBlankLine();
void PrintPageFooter();
