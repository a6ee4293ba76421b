// The pager and the file printer on big files, side by side with what a
// user would otherwise use and with the cost of reading the file once.
//
//   documents_bench [folder]       (default: $TMPDIR or /tmp)
//
// The files are made in a folder of the run's own under `folder`, removed
// at the end. Sizes: PAGER_MB (default 1024) and PRINT_MB (default 100) in
// the environment; RUNS (default 5) runs of each. The sides take turns, each
// round starting one further on; every figure is the median of its runs on a
// warm cache; old output is removed before a run's clock starts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/fileprint.h"
#include "console/pager.h"
#include "console/screen.h"
#include "pc/headless.h"
#include "pc/keys.h"
#include "bench.h"

namespace {

struct Cost {
  double seconds = 0, cpu = 0;
  long maxRssKb = 0;
};

using bench::CpuOf;
using bench::Now;

// Runs `child` in a process of its own; its time, CPU and peak memory.
Cost InChild(const std::function<void()>& child) {
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(0);
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  return {Now() - start, CpuOf(u), u.ru_maxrss};
}

// A command with its output to `out`, started directly. An old output file
// is removed and the new one opened before the clock starts.
Cost Command(std::vector<std::string> args, const std::string& out) {
  if (std::filesystem::is_regular_file(out)) std::filesystem::remove(out);
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const Cost c = InChild([&] {
    dup2(fd, 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  });
  close(fd);
  return c;
}

constexpr int kLessTimeoutMs = 60000;  // silence this long: less is stuck

// less -n +G in an 80x25 terminal of its own, timed to the moment the file's
// last line is on its screen; q and the wait for its exit are not timed.
// The CPU and memory figures cover the whole run.
Cost LessToLastPage(const std::string& file, const std::string& lastLine) {
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const double start = Now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    setenv("LESS", "", 1);
    setenv("LC_ALL", "C", 1);
    execlp("less", "less", "-n", "+G", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  double shown = 0;
  pollfd ready{master, POLLIN, 0};
  while (shown == 0 && poll(&ready, 1, kLessTimeoutMs) == 1) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(lastLine) != std::string::npos) shown = Now();
    if (seen.size() > (1u << 20)) seen.erase(0, seen.size() - lastLine.size());
  }
  [[maybe_unused]] ssize_t w = write(master, "q", 1);
  pollfd p{master, POLLIN, 0};
  for (;;) {
    if (poll(&p, 1, 2000) <= 0) {
      kill(pid, SIGTERM);  // it did not take the q
      break;
    }
    if (read(master, buf, sizeof buf) <= 0) break;
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  close(master);
  if (shown == 0) std::fprintf(stderr, "less never showed the last line\n");
  return {(shown ? shown : Now()) - start, CpuOf(u), u.ru_maxrss};
}

// Runs every side RUNS times, taking turns (A B C, B C A, C A B, ...); per
// side the run of median time, with the highest peak memory of its runs.
std::vector<Cost> MediansTakingTurns(const std::vector<std::function<Cost()>>& sides) {
  const int runs = bench::Runs(5);
  std::vector<std::vector<Cost>> all(sides.size());
  for (int i = 0; i < runs; ++i)
    for (size_t k = 0; k < sides.size(); ++k) {
      const size_t side = (i + k) % sides.size();
      all[side].push_back(sides[side]());
    }
  std::vector<Cost> medians;
  for (std::vector<Cost>& costs : all) {
    std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.seconds < b.seconds; });
    Cost m = costs[costs.size() / 2];
    for (const Cost& c : costs) m.maxRssKb = std::max(m.maxRssKb, c.maxRssKb);
    medians.push_back(m);
  }
  return medians;
}

// Short payroll lines, CR LF each; returns the last line (without its end).
std::string MakeFile(const std::string& path, size_t megabytes) {
  char line[64];
  auto format = [&](long i) {
    return std::snprintf(line, sizeof line, "%08ld  regular pay  40.00 hrs  %7.2f\r\n", i, (i % 90000) / 100.0);
  };
  const size_t lineBytes = static_cast<size_t>(format(1));
  const long lines = static_cast<long>((megabytes << 20) / lineBytes);
  format(lines);
  const std::string last(line, lineBytes - 2);
  FILE* f = std::fopen(path.c_str(), "wb");
  for (long i = 1; i <= lines; ++i) std::fwrite(line, 1, static_cast<size_t>(format(i)), f);
  std::fclose(f);
  return last;
}

