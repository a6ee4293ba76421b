// Reading a slide source (content/slides/*.slides, UTF-8) into a section.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/slidec/section.h"

namespace slidec {

struct ParseResult {
  Section section;
  std::vector<std::string> errors;  // "file:line: text", in source order
};

ParseResult ParseSource(std::string_view text, std::string_view fileName);

// Bytes written as hex pairs, blanks between them optional ("41 0D0A"); false if malformed.
bool ParseHexBytes(std::string_view text, std::string* bytes);

}  // namespace slidec
