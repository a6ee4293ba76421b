// Codes of the IBM-compatible printers the slide show prints on: reset,
// 12 characters per inch, 8 lines per inch, a left margin of `columns`.
#pragma once

#include <string>

inline const std::string kReset = "\x1B@", kElite = "\x1BM", kEightLpi = "\x1B" "0";
inline std::string Margin(int columns) { return std::string("\x1Bl") + static_cast<char>(columns); }
