// What the terminal description says about the terminal in use. Kept apart:
// the terminfo header defines macros with everyday names.
#pragma once
#include <string>

namespace pc::detail {

struct TermInfo {
  int colours = 8;           // -1 when the terminal has none
  std::string enterScreen;   // the alternate screen, if any
  std::string leaveScreen;
  std::string showCursor = "\x1B[?25h";
};

TermInfo QueryTermInfo(int fd);

}  // namespace pc::detail
