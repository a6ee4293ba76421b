// pdf_bench [CAPTURE]: CPU time of LPT2PDF on the whole slide show's printout.
// Without CAPTURE it prints the build's sample slide show, contents and index
// included, with print_capture first. Median of seven runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Forks and execs the converter, then reads its usage from wait4, so the figure covers that one
// child and not this bench's own work. Returns user plus system time, or -1 if the child was
// killed by a signal or ended with a nonzero status.
double CpuSeconds(const std::string& tool, const std::string& capture, const std::string& pdf) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The tool's own messages go to /dev/null; if that fails, 127 reaches the parent as a failed
    // run.
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(tool.c_str(), tool.c_str(), capture.c_str(), pdf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::string capture = argc > 1 ? argv[1] : "";
  const std::string dir = "/tmp";
  if (capture.empty()) {
    capture = dir + "/pdf_bench.prn";
    const std::string print = std::string(PRINT_CAPTURE) + " " + KELVUE_DIR + " " + capture;
    if (std::system(print.c_str()) != 0) {
      std::fprintf(stderr, "print_capture failed\n");
      return 1;
    }
  }
  const std::string pdf = dir + "/pdf_bench.pdf";
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    const double s = CpuSeconds(LPT2PDF, capture, pdf);
    if (s < 0) {
      std::fprintf(stderr, "LPT2PDF failed on %s\n", capture.c_str());
      return 1;
    }
    runs.push_back(s);
  }
  std::sort(runs.begin(), runs.end());
  // Opened at the end, so tellg gives the capture's size without reading it.
  std::ifstream in(capture, std::ios::binary | std::ios::ate);
  // With the seven times sorted, runs[3] is the median and the two ends are the minimum and
  // maximum.
  std::printf("LPT2PDF on %s (%lld bytes): median CPU %.3f s (min %.3f, max %.3f) over %zu runs\n", capture.c_str(),
              static_cast<long long>(in.tellg()), runs[runs.size() / 2], runs.front(), runs.back(), runs.size());
  return 0;
}
