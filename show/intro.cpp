#include "show/intro.h"

#include "console/text.h"
#include "pc/pc.h"

void ShowIntroduction() {
  // The five pages come with the slide show itself.
}

void CentreLine(std::string_view text) {
  const std::string line = Cut(text, 80);
  const int n = static_cast<int>(line.size());
  if (n < 79) pc::GotoXY((80 - n) / 2 + 1, pc::WhereY());
  pc::WriteLn(line);
}
