// The introduction pages, shown before the screen is set up.
#pragma once

#include <string_view>

void ShowIntroduction();
// Writes `text` centred on the current row and ends the line.
void CentreLine(std::string_view text);
