// kelshow beside KELSHOW: how much later the slide show starts when the
// command finds it. Each run starts the program on a fresh 80 x 25 terminal
// (a pty) and times it until the first page of the introduction has been
// drawn; then the program is ended. kelshow runs from an empty folder with a home that has no
// installed slide show, so it does all its work: the current folder and
// C:\KELVUE looked at, the folder of links to the packaged slide show
// brought up to date, KELSHOW started in it. KELSHOW runs directly in that
// same folder. The figure is the median of the runs, the two taking turns.
//
//   launch_bench [prefix]
//
// Prefix: an installed kit (cmake --install); by default the build is
// installed first into a folder of the run's own, removed at the end with
// everything the runs wrote. RUNS (default 31) in the environment.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 80, kRows = 25;
constexpr int kFrameTimeoutMs = 10000;
constexpr size_t kFrameMax = 1 << 20;
// The foot of the first introduction page: its frame is on the terminal.
constexpr const char* kFirstFrameText = " ANY KEY TO CONTINUE";
constexpr int kEndTimeoutMs = 2000;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool Run(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds from starting `program` in `dir` to its first frame on the
// terminal; -1 when none comes.
double TimeToFirstFrame(const std::string& program, const fs::path& dir, const fs::path& home) {
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  int master = -1;
  const double start = NowMs();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("XDG_DATA_HOME");
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  pollfd p{master, POLLIN, 0};
  double took = -1;
  std::string seen;
  char sink[4096];
  while (took < 0 && seen.size() < kFrameMax && NowMs() - start < kFrameTimeoutMs &&
         poll(&p, 1, kFrameTimeoutMs) == 1) {
    const ssize_t n = read(master, sink, sizeof sink);
    if (n <= 0) break;
    seen.append(sink, static_cast<size_t>(n));
    if (seen.find(kFirstFrameText) != std::string::npos) took = NowMs() - start;
  }
  kill(pid, SIGTERM);
  // The program gives the terminal back as it ends: read until it has gone,
  // or kill it when it will not.
  while (poll(&p, 1, kEndTimeoutMs) == 1 && read(master, sink, sizeof sink) > 0) {
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return took;
}

int Measure(const fs::path& work, int argc, char** argv) {
  const int runs = bench::Runs(31);
  std::error_code ec;
  if (!fs::create_directories(work / "home", ec) || !fs::create_directories(work / "empty", ec)) {
    std::fprintf(stderr, "launch_bench: cannot make %s: %s\n", work.c_str(), ec.message().c_str());
    return 1;
  }
  fs::path prefix = argc > 1 ? fs::path(argv[1]) : work / "prefix";
  if (argc <= 1 && !Run({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.string()})) {
    std::fprintf(stderr, "launch_bench: cmake --install %s failed\n", BUILD_DIR);
    return 1;
  }
  prefix = fs::absolute(prefix, ec);
  const std::string kelshow = (prefix / "bin/kelshow").string();
  const std::string direct = (prefix / "libexec/velnora-kit/KELSHOW").string();
  const fs::path mine = work / "home/.local/share/velnora-kit/user/KELVUE";

  // The first run makes the folder of links, which KELSHOW then runs in.
  if (TimeToFirstFrame(kelshow, work / "empty", work / "home") < 0 || !fs::exists(mine, ec)) {
    std::fprintf(stderr, "launch_bench: kelshow did not start the slide show\n");
    return 1;
  }
  std::vector<double> viaCommand, directly;
  for (int i = 0; i < runs; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool command = (i + turn) % 2 == 0;
      const double ms = command ? TimeToFirstFrame(kelshow, work / "empty", work / "home")
                                : TimeToFirstFrame(direct, mine, work / "home");
      if (ms < 0) {
        std::fprintf(stderr, "launch_bench: the first page never came\n");
        return 1;
      }
      (command ? viaCommand : directly).push_back(ms);
    }
  }
  const double a = bench::Median(viaCommand), b = bench::Median(directly);
  std::printf("first page of the slide show drawn, median of %d runs\n", runs);
  std::printf("  kelshow from an empty folder   %7.2f ms\n", a);
  std::printf("  KELSHOW in its folder          %7.2f ms\n", b);
  std::printf("  kelshow later by               %7.2f ms (limit 10 ms)\n", a - b);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = bench::MakeWorkFolder("launch_bench");
  if (work.empty()) return 1;
  const int status = Measure(work, argc, argv);
  bench::RemoveWorkFolder();
  return status;
}
