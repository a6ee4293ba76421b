// The temporary files of the unzip tool: how they are named, and when one a
// killed run left behind may go.
#include "tools/pkunzip/temporaries.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkunzip {

namespace {

constexpr std::string_view kTempPrefix = ".pkunzip-";  // then the pid, "-" and a serial
constexpr size_t kMostPidDigits = 10;

// A decimal number without leading zeros that fits a pid.
bool PidDigits(std::string_view s, pid_t* pid) {
  if (s.empty() || s.size() > kMostPidDigits || s[0] == '0') return false;
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<pid_t>::max()) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

// Whether `name` is one of our temporary names, ".pkunzip-PID-N", and whose.
bool TemporaryName(std::string_view name, pid_t* pid) {
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return false;
  name.remove_prefix(kTempPrefix.size());
  const size_t dash = name.find('-');
  pid_t serial = 0;
  return dash != std::string_view::npos && PidDigits(name.substr(0, dash), pid) &&
         PidDigits(name.substr(dash + 1), &serial);
}

}  // namespace

std::string TemporaryNameFor(pid_t pid, unsigned serial) {
  return std::string(kTempPrefix) + std::to_string(pid) + "-" + std::to_string(serial);
}

// Removes `name` when it is a temporary file a run that no longer exists
// left behind: a regular file of our naming that no run holds locked (a run
// of another pid namespace keeps it) and whose process is gone (a live
// process of that pid, ours or another, keeps it). The process is asked
// after the lock, so a run that has just made the file and not yet locked
// it is alive when asked.
bool RemoveIfStale(int dirFd, const std::string& name) {
  pid_t pid = 0;
  if (!TemporaryName(name, &pid) || pid == getpid()) return false;
  struct stat before;
  if (fstatat(dirFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) return false;
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened;
  const bool same = fd < 0 || (fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino);
  const bool held = fd >= 0 && flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  const bool gone = kill(pid, 0) != 0 && errno == ESRCH;
  const bool removed = same && !held && gone && unlinkat(dirFd, name.c_str(), 0) == 0;
  if (fd >= 0) close(fd);
  return removed;
}

}  // namespace pkunzip
