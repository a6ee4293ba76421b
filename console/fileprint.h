// Printing a DOS text file in pages of 54 lines with a footer.
#pragma once

#include <string_view>

// Measures the file, tells about how many pages will come, asks Y to print
// or N to cancel, and prints. Its messages stay on the screen.
void PrintTextFile(std::string_view name);
