// pdf_bench [CAPTURE]: LPT2PDF beside `enscript | ps2pdf` on the same pages
// of the whole slide show's printout, CPU and wall time, median of RUNS
// (default 7) runs, the two taking turns. Without CAPTURE it prints the
// build's sample slide show, contents and index included, with
// print_capture first. enscript knows no printer codes, so it gets the
// capture with them taken out: the same lines and form feeds, one font for
// every page (Courier at 12 characters and 8 lines per inch on US Letter).
// Everything is written in a folder of the run's own, removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench.h"

namespace {

constexpr char kEsc = 27;
// The printer codes whose parameter byte follows them (ESC l n: left margin).
constexpr char kCodesWithOneParameter[] = "lQ3A";

struct Cost {
  double cpu = 0, seconds = 0;
  bool ok = false;
};

// Starts `argv` directly with standard input `in` and output `out` (-1:
// /dev/null); its pid, or -1.
pid_t Start(const std::vector<std::string>& argv, int in, int out) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(in >= 0 ? in : null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits for every pid; the CPU they and their children used, and whether
// each ended with status 0.
Cost Finish(const std::vector<pid_t>& pids, double start) {
  Cost c{0, 0, true};
  for (const pid_t pid : pids) {
    int status = 0;
    rusage u{};
    if (pid < 0 || wait4(pid, &status, 0, &u) != pid) {
      c.ok = false;
      continue;
    }
    c.cpu += bench::CpuOf(u);
    c.ok = c.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  c.seconds = bench::Now() - start;
  return c;
}

Cost Lpt2pdf(const std::string& capture, const std::string& pdf) {
  const double start = bench::Now();
  return Finish({Start({LPT2PDF, capture, pdf}, -1, -1)}, start);
}

// enscript -p - TEXT | ps2pdf - PDF, both started directly.
Cost EnscriptPs2pdf(const std::string& text, const std::string& pdf) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const double start = bench::Now();
  const pid_t enscript = Start({"enscript", "-q", "-B", "-M", "Letter", "-f", "Courier10", "--baselineskip=-1",
                                "--margins=72:18:9:9", "-p", "-", text},
                               -1, pipeFds[1]);
  close(pipeFds[1]);
  const pid_t ps2pdf = Start({"ps2pdf", "-", pdf}, pipeFds[0], -1);
  close(pipeFds[0]);
  return Finish({enscript, ps2pdf}, start);
}

// The capture without its printer codes (ESC and the code's letter, and the
// parameter byte of the codes that take one), written to `text`. Returns the number of pages (form feeds), -1 when the capture cannot be read.
long WithoutPrinterCodes(const std::string& capture, const std::string& text) {
  std::ifstream in(capture, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad()) return -1;
  std::string plain;
  plain.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != kEsc) {
      plain += bytes[i];
      continue;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] != 0 && std::strchr(kCodesWithOneParameter, bytes[i + 1])) ++i;
    ++i;
  }
  std::ofstream out(text, std::ios::binary);
  out << plain;
  return out.flush() ? std::count(plain.begin(), plain.end(), '\f') : -1;
}

// Whether `program` is on the PATH.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = dirs.substr(at, end - at);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

void Report(const char* what, const std::vector<Cost>& runs) {
  std::vector<double> cpu, wall;
  for (const Cost& c : runs) {
    cpu.push_back(c.cpu);
    wall.push_back(c.seconds);
  }
  std::printf("  %-22s median CPU %.3f s (min %.3f, max %.3f), wall %.3f s\n", what, bench::Median(cpu),
              *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
              bench::Median(wall));
}

int Measure(const std::string& dir, std::string capture) {
  const std::string what = capture.empty() ? "the sample slide show's printout" : capture;
  if (capture.empty()) {
    capture = dir + "/SHOW.PRN";
    const double start = bench::Now();
    if (!Finish({Start({PRINT_CAPTURE, KELVUE_DIR, capture}, -1, -1)}, start).ok) {
      std::fprintf(stderr, "pdf_bench: print_capture failed\n");
      return 1;
    }
  }
  const std::string text = dir + "/SHOW.TXT";
  const long pages = WithoutPrinterCodes(capture, text);
  if (pages < 0) {
    std::fprintf(stderr, "pdf_bench: %s: cannot be read\n", capture.c_str());
    return 1;
  }
  std::vector<std::string> missing;
  for (const char* peer : {"enscript", "ps2pdf"})
    if (!OnPath(peer)) missing.push_back(peer);

  const int runs = bench::Runs(7);
  std::vector<Cost> ours, theirs;
  for (int i = 0; i < 2 * runs; ++i) {
    const bool lpt2pdf = i % 2 == (i / 2) % 2;  // A B, B A, A B, ...
    if (!lpt2pdf && !missing.empty()) continue;
    const Cost c = lpt2pdf ? Lpt2pdf(capture, dir + "/lpt2pdf.pdf") : EnscriptPs2pdf(text, dir + "/enscript.pdf");
    if (!c.ok) {
      std::fprintf(stderr, "pdf_bench: %s failed on %s\n", lpt2pdf ? "LPT2PDF" : "enscript | ps2pdf",
                   (lpt2pdf ? capture : text).c_str());
      return 1;
    }
    (lpt2pdf ? ours : theirs).push_back(c);
  }
  std::ifstream in(capture, std::ios::binary | std::ios::ate);
  std::printf("%s (%lld bytes, %ld pages) to PDF, %d runs, taking turns\n", what.c_str(),
              static_cast<long long>(in.tellg()), pages, runs);
  Report("LPT2PDF", ours);
  if (!missing.empty()) {
    std::string names = missing.front();
    if (missing.size() > 1) names += " and " + missing.back();
    std::printf("  %-22s missing: %s not on the PATH (scripts/setup.sh installs enscript and ghostscript as root)\n",
                "enscript | ps2pdf", names.c_str());
    return 0;
  }
  Report("enscript | ps2pdf", theirs);
  std::vector<double> a, b;
  for (const Cost& c : ours) a.push_back(c.cpu);
  for (const Cost& c : theirs) b.push_back(c.cpu);
  std::printf("  enscript | ps2pdf / LPT2PDF, CPU: %.2fx\n", bench::Median(b) / bench::Median(a));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = bench::MakeWorkFolder("pdf_bench");
  if (dir.empty()) return 1;
  const int status = Measure(dir, argc > 1 ? argv[1] : "");
  bench::RemoveWorkFolder();
  return status;
}
