// Turning an existing .SCN/.STX pair back into a slide source.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/slidec/section.h"

namespace slidec {

struct PairResult {
  Section section;
  std::vector<std::string> errors;  // why the pair cannot be written as a source
};

// Reads a pair; refuses one whose .SCN is not whole screens, one per marker line.
PairResult ReadPair(std::string_view scn, std::string_view stx, std::string_view scnName, std::string_view stxName);

// A source that parses back to `section`. The legend is made up as it goes:
// attributes in order of first use, each given the next free letter.
std::string WriteSource(const Section& section);

}  // namespace slidec
