#include "pc/pc.h"
#include "show/startup.h"

int main(int argc, char** argv) { return pc::RunOnTerminal(argc, argv, KelshowMain, pc::ScreenKind::kFullScreen); }
