#include "console/yesno.h"

#include <string>

#include "pc/keys.h"
#include "pc/pc.h"

char FlushAndReadChar() {
  pc::FlushKeys();
  const char ch = static_cast<char>(pc::keys::CharOf(pc::ReadKey()));
  pc::Write(std::string(1, ch != 0 ? ch : ' '));  // a key without a character echoes a blank
  return ch;
}

char AskYesNo() {
  const int col = pc::WhereX(), row = pc::WhereY();
  for (;;) {
    pc::GotoXY(col, row);
    char ch = FlushAndReadChar();
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == 'Y' || ch == 'N') {
      pc::WriteLn();
      return ch;
    }
    pc::Write("\a");  // beeps; the cursor stays
  }
}
