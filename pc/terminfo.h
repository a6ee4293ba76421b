// What the terminal description and the locale say about the terminal in
// use. Kept apart: the terminfo header defines macros with everyday names.
#pragma once
#include <string>

#include "pc/cp437.h"

namespace pc::detail {

struct TermInfo {
  std::string name;          // TERM
  bool described = true;     // the terminfo database has an entry for it
  bool canAddress = true;    // can place the cursor (cup)
  int colours = 8;           // -1 when the terminal has none
  bool erasesInColour = false;  // bce with ECH and EL
  std::string enterScreen;   // the alternate screen, if any
  std::string leaveScreen;
  std::string showCursor = "\x1B[?25h";
  // The line-drawing set: acsc pairs (VT100 letter, the terminal's byte),
  // the codes that enable it once and switch to it and back.
  std::string lineDrawing;
  std::string enableLineDrawing, enterLineDrawing, leaveLineDrawing;
};

// From TERM and the terminfo database. A TERM without an entry that names a
// terminal of the ANSI family is taken as one; any other cannot address.
TermInfo QueryTermInfo(int fd);

// The character set of the locale (LC_ALL, LC_CTYPE, LANG), without
// changing the program's own locale.
Charset LocaleCharset();

}  // namespace pc::detail
