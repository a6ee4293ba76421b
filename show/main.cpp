/*
 * Answers the help and version switches at once, and otherwise runs the slide show on a
 * full-screen terminal and returns its result as the exit status.
 */
#include "pc/pc.h"
#include "pc/usage.h"
#include "show/startup.h"

namespace {

constexpr char kUsage[] =
    "Usage: KELSHOW [BW] [BIOS]\n"
    "The VELNORA 3.10 slide show: payroll screens with their explanations, the\n"
    "printed slide show and the documentation files. Start it in the slide show\n"
    "folder (KELVUE) in a terminal of at least 80 x 25.\n"
    "\n"
    "  BW         black and white, also on a colour display\n"
    "  BIOS       draw through the BIOS instead of writing to video memory\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n";

}  // namespace

int main(int argc, char** argv) {
  // A status of 0 or more ends the program here; a negative one lets the show start.
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, "KELSHOW"); status >= 0) return status;
  return pc::RunOnTerminal(argc, argv, KelshowMain, pc::ScreenKind::kFullScreen);
}
