// Where a tool's output goes. Only a regular file (or a new name) is
// replaced, and only by a whole file: a FIFO, a printer device or /dev/null
// named as the output is written as it stands and stays what it is.
#include "tools/output/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace output {

namespace {

// The signals that end a process by default (bar SIGPIPE and SIGXFSZ,
// ignored below, and the crashes): each removes the temporary files first.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR, SIGSTKFLT};
constexpr size_t kWriteBlock = 1 << 16;
constexpr const char* kTemporarySuffix = ".part-XXXXXX";
constexpr const char* kCaptureItself = "is the capture itself; name another output";
constexpr int kSlots = 2;  // outputs open at once: slidec writes a .SCN and its .STX together

// The temporary files a break removes before the signal ends the program.
char gTemporary[kSlots][PATH_MAX + 16] = {};

void OnBreak(int sig) {
  for (const char* name : gTemporary)
    if (name[0] != '\0') unlink(name);
  signal(sig, SIG_DFL);
  raise(sig);
}

// The real-time signals end a process too.
void EndingSignals(sigset_t* set) {
  sigemptyset(set);
  for (const int sig : kEndingSignals) sigaddset(set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(set, sig);
}

// A signal that came ignored stays so: under nohup a hang-up leaves the
// tool at its work.
void CatchEndingSignals() {
  sigset_t set;
  EndingSignals(&set);
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    if (sigismember(&set, sig) != 1 || sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

void ReleaseSlot(Output& out) {
  if (out.slot >= 0) gTemporary[out.slot][0] = '\0';
  out.slot = -1;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Reading a device and writing it is no harm; a file or a FIFO read and
// written at once destroys the input or feeds on itself.
bool IsAnInput(const struct stat& output, const std::vector<struct stat>& inputs) {
  if (S_ISCHR(output.st_mode)) return false;
  for (const struct stat& input : inputs)
    if (SameFile(output, input)) return true;
  return false;
}

bool Refuse(const Output& out, const std::string& why, std::string* message) {
  *message = out.shown + ": " + why;
  return false;
}

// A FIFO or a character device, opened without waiting: a FIFO nobody reads
// is refused at once rather than waited on for ever.
bool OpenStream(Output& out, const std::string& name, bool fifo, const std::vector<struct stat>& inputs,
                const std::string& itself, std::string* why) {
  const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO && fifo) return Refuse(out, "no program is reading this FIFO", why);
  if (fd < 0) return Refuse(out, std::strerror(errno), why);
  struct stat st {};
  const bool terminal = isatty(fd);
  if (fstat(fd, &st) != 0 || IsAnInput(st, inputs) || terminal) {
    close(fd);
    return Refuse(out, terminal ? "is a terminal; name a file or a pipe" : itself, why);
  }
  // The reader is there: from now on the PDF waits for it as a pipe does.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.fd = fd;
  return true;
}

// A regular file: the PDF is made under a name that is free beside it, so
// neither the old file nor a file of the user's is ever half overwritten.
bool OpenFile(Output& out, const std::string& target, mode_t mode, std::string* why) {
  std::string name = target + kTemporarySuffix;
  if (name.size() >= sizeof gTemporary[0]) return Refuse(out, std::strerror(ENAMETOOLONG), why);
  sigset_t breaks, old;
  EndingSignals(&breaks);
  sigprocmask(SIG_BLOCK, &breaks, &old);
  int slot = 0;
  while (slot < kSlots && gTemporary[slot][0] != '\0') ++slot;
  const int fd = slot < kSlots ? mkostemp(name.data(), O_CLOEXEC) : -1;
  const int err = slot < kSlots ? errno : EMFILE;
  if (fd >= 0) std::memcpy(gTemporary[slot], name.c_str(), name.size() + 1);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) return Refuse(out, std::strerror(err), why);
  out.slot = slot;
  fchmod(fd, mode);
  out.fd = fd;
  out.target = target;
  out.temporary = name;
  out.mode = mode;
  return true;
}

// Writes what is pending, or records the error.
bool Flush(Output& out) {
  const unsigned char* data = out.pending.data();
  size_t size = out.pending.size();
  while (size > 0 && out.error == 0) {
    const ssize_t n = write(out.fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.error = n < 0 ? errno : EIO;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  out.pending.clear();
  return out.error == 0;
}

}  // namespace

bool OpenOutput(Output& out, const std::string& name, const struct stat& capture, std::string* why) {
  return OpenOutput(out, name, std::vector<struct stat>{capture}, kCaptureItself, why);
}

bool OpenOutput(Output& out, const std::string& name, const std::vector<struct stat>& inputs,
                const std::string& itself, std::string* why) {
  signal(SIGPIPE, SIG_IGN);  // a reader that goes away is a write error, told in one line
  signal(SIGXFSZ, SIG_IGN);  // and so is the file-size limit
  CatchEndingSignals();

  if (name == "-") {
    out.shown = "standard output";
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) != 0) return Refuse(out, std::strerror(errno), why);
    if (IsAnInput(st, inputs)) return Refuse(out, itself, why);
    if (isatty(STDOUT_FILENO)) return Refuse(out, "is a terminal; name a file or a pipe", why);
    out.fd = STDOUT_FILENO;
    return true;
  }
  out.shown = name;
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return Refuse(out, std::strerror(errno), why);
    const mode_t mask = umask(0);
    umask(mask);
    return OpenFile(out, name, 0666 & ~mask, why);
  }
  if (IsAnInput(st, inputs)) return Refuse(out, itself, why);
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
    return OpenStream(out, name, S_ISFIFO(st.st_mode), inputs, itself, why);
  if (S_ISDIR(st.st_mode)) return Refuse(out, "is a directory", why);
  if (!S_ISREG(st.st_mode)) return Refuse(out, "is not a file, a FIFO or a character device", why);
  if (access(name.c_str(), W_OK) != 0) return Refuse(out, std::strerror(errno), why);
  // A link to a file stays a link: the file it names is the one replaced.
  char* real = realpath(name.c_str(), nullptr);
  if (!real) return Refuse(out, std::strerror(errno), why);
  const std::string target = real;
  std::free(real);
  return OpenFile(out, target, st.st_mode & 0777, why);
}

bool WriteOutput(Output& out, const unsigned char* data, size_t size) {
  if (out.error != 0) return false;
  out.pending.insert(out.pending.end(), data, data + size);
  return out.pending.size() < kWriteBlock || Flush(out);
}

bool FinishOutput(Output& out, std::string* why) {
  Flush(out);
  if (out.temporary.empty()) {
    if (out.fd != STDOUT_FILENO && close(out.fd) != 0 && out.error == 0) out.error = errno;
    out.fd = -1;
    if (out.error == 0) return true;
    *why = out.shown + ": " + std::strerror(out.error);
    return false;
  }
  // Written out to the disk before it takes the old file's place.
  if (out.error == 0 && fsync(out.fd) != 0 && errno != EINVAL) out.error = errno;
  if (close(out.fd) != 0 && out.error == 0) out.error = errno;
  out.fd = -1;
  if (out.error == 0 && rename(out.temporary.c_str(), out.target.c_str()) != 0) out.error = errno;
  if (out.error == 0) {
    ReleaseSlot(out);
    return true;
  }
  *why = out.shown + ": " + std::strerror(out.error);
  AbandonOutput(out);
  return false;
}

void AbandonOutput(Output& out) {
  if (out.fd >= 0 && out.fd != STDOUT_FILENO) close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  ReleaseSlot(out);
}

}  // namespace output
