// Child programs: started directly with their arguments, never through a
// shell, in the current DOS directory.
#include <cerrno>
#include <csignal>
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

}  // namespace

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
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  M().backend->BeforeChild();
  // While the child runs, Ctrl-C at the terminal is the child's business.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, host.c_str(), &actions, &attr, argv.data(), environ);
  if (err != 0) {
    result.startError = SpawnError(err);
  } else {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
      result.normal = true;
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  M().backend->AfterChild();
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace pc
