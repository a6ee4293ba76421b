// The pager and the file printer on big files, side by side with what a
// user would otherwise use and with the cost of reading the file once.
//
//   documents_bench [folder]       (default: $TMPDIR or /tmp)
//
// Sizes: PAGER_MB (default 1024) and PRINT_MB (default 100) in the
// environment; RUNS (default 5) runs of each. Every figure is the median of
// its runs on a warm cache; old output is removed before a run's clock
// starts.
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

namespace {

struct Cost {
  double seconds = 0, cpu = 0;
  long maxRssKb = 0;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

double CpuOf(const rusage& u) {
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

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
  while (shown == 0) {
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

Cost Median(const std::function<Cost()>& run) {
  static const int runs = [] {
    const char* v = std::getenv("RUNS");
    return v ? std::max(1, std::atoi(v)) : 5;
  }();
  std::vector<Cost> all;
  for (int i = 0; i < runs; ++i) all.push_back(run());
  std::sort(all.begin(), all.end(), [](const Cost& a, const Cost& b) { return a.seconds < b.seconds; });
  Cost m = all[all.size() / 2];
  for (const Cost& c : all) m.maxRssKb = std::max(m.maxRssKb, c.maxRssKb);
  return m;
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
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) == lines * lineBytes) return last;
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
  const Cost once = Median([&] { return Command({"cat", file}, "/dev/null"); });
  const Cost wc = Median([&] { return Command({"wc", "-l", file}, "/dev/null"); });
  const Cost end = Median([&] {
    return InChild([&] {
      pc::headless::QueueEachKey({pc::keys::kEnd, pc::keys::kEsc});
      pc::headless::Setup setup;
      setup.hostCwd = dir;
      pc::headless::Run([] { ShowTextFile("PAGER.TXT"); }, setup);
    });
  });
  const Cost less = Median([&] { return LessToLastPage(file, last); });
  std::printf("Pager, last page of %zu MB of short lines (median of runs; factor: time / one read of the file)\n",
              megabytes);
  Report("read the file once (cat)", once, once.seconds);
  Report("wc -l", wc, once.seconds);
  Report("pager: End, then Esc", end, once.seconds);
  Report("less -n +G, to its last page on screen", less, once.seconds);
  std::printf("  pager / wc -l = %.2f\n\n", end.seconds / wc.seconds);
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
  const Cost once = Median([&] { return Command({"cat", file}, "/dev/null"); });
  const Cost sed = Median([&] {
    return Command({"sed", "s/^./" + std::string(std::stoul(margin), ' ') + "&/", file}, out);
  });
  const Cost pr = Median([&] { return Command({"pr", "-o", margin, file}, out); });
  const Cost print = Median([&] {
    std::filesystem::remove(capture);
    return InChild([&] {
      setenv("HOME", dir.c_str(), 1);  // the printer is ~/LPT1.PRN
      pc::headless::QueueEachKey({pc::keys::CharKey('Y')});
      pc::headless::Setup setup;
      setup.hostCwd = dir;
      pc::headless::Run([] { PrintTextFile("PRINT.TXT"); }, setup);
    });
  });
  std::printf("File printer, %zu MB to a file, margin %s (median of runs; factor: time / one read)\n", megabytes,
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
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(argc > 1 ? argv[1] : (tmp ? tmp : "/tmp")) + "/kelvue-bench";
  std::filesystem::create_directories(dir);
  Pager(dir, Megabytes("PAGER_MB", 1024));
  Printer(dir, Megabytes("PRINT_MB", 100));
  return 0;
}
