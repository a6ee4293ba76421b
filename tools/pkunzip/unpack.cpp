// Unpacking one archive into a directory.
//
// Every file is written under a temporary name in its directory and renamed
// when complete, so no half-written file ever stands under a real name and no
// symbolic link in the directory is ever written through. Directories on the
// way are opened one at a time without following links, so a link planted
// there (by hand, or by an earlier archive of another tool) leads nowhere.
// A run that was killed leaves its temporary file behind; the next run that
// writes into that directory removes it.
#include "tools/pkunzip/unpack.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/pkunzip/archive.h"
#include "tools/pkunzip/names.h"
#include "tools/pkunzip/temporaries.h"

namespace pkunzip {

namespace {

constexpr size_t kMostPerWrite = 16u << 20;  // larger entries go out in pieces of this
constexpr int kTempTries = 100;            // temporary names tried before giving up
constexpr mode_t kFileBits = 0666;
constexpr mode_t kExecuteBits = 0111;
constexpr mode_t kDirectoryBits = 0777;
constexpr unsigned kUnixModeShift = 16;  // Unix mode in the high half of the external attributes

volatile sig_atomic_t brokenOff = 0;
volatile sig_atomic_t temporaryOpen = 0;  // a temporary file stands that a break must remove

// Outside a file's writing a break ends the run at once (a question waiting
// for its answer included); inside it, the writing loop removes the file first.
void OnBreak(int signal) {
  brokenOff = signal;
  if (temporaryOpen) return;
  static constexpr char kBrokenOff[] = "\nPKUNZIP: broken off\n";
  if (write(STDERR_FILENO, kBrokenOff, sizeof kBrokenOff - 1) < 0) {
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  std::fflush(stdout);  // keeps the message after the lines before it
  std::fputs("PKUNZIP: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

bool DiskFullError(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The name shown in lines and messages, with DOS separators.
std::string Shown(std::string_view raw) {
  std::string s = Printable(raw);
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

struct Unpacker {
  zip_t* archive = nullptr;
  std::string archiveName;
  Options options;
  int rootFd = -1;
  mode_t umaskBits = 022;
  // The directory of the last file, still open.
  std::string lastKey;
  int lastFd = -1;
  std::string lastPath;
  // Each directory's names by their capitals: DOS names ignore case, so an
  // entry replaces a file of the same name in any spelling.
  std::map<std::string, std::map<std::string, std::string>> listings;
  std::unique_ptr<char[]> buffer;
  size_t bufferSize = 0;
  Status status = kAllWritten;
  bool stop = false;
  unsigned serial = 0;
  MendedEntries mended;  // what the archive's records said where libzip was shown otherwise
};

// The status reports the worst that happened.
void Worse(Unpacker& u, Status s) { u.status = std::max(u.status, s); }

void RefuseMethod(Unpacker& u, const std::string& entry, int method) {
  Say("cannot unpack %s: unsupported compression method %d", Shown(entry).c_str(), method);
  Worse(u, kSomeNotWritten);
}

std::map<std::string, std::string>& Listing(Unpacker& u, int dirFd, const std::string& path) {
  const auto found = u.listings.find(path);
  if (found != u.listings.end()) return found->second;
  auto& list = u.listings[path];
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return list;
  }
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || RemoveIfStale(dirFd, name)) continue;
    const auto [at, fresh] = list.emplace(Upper(name), name);
    if (!fresh && name < at->second) at->second = name;
  }
  closedir(d);
  return list;
}

// The spelling `wanted` has in the directory: its own if it exists, else the
// first existing one that differs only in case, else its own (a new name).
std::string Spelling(Unpacker& u, int dirFd, const std::string& path, const std::string& wanted) {
  auto& list = Listing(u, dirFd, path);
  const auto found = list.find(Upper(wanted));
  if (found == list.end() || found->second == wanted) return wanted;
  struct stat st;
  if (fstatat(dirFd, wanted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return wanted;
  return found->second;
}

void Listed(Unpacker& u, const std::string& path, const std::string& name) {
  const auto found = u.listings.find(path);
  if (found != u.listings.end()) found->second.emplace(Upper(name), name);
}

std::string Join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

void ForgetLastDirectory(Unpacker& u) {
  if (u.lastFd >= 0 && u.lastFd != u.rootFd) close(u.lastFd);
  u.lastFd = -1;
  u.lastKey.clear();
  u.lastPath.clear();
}

// Opens (making what is missing) the directory of the first `count` parts.
// Returns its descriptor, owned by `u`, or -1 after the message.
int OpenDirectory(Unpacker& u, const EntryName& name, size_t count, const std::string& entry) {
  std::string key;
  for (size_t i = 0; i < count; ++i) key = Join(key, name.parts[i]);
  if (u.lastFd >= 0 && key == u.lastKey) return u.lastFd;
  ForgetLastDirectory(u);
  int cur = u.rootFd;
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    const std::string part = Spelling(u, cur, path, name.parts[i]);
    int next = openat(cur, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (mkdirat(cur, part.c_str(), kDirectoryBits) == 0) Listed(u, path, part);
      else if (errno != EEXIST) {
        const int err = errno;
        Say("cannot make directory %s for %s: %s", Shown(Join(path, part)).c_str(), Shown(entry).c_str(),
            std::strerror(err));
        Worse(u, DiskFullError(err) ? kDiskFull : kSomeNotWritten);
        if (DiskFullError(err)) u.stop = true;
        if (cur != u.rootFd) close(cur);
        return -1;
      }
      next = openat(cur, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      const int err = errno;
      struct stat st;
      const bool link = fstatat(cur, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      if (link) Say("refused %s: %s is a symbolic link", Shown(entry).c_str(), Shown(Join(path, part)).c_str());
      else if (err == ENOTDIR)
        Say("cannot write %s: %s is not a directory", Shown(entry).c_str(), Shown(Join(path, part)).c_str());
      else Say("cannot write %s: %s", Shown(entry).c_str(), std::strerror(err));
      Worse(u, kSomeNotWritten);
      if (cur != u.rootFd) close(cur);
      return -1;
    }
    if (cur != u.rootFd) close(cur);
    cur = next;
    path = Join(path, part);
  }
  u.lastKey = key;
  u.lastFd = cur;
  u.lastPath = path;
  return cur;
}

bool WriteAll(int fd, const char* data, size_t size, int* err) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR && !brokenOff) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Ends the program as the break asked, after the temporary file is gone.
[[noreturn]] void BreakOff(int dirFd, const std::string& temp) {
  if (!temp.empty()) unlinkat(dirFd, temp.c_str(), 0);
  Say("broken off");
  const int sig = brokenOff;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

bool AskOverwrite(const std::string& entry) {
  std::printf("%s exists. Overwrite (y/n)? ", Shown(entry).c_str());
  std::fflush(stdout);
  char reply[64];
  if (!std::fgets(reply, sizeof reply, stdin)) {
    std::putchar('\n');
    return false;
  }
  return reply[0] == 'y' || reply[0] == 'Y';
}

mode_t FileBits(Unpacker& u, zip_uint64_t index) {
  mode_t bits = kFileBits;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(u.archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
    bits |= (attributes >> kUnixModeShift) & kExecuteBits;
  return bits & ~u.umaskBits & ~static_cast<mode_t>(S_IWOTH);
}

// Where an entry's file goes: its directory (held open by the unpacker) and
// the name it takes there.
struct Target {
  int dirFd = -1;
  std::string dirPath;
  std::string name;
};

// The file being written, under its temporary name in the target's directory.
struct Temporary {
  int fd = -1;
  std::string name;
};

// What became of the data: damage in the archive, or an error writing it.
struct Outcome {
  bool damaged = false;
  std::string damage;
  int writeErr = 0;
};

bool Failed(const Outcome& out) { return out.damaged || out.writeErr != 0; }

// The entry's directory, made where missing, and the spelling its file takes
// there. False when nothing is to be written: no directory, a directory in
// the way, or an existing file the user keeps.
bool ChooseTarget(Unpacker& u, const EntryName& name, const std::string& entry, Target* t) {
  t->dirFd = OpenDirectory(u, name, name.parts.size() - 1, entry);
  if (t->dirFd < 0) return false;
  t->dirPath = u.lastPath;
  t->name = Spelling(u, t->dirFd, t->dirPath, name.parts.back());
  struct stat old;
  if (fstatat(t->dirFd, t->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) {
      Say("cannot write %s: a directory of that name is in the way", Shown(entry).c_str());
      Worse(u, kSomeNotWritten);
      return false;
    }
    if (!u.options.overwrite && !AskOverwrite(entry)) {
      Worse(u, kSomeNotWritten);
      return false;
    }
  }
  return true;
}

// The entry's data as the archive gives it; null after the message.
zip_file_t* OpenEntry(Unpacker& u, zip_uint64_t index, const std::string& entry, const zip_stat_t& st) {
  zip_file_t* zf = zip_fopen_index(u.archive, index, 0);
  if (zf) return zf;
  const int code = zip_error_code_zip(zip_get_error(u.archive));
  if (code == ZIP_ER_COMPNOTSUPP) {
    RefuseMethod(u, entry, st.comp_method);
  } else if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD) {
    Say("cannot unpack %s: %s", Shown(entry).c_str(), zip_strerror(u.archive));
    Worse(u, kSomeNotWritten);
  } else {
    Say("%s is damaged at %s: %s", u.archiveName.c_str(), Shown(entry).c_str(), zip_strerror(u.archive));
    Worse(u, kBadArchive);
  }
  return nullptr;
}

void AnnounceEntry(const Unpacker& u, const std::string& entry, const zip_stat_t& st) {
  if (!u.options.quiet)
    std::printf("%s%s\n", st.comp_method == ZIP_CM_STORE ? " Extracting: " : "  Inflating: ", Shown(entry).c_str());
}

// Creates the temporary file under a free name, with the entry's bits. From
// here until PutInPlace a break removes it before the run ends. False after
// the message.
bool CreateTemporary(Unpacker& u, const Target& t, zip_uint64_t index, const std::string& entry, Temporary* tmp) {
  temporaryOpen = 1;
  for (int tries = 0; tmp->fd < 0 && tries < kTempTries; ++tries) {
    tmp->name = TemporaryNameFor(getpid(), ++u.serial);
    const int how = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    tmp->fd = openat(t.dirFd, tmp->name.c_str(), how, FileBits(u, index));
    if (tmp->fd < 0 && errno != EEXIST) break;
  }
  // Held while the file is written: a run beside us that cannot see our pid
  // (another pid namespace) leaves the file alone. Where the file system has
  // no locks, the pid alone decides.
  if (tmp->fd >= 0) {
    flock(tmp->fd, LOCK_EX | LOCK_NB);
    return true;
  }
  const int err = errno;
  temporaryOpen = 0;
  if (brokenOff) BreakOff(t.dirFd, "");
  Say("cannot write %s: %s", Shown(entry).c_str(), DiskFullError(err) ? "disk full" : std::strerror(err));
  Worse(u, DiskFullError(err) ? kDiskFull : kSomeNotWritten);
  u.stop = DiskFullError(err);
  return false;
}

// Copies the entry's data into the temporary file. Reading on to the end lets
// the archive check the data against its CRC.
Outcome CopyData(Unpacker& u, zip_file_t* zf, const zip_stat_t& st, const Target& t, const Temporary& tmp) {
  const zip_uint64_t expected = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  const size_t want = static_cast<size_t>(std::min<zip_uint64_t>(expected + 1, kMostPerWrite));
  if (u.bufferSize < want) {
    u.buffer.reset(new char[want]);
    u.bufferSize = want;
  }
  Outcome out;
  zip_uint64_t total = 0;
  size_t filled = 0;
  for (;;) {
    if (brokenOff) {
      close(tmp.fd);
      BreakOff(t.dirFd, tmp.name);
    }
    const zip_int64_t n = zip_fread(zf, u.buffer.get() + filled, u.bufferSize - filled);
    if (n < 0) {
      out.damaged = true;
      out.damage = zip_file_strerror(zf);
      break;
    }
    filled += static_cast<size_t>(n);
    total += static_cast<zip_uint64_t>(n);
    if ((st.valid & ZIP_STAT_SIZE) && total > st.size) {
      out.damaged = true;  // more data than the entry declares: read no further
      out.damage = "wrong length";
      break;
    }
    if (n == 0 || filled == u.bufferSize) {
      if (!WriteAll(tmp.fd, u.buffer.get(), filled, &out.writeErr)) break;
      filled = 0;
    }
    if (n == 0) break;
  }
  if (brokenOff) {
    close(tmp.fd);
    BreakOff(t.dirFd, tmp.name);
  }
  if (!Failed(out) && (st.valid & ZIP_STAT_SIZE) && total != st.size) {
    out.damaged = true;
    out.damage = "wrong length";
  }
  return out;
}

// A whole file gets the entry's time and replaces the target in one rename;
// a failed one is removed. Either way the temporary file is gone.
void PutInPlace(const Target& t, const Temporary& tmp, const zip_stat_t& st, Outcome* out) {
  if (!Failed(*out) && (st.valid & ZIP_STAT_MTIME)) {
    const struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
    futimens(tmp.fd, times);
  }
  if (close(tmp.fd) != 0 && !Failed(*out)) out->writeErr = errno;
  if (!Failed(*out) && renameat(t.dirFd, tmp.name.c_str(), t.dirFd, t.name.c_str()) != 0) out->writeErr = errno;
  if (Failed(*out)) unlinkat(t.dirFd, tmp.name.c_str(), 0);
  temporaryOpen = 0;
  if (brokenOff) BreakOff(t.dirFd, "");
}

void ReportOutcome(Unpacker& u, const Target& t, const std::string& entry, const Outcome& out) {
  if (out.damaged) {
    Say("%s is damaged at %s: %s", u.archiveName.c_str(), Shown(entry).c_str(), out.damage.c_str());
    Worse(u, kBadArchive);
  } else if (DiskFullError(out.writeErr)) {
    Say("cannot write %s: disk full", Shown(entry).c_str());
    Worse(u, kDiskFull);
    u.stop = true;
  } else if (out.writeErr) {
    Say("cannot write %s: %s", Shown(entry).c_str(), std::strerror(out.writeErr));
    Worse(u, kSomeNotWritten);
  } else {
    Listed(u, t.dirPath, t.name);
  }
}

void WriteFile(Unpacker& u, zip_uint64_t index, const EntryName& name, const std::string& entry,
               const zip_stat_t& st) {
  Target target;
  if (!ChooseTarget(u, name, entry, &target)) return;
  zip_file_t* zf = OpenEntry(u, index, entry, st);
  if (!zf) return;
  AnnounceEntry(u, entry, st);
  Temporary temp;
  if (!CreateTemporary(u, target, index, entry, &temp)) {
    zip_fclose(zf);
    return;
  }
  Outcome outcome = CopyData(u, zf, st, target, temp);
  zip_fclose(zf);
  PutInPlace(target, temp, st, &outcome);
  ReportOutcome(u, target, entry, outcome);
}

void MakeDirectory(Unpacker& u, const EntryName& name, const std::string& entry) {
  if (name.parts.empty()) return;
  if (OpenDirectory(u, name, name.parts.size(), entry) >= 0 && !u.options.quiet)
    std::printf("   Creating: %s\n", Shown(entry).c_str());
}

void UnpackEntry(Unpacker& u, zip_uint64_t index) {
  const char* raw = zip_get_name(u.archive, index, ZIP_FL_ENC_RAW);
  // Read strictly, libzip gives a name not marked UTF-8 from code page 437,
  // so it is the name as stored exactly when the name is marked UTF-8 (or
  // is plain ASCII, where the two readings agree).
  const char* strict = raw ? zip_get_name(u.archive, index, ZIP_FL_ENC_STRICT) : nullptr;
  zip_stat_t st;
  if (!raw || !strict || zip_stat_index(u.archive, index, ZIP_FL_ENC_RAW, &st) != 0) {
    Say("%s is damaged: %s", u.archiveName.c_str(), zip_strerror(u.archive));
    Worse(u, kBadArchive);
    return;
  }
  const auto mended = u.mended.find(index);
  const bool utf8 = std::strcmp(raw, strict) == 0 || (mended != u.mended.end() && mended->second.utf8Name);
  if (utf8 && !ValidUtf8(raw)) {
    Say("refused %s: name marked UTF-8 is not UTF-8", Shown(raw).c_str());
    Worse(u, kSomeNotWritten);
    return;
  }
  const std::string entry = utf8 ? std::string(raw) : DosNameToUtf8(raw);
  EntryName name;
  std::string why;
  if (!CheckEntryName(entry, &name, &why)) {
    Say("refused %s: %s", Shown(entry).c_str(), why.c_str());
    Worse(u, kSomeNotWritten);
    return;
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(u.archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
    const mode_t mode = attributes >> kUnixModeShift;
    if (S_ISLNK(mode)) {
      Say("refused %s: symbolic link", Shown(entry).c_str());
      Worse(u, kSomeNotWritten);
      return;
    }
    if (S_ISDIR(mode)) name.directory = true;
  }
  if (name.directory) {
    MakeDirectory(u, name, entry);
    return;
  }
  // Refused before its directory is made or its old file asked about.
  if (mended != u.mended.end() && mended->second.method >= 0) {
    RefuseMethod(u, entry, mended->second.method);
    return;
  }
  if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
    RefuseMethod(u, entry, st.comp_method);
    return;
  }
  WriteFile(u, index, name, entry, st);
}

}  // namespace

Status Unpack(const std::string& hostArchive, std::string_view shownName, const std::string& hostDir,
              const Options& options) {
  Unpacker u;
  u.archiveName = Printable(shownName);
  u.options = options;
  u.umaskBits = umask(0);
  umask(u.umaskBits);

  int err = 0;
  u.archive = OpenArchive(hostArchive, &u.mended, &err);
  if (!u.archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, err);
    if (err == ZIP_ER_NOENT) Say("archive %s not found", u.archiveName.c_str());
    else if (err == ZIP_ER_OPEN || err == ZIP_ER_READ)
      Say("cannot read %s: %s", u.archiveName.c_str(), zip_error_strerror(&error));
    else Say("%s is damaged or not an archive: %s", u.archiveName.c_str(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return kBadArchive;
  }
  u.rootFd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (u.rootFd < 0) {
    Say("cannot open the current directory: %s", std::strerror(errno));
    zip_discard(u.archive);
    return kSomeNotWritten;
  }

  // The terminal's quit key reaches the tool as SIGQUIT: a break like the others.
  constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  constexpr size_t kBreakCount = std::size(kBreakSignals);
  struct sigaction onBreak {}, old[kBreakCount];
  onBreak.sa_handler = OnBreak;
  for (size_t i = 0; i < kBreakCount; ++i) sigaction(kBreakSignals[i], &onBreak, &old[i]);
  // A reader of our lines that has gone away must not end us between a
  // temporary file and its rename, nor a file-size limit in the middle of a
  // file: the write fails instead, and the temporary file is removed.
  struct sigaction ignore {}, oldPipe {}, oldSize {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGXFSZ, &ignore, &oldSize);

  if (!options.quiet) std::printf("Unpacking %s\n", u.archiveName.c_str());
  const zip_int64_t count = zip_get_num_entries(u.archive, 0);
  for (zip_int64_t i = 0; i < count && !u.stop; ++i) {
    if (brokenOff) BreakOff(u.rootFd, "");
    UnpackEntry(u, static_cast<zip_uint64_t>(i));
  }
  std::fflush(stdout);

  for (size_t i = 0; i < kBreakCount; ++i) sigaction(kBreakSignals[i], &old[i], nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGXFSZ, &oldSize, nullptr);
  ForgetLastDirectory(u);
  close(u.rootFd);
  zip_discard(u.archive);
  return u.status;
}

}  // namespace pkunzip
