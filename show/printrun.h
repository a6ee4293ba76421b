// Printing the slide show: the choice of sections with its page total, the
// contents and index question, and the print run itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Sections 1..14 the user marked for printing; entry 0 is unused.
extern std::array<bool, 15> Selected;
// Pages of the selected sections still to come.
extern uint16_t TotalPages;

void PrintSlideShow();
void ShowPrintInstructions();
void ShowPageTotal();
void PrintContentsAndIndex();
// The run as one printout: the contents and index when `contents`, then the
// sections in the order given, between the binder's set-up codes and a
// printer reset. `printed`, when given, is called after each section.
void PrintRun(const std::vector<int>& sections, bool contents, void (*printed)(int section) = nullptr);
