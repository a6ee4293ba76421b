// pdf_bench [CAPTURE]: CPU time of LPT2PDF on the whole slide show's printout.
// Without CAPTURE it makes a stream of the same shape: five pages of contents
// and index at 10 characters per inch, then 104 binder pages of 84 lines at
// 12 per inch with framed slide images. Median of seven runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string MadeCapture() {
  std::string s = "\x1B@";
  for (int page = 1; page <= 5; ++page) {
    for (int line = 1; line <= 60; ++line) s += "     Topic of the index, line " + std::to_string(line) + " .......... 3-4\r\n";
    s += "\f";
  }
  s += "\x1B@\x1BM\x1B" "0\x1Bl\x0C";
  for (int page = 1; page <= 104; ++page) {
    for (int image = 0; image < 2; ++image) {
      s += "\xDA" + std::string(78, '\xC4') + "\xBF\r\n";
      for (int row = 0; row < 25; ++row)
        s += "\xB3" + std::string("F1  EMPLOYEE UPDATES (ADD, CHANGE, TERMINATE)   \xB1\xB1\xB2 30-Mar-1990   ") + "\xB3\r\n";
      s += "\xC0" + std::string(78, '\xC4') + "\xD9\r\n";
    }
    for (int line = 0; line < 22; ++line) s += "The explanation of the slide, a line of about seventy characters.\r\n";
    s += "\r\n                                       Page 01-" + std::to_string(page) + "\r\n\f";
  }
  return s;
}

double CpuSeconds(const std::string& tool, const std::string& capture, const std::string& pdf) {
  const pid_t pid = fork();
  if (pid == 0) {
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
    std::ofstream(capture, std::ios::binary) << MadeCapture();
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
  std::ifstream in(capture, std::ios::binary | std::ios::ate);
  std::printf("LPT2PDF on %s (%lld bytes): median CPU %.3f s (min %.3f, max %.3f) over %zu runs\n", capture.c_str(),
              static_cast<long long>(in.tellg()), runs[runs.size() / 2], runs.front(), runs.back(), runs.size());
  return 0;
}
