// print_capture: the slide show printed without a terminal, with the default
// printer codes, into a capture file, as KELSHOW's print run sends it.
//
//   print_capture KELVUE_DIR OUT.PRN            contents, index and every section
//   print_capture KELVUE_DIR OUT.PRN 1 3 ...    those sections only
//   print_capture KELVUE_DIR --printer ENTRY 1  to the lpt1 entry ENTRY as it
//                                               is (a printer program, a FIFO)
//
// The pauses after the printer resets pass on the headless PC's clock.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/edition.h"
#include "pc/headless.h"
#include "show/catalogue.h"
#include "show/charmaps.h"
#include "show/printcodes.h"
#include "show/printrun.h"
#include "show/startup.h"

namespace {

std::vector<int> gSections;

// KELSHOW's print run with nothing asked: the contents and index only when
// the whole show is printed.
void PrintChosen() {
  ResetProgramState();
  Edition = 2;  // as KELSHOW starts
  BuildPrintCharMap();
  LoadPrinterCodes();
  const bool wholeShow = gSections.empty();
  if (wholeShow)
    for (int k = 1; k <= kSections; ++k) gSections.push_back(k);
  PrintRun(gSections, wholeShow);
}

}  // namespace

int main(int argc, char** argv) {
  const bool entry = argc > 2 && std::string(argv[2]) == "--printer";
  const int first = entry ? 4 : 3;
  if (argc < first) {
    std::fprintf(stderr, "usage: print_capture KELVUE_DIR {OUT.PRN | --printer ENTRY} [SECTION...]\n");
    return 2;
  }
  for (int i = first; i < argc; ++i) {
    const int k = std::atoi(argv[i]);
    if (k < 1 || k > kSections) {
      std::fprintf(stderr, "print_capture: no section %s (1 to 14)\n", argv[i]);
      return 2;
    }
    gSections.push_back(k);
  }
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/print-capture-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string home = pattern;
  setenv("HOME", home.c_str(), 1);
  // The printer is the capture file named on the command line, made anew,
  // or the entry named after --printer, left as it is.
  fs::create_directories(home + "/.dosdevices");
  const fs::path out = fs::absolute(argv[first - 1]);
  std::error_code ec;
  if (!entry) fs::remove(out, ec);
  fs::create_symlink(out, home + "/.dosdevices/lpt1", ec);
  pc::headless::Setup setup;
  setup.hostCwd = fs::absolute(argv[1]).string();
  const int code = pc::headless::Run(PrintChosen, setup);
  fs::remove_all(home, ec);
  if (code != 0) std::fprintf(stderr, "print_capture: the printout ended with %d\n", code);
  return code == 0 ? 0 : 1;
}
