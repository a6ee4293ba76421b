// Screen attributes written as words: "yellow on blue", "blinking white on red", or "1F".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace slidec {

// The attribute `text` names, or -1 with the reason in `why`.
int ParseColour(std::string_view text, std::string* why);

// The words for `attr`, such as "blinking lightcyan on blue".
std::string ColourWords(uint8_t attr);

}  // namespace slidec
