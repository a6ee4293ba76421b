// The translation tables of the slide show: screen characters for paper and
// attributes for a display without colour.
#pragma once

#include <array>
#include <cstdint>

// Printable stand-ins for screen characters on paper.
extern std::array<uint8_t, 256> PrintCharMap;
// Attributes for a display without colour.
extern std::array<uint8_t, 256> MonoAttrMap;

void BuildPrintCharMap();
void BuildMonoAttrMap();