void Report(const char* what, const Cost& c, double floor) {
  std::printf("  %-40s %7.3f s  cpu %7.3f s  peak %7.1f MB  %5.2fx\n", what, c.seconds, c.cpu, c.maxRssKb / 1024.0,
              c.seconds / floor);
}

void Pager(const std::string& dir, size_t megabytes) {
  const std::string file = dir + "/PAGER.TXT";
  const std::string last = MakeFile(file, megabytes);
  Command({"cat", file}, "/dev/null");  // warm the cache
  const std::vector<Cost> m = MediansTakingTurns({
      [&] { return Command({"cat", file}, "/dev/null"); },
      [&] { return Command({"wc", "-l", file}, "/dev/null"); },
      [&] {
        return InChild([&] {
          pc::headless::QueueEachKey({pc::keys::kEnd, pc::keys::kEsc});
          pc::headless::Setup setup;
          setup.hostCwd = dir;
          pc::headless::Run([] { ShowTextFile("PAGER.TXT"); }, setup);
        });
      },
      [&] { return LessToLastPage(file, last); },
  });
  const Cost &once = m[0], &wc = m[1], &end = m[2], &less = m[3];
  std::printf("Pager, last page of %zu MB of short lines (median of runs, the sides taking turns; factor: time / one "
              "read of the file)\n",
              megabytes);
  Report("read the file once (cat)", once, once.seconds);
  Report("wc -l", wc, once.seconds);
  Report("pager: End, then Esc", end, once.seconds);
  Report("less -n +G, seeking to its last page", less, once.seconds);
  std::printf("  pager / wc -l = %.2f   pager / less = %.1f\n", end.seconds / wc.seconds, end.seconds / less.seconds);
  std::printf("  The pager cannot seek: its pages are counted from the start of the file, so End reads it all once.\n\n");
}

// The margin the file printer gives the bench file: its lines are all alike.
std::string MarginOf(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  char line[256] = {};
  if (!std::fgets(line, sizeof line, f)) line[0] = 0;
  std::fclose(f);
  const size_t length = std::strcspn(line, "\r\n");
  return std::to_string(length >= 80 ? 0 : (79 - length) / 2);
}

void Printer(const std::string& dir, size_t megabytes) {
  const std::string file = dir + "/PRINT.TXT";
  MakeFile(file, megabytes);
  const std::string capture = dir + "/LPT1.PRN", out = dir + "/tool.out";
  const std::string margin = MarginOf(file);
  setenv("LC_ALL", "C", 1);
  Command({"cat", file}, "/dev/null");
  const std::vector<Cost> m = MediansTakingTurns({
      [&] { return Command({"cat", file}, "/dev/null"); },
      [&] { return Command({"sed", "s/^./" + std::string(std::stoul(margin), ' ') + "&/", file}, out); },
      [&] { return Command({"pr", "-o", margin, file}, out); },
      [&] {
        std::filesystem::remove(capture);
        return InChild([&] {
          setenv("HOME", dir.c_str(), 1);  // the printer is ~/LPT1.PRN
          pc::headless::QueueEachKey({pc::keys::CharKey('Y')});
          pc::headless::Setup setup;
          setup.hostCwd = dir;
          pc::headless::Run([] { PrintTextFile("PRINT.TXT"); }, setup);
        });
      },
  });
  const Cost &once = m[0], &sed = m[1], &pr = m[2], &print = m[3];
  std::printf("File printer, %zu MB to a file, margin %s (median of runs, the sides taking turns; factor: time / one "
              "read)\n", megabytes,
              margin.c_str());
  Report("read the file once (cat)", once, once.seconds);
  Report("sed adding the margin", sed, once.seconds);
  Report("pr -o margin (pages, headers)", pr, once.seconds);
  Report("file printer: both passes, footers", print, once.seconds);
  std::printf("  printer / sed = %.2f   printer / pr = %.2f\n", print.seconds / sed.seconds, print.seconds / pr.seconds);
  std::filesystem::remove(capture);
  std::filesystem::remove(out);
}

size_t Megabytes(const char* name, size_t fallback) {
  const char* v = std::getenv(name);
  return v ? std::strtoul(v, nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = bench::MakeWorkFolder("documents_bench", argc > 1 ? argv[1] : nullptr);
  if (dir.empty()) return 1;
  Pager(dir, Megabytes("PAGER_MB", 1024));
  std::filesystem::remove(dir + "/PAGER.TXT");
  Printer(dir, Megabytes("PRINT_MB", 100));
  bench::RemoveWorkFolder();
  return 0;
}
