// The main program of the slide show: start-up, the translation tables and
// shutdown.
#pragma once

#include <array>
#include <cstdint>

// Printable stand-ins for screen characters on paper.
extern std::array<uint8_t, 256> PrintCharMap;
// Attributes for a display without colour.
extern std::array<uint8_t, 256> MonoAttrMap;

void BuildPrintCharMap();
void BuildMonoAttrMap();

// Puts every program-wide variable of the slide show to its value at load.
void ResetProgramState();
// The whole program, from the introduction to the end.
void KelshowMain();
