// The whole slide show printed with its contents and index, as the print run
// does it, to a capture file. The headless PC's clock is virtual, so the
// 5-second pauses after the resets cost nothing here.
//
//   print_bench [slide show folder]   (default: the build's KELVUE)
//
// The capture is written in a folder of the run's own, removed at the end.
//
// Reports the median of RUNS (default 7) runs: CPU seconds and wall time.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "show/charmaps.h"
#include "show/printcodes.h"
#include "show/printrun.h"
#include "show/startup.h"

namespace {

double Cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return bench::CpuOf(u);
}

using bench::Median;
using bench::Now;

// Every section marked, then Y for the contents and index.
std::vector<uint16_t> Keys() {
  namespace keys = pc::keys;
  std::vector<uint16_t> k = {keys::kSpace};
  for (int s = 1; s <= 14; ++s) k.insert(k.end(), {keys::CtrlKey('Y'), keys::CharKey('Y'), keys::kDel, keys::kEnter});
  k.insert(k.end(), {keys::CharKey('Y'), keys::kSpace});
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kelvue = argc > 1 ? argv[1] : KELVUE_DIR;
  const int runs = bench::Runs(7);
  const std::string home = bench::MakeWorkFolder("print_bench");  // the printer is ~/LPT1.PRN
  if (home.empty()) return 1;
  setenv("HOME", home.c_str(), 1);
  const std::string capture = home + "/LPT1.PRN";

  std::vector<double> cpu, wall;
  uintmax_t bytes = 0;
  int twelves = 0;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(capture);
    pc::headless::ClearInput();
    pc::headless::QueueEachKey(Keys());
    pc::headless::Setup setup;
    setup.hostCwd = kelvue;
    const double c0 = Cpu(), w0 = Now();
    const int code = pc::headless::Run([] {
      ResetProgramState();
      InitScreen();
      BuildPrintCharMap();
      LoadPrinterCodes();
      PrintSlideShow();
      RestoreScreen();
    }, setup);
    cpu.push_back(Cpu() - c0);
    wall.push_back(Now() - w0);
    if (code != 0) {
      std::fprintf(stderr, "print_bench: the print run ended with %d\n", code);
      bench::RemoveWorkFolder();
      return 1;
    }
    bytes = std::filesystem::file_size(capture);
    if (i == 0) {
      std::FILE* f = std::fopen(capture.c_str(), "rb");
      for (int ch; f && (ch = std::fgetc(f)) != EOF;) twelves += ch == '\f';
      if (f) std::fclose(f);
    }
  }
  bench::RemoveWorkFolder();
  std::printf("whole slide show with contents and index: %ju bytes to the capture file,\n", bytes);
  std::printf("%d of them 12 (the form feeds, and the margin code's value)\n", twelves);
  std::printf("median of %d runs: %.4f s CPU, %.4f s wall (pauses after resets not counted)\n", runs,
              Median(cpu), Median(wall));
  return 0;
}
