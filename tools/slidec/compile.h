// A section compiled into the bytes of its .SCN and .STX files.
#pragma once
#include <string>

#include "tools/slidec/section.h"

namespace slidec {

// 4000 bytes per slide: for each cell, rows top to bottom, the character then the attribute.
std::string CompileScn(const Section& section);

// Every line ended by CR LF (but the last when !finalCrlf); a marker line per slide.
std::string CompileStx(const Section& section);

}  // namespace slidec
