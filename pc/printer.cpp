// The first parallel printer: the lpt1 entry of the drive map, written in
// raw bytes and appended, or a program that takes each printout on its
// standard input.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/keys.h"
#include "pc/machine.h"

extern char** environ;

namespace pc {

using detail::M;

namespace {

constexpr size_t kPrinterBuffer = 1 << 16;
constexpr int kPrinterWaitMs = 100;  // the screen and keyboard are looked at this often
constexpr int kChildWaitMs = 10;
constexpr int kWritesPerClockCheck = 64;
constexpr int kReapGraceMs = 1000;
constexpr size_t kProcStatMax = 512;  // enough of /proc/PID/stat for its first five fields

// An entry that is a program: an executable regular file that starts as a
// script or an ELF binary does. A capture file on a file system that marks
// every file executable stays a file.
bool IsPrinterProgram(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  const ssize_t n = read(fd, magic, sizeof magic);
  close(fd);
  return (n >= 2 && magic[0] == '#' && magic[1] == '!') ||
         (n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F');
}

// Starts the lpt1 program with a pipe on its standard input (no shell); its
// own output goes nowhere, and in a session of its own it has no terminal
// (no /dev/tty) to write on, so the screen stays whole. The write end of
// the pipe, or -1.
int StartPrinterProgram(const std::string& path) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Nor a descriptor of the terminal the program itself was handed.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  detail::InitChildAttributes(&attr);
  short flags = 0;
  posix_spawnattr_getflags(&attr, &flags);
  posix_spawnattr_setflags(&attr, static_cast<short>(flags | POSIX_SPAWN_SETSID));
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const int err = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    return -1;
  }
  M().printerChild = pid;
  return fds[1];
}

// The child has ended; it is left to be reaped.
bool Ended(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    if (errno != EINTR) return true;
  return info.si_pid == pid;
}

// Some process of process group `group` still runs (a zombie has ended).
// Without /proc every process counts as running.
bool GroupRunning(pid_t group) {
  DIR* proc = opendir("/proc");
  if (!proc) return true;
  bool running = false;
  while (const dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + e->d_name + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char line[kProcStatMax];
    const ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    if (n <= 0) continue;
    line[n] = 0;
    // pid (name) state ppid pgrp ...: the name may hold blanks and brackets.
    const char* rest = std::strrchr(line, ')');
    char state = 0;
    int ppid = 0, pgrp = 0;
    if (rest && std::sscanf(rest + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 && pgrp == group && state != 'Z') {
      running = true;
      break;
    }
  }
  closedir(proc);
  return running;
}

bool AwaitPrinter(int fd, int ms);

// A printout to a file, device or FIFO holds the entry locked to its end,
// so that printouts of several programs never mix; one that finds the entry
// locked waits as for a busy printer. Where the file system has no locks
// the printout goes unlocked. False when the wait was given up.
bool LockPrinter(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (!AwaitPrinter(-1, kPrinterWaitMs)) return false;
  }
}

bool OpenPrinter() {
  auto& m = M();
  if (m.printerFd >= 0) return true;
  if (IsPrinterProgram(m.printerPath)) {
    // One printout is one run of the program: nothing to lock.
    m.printerFd = StartPrinterProgram(m.printerPath);
  } else {
    // Non-blocking open: a FIFO nobody reads is a printer that is off line.
    m.printerFd = open(m.printerPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // Open while it waits for the lock, so that a break closes it.
    if (m.printerFd >= 0 && !LockPrinter(m.printerFd)) return false;
  }
  if (m.printerFd < 0) return false;
  // Writes stay non-blocking: a printer that does not take bytes is waited
  // for with the keyboard and the signals watched.
  fcntl(m.printerFd, F_SETFL, fcntl(m.printerFd, F_GETFL) | O_NONBLOCK);
  return true;
}

// One wait on the printer (fd < 0: on the printer program's end, or for the
// entry's lock) with the screen shown and the keyboard watched. A break ends
// the program with 255; while the program is already ending it gives the
// printout up instead (false). True: try again.
bool AwaitPrinter(int fd, int ms) {
  auto& m = M();
  m.backend->Present();
  m.backend->WaitWritable(fd, ms);
  detail::TakeCtrlC();
  if (m.backend->HungUp()) detail::breakPending = true;
  if (detail::breakPending) {
    detail::AbandonPrintout();
    if (!m.terminating) detail::CheckBreak();
    detail::breakPending = false;
    return false;
  }
  return true;
}

// Waits for the printer program to end: true when it ended well.
bool AwaitPrinterProgram() {
  auto& m = M();
  while (m.printerChild > 0) {
    int status = 0;
    const pid_t done = waitpid(m.printerChild, &status, WNOHANG);
    if (done == m.printerChild || (done < 0 && errno != EINTR)) {
      m.printerChild = -1;
      return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (done == 0 && !AwaitPrinter(-1, kChildWaitMs)) return false;
  }
  return true;
}

}  // namespace

// Ctrl-C typed at the keyboard is a break, as DOS checks for it at its file
// and printer calls: it is taken out of the type-ahead buffer.
void detail::TakeCtrlC() {
  auto& keys = M().keys;
  for (auto it = keys.begin(); it != keys.end();) {
    if (pc::keys::CharOf(*it) == ascii::CtrlChar('C')) {
      it = keys.erase(it);
      detail::breakPending = true;
    } else {
      ++it;
    }
  }
}

void detail::LookForBreak() {
  M().backend->PollKeys();
  TakeCtrlC();
  CheckBreak();
}

void detail::AbandonPrintout() {
  auto& m = M();
  m.printerBuffer.clear();
  m.printerFailed = false;
  if (m.printerFd >= 0) {
    close(m.printerFd);
    if (m.backend) m.backend->Repaint();
  }
  m.printerFd = -1;
}

// The printer program of a printout that was given up has its end of file;
// if it does not end by itself soon it is stopped, with what it started:
// its session's process group (its number is the program's) is asked to
// end and then killed. The program is reaped last, so that the group's
// number stays its own meanwhile.
void detail::ReapPrinterProgram() {
  auto& m = M();
  if (m.printerChild <= 0) return;
  const pid_t pid = m.printerChild;
  m.printerChild = -1;
  const auto reap = [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  for (int waited = 0; waited < kReapGraceMs; waited += kChildWaitMs) {
    if (Ended(pid)) return reap();
    usleep(kChildWaitMs * 1000);
  }
  for (const int sig : {SIGTERM, SIGKILL}) {
    kill(-pid, sig);
    for (int waited = 0; waited < kReapGraceMs && GroupRunning(pid); waited += kChildWaitMs)
      usleep(kChildWaitMs * 1000);
    if (!GroupRunning(pid)) break;
  }
  reap();
}

int PrinterFlush() {
  auto& m = M();
  if (m.printerFailed) {
    m.printerFailed = false;
    m.printerBuffer.clear();
    return kDeviceWriteFault;
  }
  if (m.printerBuffer.empty()) return kOk;
  detail::Working();
  std::string& buf = m.printerBuffer;
  size_t done = 0;
  int result = kOk;
  if (!OpenPrinter()) {
    result = kDeviceWriteFault;
  } else {
    while (done < buf.size()) {
      const ssize_t n = m.backend->DiskWrite(m.printerFd, buf.data() + done, buf.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!AwaitPrinter(m.printerFd, kPrinterWaitMs)) return kDeviceWriteFault;
        continue;
      }
      // Off line, paper out, disk full or over the file-size limit.
      result = kDeviceWriteFault;
      break;
    }
  }
  // What the printer did not take is lost, as paper in a printer switched off.
  buf.clear();
  return result;
}

int PrinterClose() {
  auto& m = M();
  if (m.printerFd < 0 && m.printerBuffer.empty() && !m.printerFailed) {
    // Nothing is open: a printer program still running belongs to a printout
    // given up at a break, and is not waited for without end.
    detail::ReapPrinterProgram();
    return kOk;
  }
  int result = PrinterFlush();
  if (m.printerFd >= 0 && close(m.printerFd) != 0) result = kDeviceWriteFault;
  m.printerFd = -1;
  if (m.printerChild > 0 && !AwaitPrinterProgram()) result = kDeviceWriteFault;
  m.backend->Repaint();
  return result;
}

void detail::FlushPrinterBeforeWait() {
  // A failure found here is reported by the next printer operation.
  if (PrinterFlush() != kOk) M().printerFailed = true;
}

int PrinterWrite(std::string_view bytes) {
  auto& m = M();
  detail::CheckBreak();
  if (++m.printerCalls >= kWritesPerClockCheck) {
    m.printerCalls = 0;
    // With the screen, the keyboard is looked at for Ctrl-C.
    if (detail::Working()) detail::LookForBreak();
  }
  if (m.printerFailed) return PrinterFlush();
  if (m.printerFd < 0 && !OpenPrinter()) return kDeviceWriteFault;
  m.printerBuffer.append(bytes);
  if (m.printerBuffer.size() >= kPrinterBuffer) return PrinterFlush();
  return kOk;
}

}  // namespace pc
