// Child programs: started directly with their arguments, never through a
// shell, in the current DOS directory.
#include <cerrno>
#include <csignal>
#include <ctime>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/machine.h"

extern char** environ;

namespace pc {

using detail::M;

namespace {

std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    const size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
    if (i > start) args.emplace_back(tail.substr(start, i - start));
  }
  return args;
}

int SpawnError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case EACCES:
    case EPERM: return kAccessDenied;
    case ENOEXEC: return 11;  // invalid format
    default: return kNotEnoughMemory;
  }
}

constexpr int kChildLookMs = 100;        // the child is looked at this often besides its SIGCHLD
constexpr int kChildStopGraceMs = 2000;  // a child asked to stop gets this long before it is killed

// Waits for the child. A break meanwhile (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// held back in `breaks` and taken here) stops the child first: it is asked to end
// and killed when it does not; no child outlives the program. True when the
// wait was broken off.
bool AwaitChild(pid_t pid, const sigset_t& breaks, int* status) {
  sigset_t wanted = breaks;
  sigaddset(&wanted, SIGCHLD);
  const timespec look{0, kChildLookMs * 1000000L};
  for (;;) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return false;
    const int sig = sigtimedwait(&wanted, nullptr, &look);
    if (sig > 0 && sig != SIGCHLD) break;
  }
  kill(pid, SIGTERM);
  for (int waited = 0; waited < kChildStopGraceMs; waited += kChildLookMs) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    sigtimedwait(&wanted, nullptr, &look);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace

void detail::InitChildAttributes(posix_spawnattr_t* attr) {
  posix_spawnattr_init(attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(attr, &all);
  posix_spawnattr_setsigmask(attr, &none);
  posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

ChildResult RunChild(std::string_view program, std::string_view commandTail) {
  detail::CheckBreak();
  ChildResult result;
  std::string host;
  if (HostPath(program, &host) != kOk) {
    result.startError = kFileNotFound;
    return result;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    result.startError = kFileNotFound;
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.startError = kAccessDenied;
    return result;
  }
  std::string cwd;
  std::string dir;
  GetDir(0, &dir);
  HostPath(dir, &cwd);

  std::vector<std::string> args = SplitTail(commandTail);
  std::vector<char*> argv;
  argv.push_back(host.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attr;
  detail::InitChildAttributes(&attr);

  M().backend->BeforeChild();
  // A break while the child runs is held back and taken by the wait; the
  // child itself starts with no signal held. The child has the terminal in
  // its own modes, so its quit key (Ctrl-\) comes as SIGQUIT: a break too.
  sigset_t breaks, oldMask;
  sigemptyset(&breaks);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&breaks, sig);
  sigprocmask(SIG_BLOCK, &breaks, &oldMask);
  sigdelset(&breaks, SIGCHLD);
  pid_t pid = 0;
  bool broken = false;
  const int err = posix_spawn(&pid, host.c_str(), &actions, &attr, argv.data(), environ);
  if (err != 0) {
    result.startError = SpawnError(err);
  } else {
    int status = 0;
    detail::runningChild = pid;
    broken = AwaitChild(pid, breaks, &status);
    detail::runningChild = 0;
    if (!broken && WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
      result.normal = true;
    }
  }
  M().backend->AfterChild();
  // A quit key pressed as the child ended is a break too, not the end of
  // the program; any other break that came then reaches the program's
  // handlers now.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGQUIT);
  const timespec now{0, 0};
  if (sigtimedwait(&quit, nullptr, &now) == SIGQUIT) broken = true;
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (broken) detail::breakPending = true;
  detail::CheckBreak();
  return result;
}

}  // namespace pc
