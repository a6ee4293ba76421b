// The pager and the file printer on big files, side by side with what a
// user would otherwise use and with the cost of reading the file once.
//
//   documents_bench [folder]       (default: $TMPDIR or /tmp)
//
// Sizes: PAGER_MB (default 1024) and PRINT_MB (default 100) in the
// environment. Every figure is the best of three runs on a warm cache.
#include <fcntl.h>
#include <pty.h>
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

// A command with its output to `out`, started directly.
Cost Command(std::vector<std::string> args, const std::string& out) {
  return InChild([&] {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  });
}

// less +G in a terminal of its own: it goes to the end, then reads q.
Cost LessToEnd(const std::string& file) {
  const double start = Now();
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    setenv("LESS", "", 1);
    execlp("less", "less", "+G", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  [[maybe_unused]] ssize_t w = write(master, "q", 1);
  char buf[4096];
  while (read(master, buf, sizeof buf) > 0) {
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  close(master);
  return {Now() - start, CpuOf(u), u.ru_maxrss};
}

Cost Best(const std::function<Cost()>& run) {
  Cost best;
  for (int i = 0; i < 3; ++i) {
    const Cost c = run();
    if (i == 0 || c.seconds < best.seconds) best = c;
  }
  return best;
}

void MakeFile(const std::string& path, size_t megabytes) {
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) / (1 << 20) == megabytes) return;
  FILE* f = std::fopen(path.c_str(), "wb");
  char line[64];
  size_t written = 0;
  for (long i = 1; written + 64 < megabytes << 20; ++i) {
    const int n = std::snprintf(line, sizeof line, "%08ld  regular pay  40.00 hrs  %7.2f\r\n", i, (i % 90000) / 100.0);
    std::fwrite(line, 1, n, f);
    written += static_cast<size_t>(n);
  }
  std::fclose(f);
}

void Report(const char* what, const Cost& c, double floor) {
  std::printf("  %-34s %7.3f s  cpu %7.3f s  peak %7.1f MB  %5.2fx\n", what, c.seconds, c.cpu, c.maxRssKb / 1024.0,
              c.seconds / floor);
}

void Pager(const std::string& dir, size_t megabytes) {
  const std::string file = dir + "/PAGER.TXT";
  MakeFile(file, megabytes);
  Command({"cat", file}, "/dev/null");  // warm the cache
  const Cost once = Best([&] { return Command({"cat", file}, "/dev/null"); });
  const Cost wc = Best([&] { return Command({"wc", "-l", file}, "/dev/null"); });
  const Cost end = Best([&] {
    return InChild([&] {
      pc::headless::QueueEachKey({pc::keys::kEnd, pc::keys::kEsc});
      pc::headless::Setup setup;
      setup.hostCwd = dir;
      pc::headless::Run([] { ShowTextFile("PAGER.TXT"); }, setup);
    });
  });
  const Cost less = Best([&] { return LessToEnd(file); });
  std::printf("Pager, last-page key on %zu MB of short lines (factor: time / one read of the file)\n", megabytes);
  Report("read the file once (cat)", once, once.seconds);
  Report("wc -l", wc, once.seconds);
  Report("pager: End, then Esc", end, once.seconds);
  Report("less +G (seeks, reads nothing)", less, once.seconds);
  std::printf("  pager / wc -l = %.2f\n\n", end.seconds / wc.seconds);
}

void Printer(const std::string& dir, size_t megabytes) {
  const std::string file = dir + "/PRINT.TXT";
  MakeFile(file, megabytes);
  const std::string capture = dir + "/LPT1.PRN";
  Command({"cat", file}, "/dev/null");
  const Cost once = Best([&] { return Command({"cat", file}, "/dev/null"); });
  const Cost pr = Best([&] { return Command({"pr", file}, dir + "/pr.out"); });
  const Cost print = Best([&] {
    std::filesystem::remove(capture);
    return InChild([&] {
      setenv("HOME", dir.c_str(), 1);  // the printer is ~/LPT1.PRN
      pc::headless::QueueEachKey({pc::keys::CharKey('Y')});
      pc::headless::Setup setup;
      setup.hostCwd = dir;
      pc::headless::Run([] { PrintTextFile("PRINT.TXT"); }, setup);
    });
  });
  std::printf("File printer, both passes of %zu MB to a capture file (factor: time / one read)\n", megabytes);
  Report("read the file once (cat)", once, once.seconds);
  Report("pr, to a file", pr, once.seconds);
  Report("file printer, to LPT1.PRN", print, once.seconds);
  std::printf("  printer / pr = %.2f\n", print.seconds / pr.seconds);
  std::filesystem::remove(capture);
  std::filesystem::remove(dir + "/pr.out");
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
