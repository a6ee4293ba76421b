// Ends at once after the screen is set up, with exit code 0: the fatal-error
// screen says PREMATURE PROGRAM TERMINATION and must stay readable.
#include "console/keyboard.h"
#include "pc/pc.h"

namespace {

void Probe() {
  InitScreen();
  pc::Halt(0);
}

}  // namespace

int main(int argc, char** argv) { return pc::RunOnTerminal(argc, argv, Probe, pc::ScreenKind::kFullScreen); }
