// Which product name headings, footers and the fatal-error screen show.
#pragma once

#include <array>
#include <cstdint>

extern uint8_t Edition;  // 1..3
extern const std::array<const char*, 4> EditionNames;  // indexed 1..3
