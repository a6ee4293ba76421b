// Printing the slide show: the choice of sections with its page total, the
// contents and index question, and the print run itself.
#pragma once

#include <array>
#include <cstdint>

// Sections 1..14 the user marked for printing; entry 0 is unused.
extern std::array<bool, 15> Selected;
// Pages of the selected sections still to come.
extern uint16_t TotalPages;

void PrintSlideShow();
void ShowPrintInstructions();
void ShowPageTotal();
void PrintContentsAndIndex();
