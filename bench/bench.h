// What the benchmarks share: a work folder of their own, clocks, medians.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct WorkFolderState {
  char path[4096] = {};  // empty: none made yet
};
inline WorkFolderState gWorkFolder;

// SIGINT, SIGTERM, SIGHUP: the folder goes with the run. Only calls that are
// safe in a handler: rm is started directly and waited for.
inline void RemoveWorkFolderOnSignal(int signal) {
  if (gWorkFolder.path[0] != 0) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/rm", "rm", "-rf", "--", gWorkFolder.path, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  _exit(128 + signal);
}

// A fresh folder of the benchmark's own, made by mkdtemp under `parent`
// (else $TMPDIR, else /tmp) and removed by RemoveWorkFolder or a signal.
// "" after one line on standard error when it cannot be made.
inline std::string MakeWorkFolder(const char* program, const char* parent = nullptr) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = parent && *parent ? parent : (tmp && *tmp ? tmp : "/tmp");
  const std::string pattern = base + "/" + program + "-XXXXXX";
  if (pattern.size() >= sizeof gWorkFolder.path) {
    std::fprintf(stderr, "%s: %s: name too long\n", program, base.c_str());
    return "";
  }
  std::memcpy(gWorkFolder.path, pattern.c_str(), pattern.size() + 1);
  if (mkdtemp(gWorkFolder.path) == nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", program, base.c_str(), std::strerror(errno));
    gWorkFolder.path[0] = 0;
    return "";
  }
  struct sigaction action {};
  action.sa_handler = RemoveWorkFolderOnSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  return gWorkFolder.path;
}

inline void RemoveWorkFolder() {
  if (gWorkFolder.path[0] == 0) return;
  std::error_code ec;
  std::filesystem::remove_all(gWorkFolder.path, ec);
  gWorkFolder.path[0] = 0;
}

inline double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

inline double CpuOf(const rusage& u) {
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// RUNS from the environment, at least 1.
inline int Runs(int fallback) {
  const char* v = std::getenv("RUNS");
  return v ? std::max(1, std::atoi(v)) : fallback;
}

}  // namespace bench
