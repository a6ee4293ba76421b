// A small teletype program for the end-to-end test of the plain stream:
// lines, a Y/N answer, a child program's own output, a typed line.
#include <string>

#include "console/yesno.h"
#include "pc/pc.h"

namespace {

void Probe() {
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::ClrScr();
  pc::WriteLn("Teletype probe");
  pc::Write("Reply Y or N ");
  const char answer = AskYesNo();
  pc::WriteLn(std::string("Answer ") + answer);
  const pc::ChildResult child = pc::RunChild("Z:\\BIN\\ECHO", " child-output");
  pc::WriteLn("after child, exit " + std::to_string(child.exitCode));
  pc::Write("Type a line: ");
  const std::string line = pc::ReadLine(80);
  pc::WriteLn("Line: " + line);
}

}  // namespace

int main(int argc, char** argv) { return pc::RunOnTerminal(argc, argv, Probe, pc::ScreenKind::kTeletype); }
