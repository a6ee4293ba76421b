// DOS drives, paths and files on the host file system.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "pc/machine.h"

namespace pc {

using detail::M;

namespace {

// Holds, as hexadecimal text, the DOS attribute bits that host permissions cannot express. The
// read-only bit is not kept here: it lives in the file's write permissions.
constexpr const char* kAttrName = "user.DOSATTRIB";

static_assert(sizeof(off_t) == 8, "file positions and sizes are 64-bit");

int FromErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ELOOP:
    case EBUSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskWriteError;
    case ENOMEM: return kNotEnoughMemory;
    default: return fallback;
  }
}

// Folds ASCII letters only, whatever the locale: kelmar.dta matches KELMAR.DTA, while bytes above
// 127 must be identical.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of `dir` that `name` means: the exact spelling if it exists, else
// the first (in sorted order) that differs only in case.
bool FindEntry(const std::string& dir, const std::string& name, std::string* found) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an entry. An exact
  // hit also saves the directory scan.
  if (lstat((dir + "/" + name).c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (const dirent* e = readdir(d)) {
    if (!SameNameIgnoringCase(e->d_name, name)) continue;
    // readdir returns entries in no fixed order, so the smallest name is kept to make the choice
    // repeatable. With Readme.txt and README.txt present, readme.TXT means README.txt, because E
    // sorts before e.
    if (!any || std::string_view(e->d_name) < *found) *found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Takes a drive index, 0 for A. The root is looked up on each call, so a mapped drive whose
// directory has gone counts as missing.
bool DriveExists(int drive) {
  const auto& d = M().drives[drive];
  return !d.root.empty() && IsDirectory(d.root);
}

// Avoids a double slash when the directory already ends in one, as the root of drive Z does: "/"
// and "etc" give "/etc".
std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() != '/') return dir + "/" + name;
  return dir + name;
}

bool BadNameChar(char c) {
  return static_cast<unsigned char>(c) < 32 || std::strchr("*?<>|\"", c) != nullptr;
}

// What Resolve found. The components are relative to the drive's root, the form in which ChangeDir
// stores a current directory. The host path is also set when only the last component is missing,
// so that CreateFile and MakeDir can use it.
struct Resolved {
  int drive = 0;
  std::vector<std::string> comps;  // host spelling where the entry exists
  std::string host;
  bool exists = false;
};

// Maps a DOS name to the host. Every directory on the way must exist; the
// last component may be missing (exists false). Returns 0, 3 or 15.
int Resolve(std::string_view name, Resolved* out) {
  auto& m = M();
  int drive = m.currentDrive;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
    name.remove_prefix(2);
  }
  if (!DriveExists(drive)) return kInvalidDrive;
  std::vector<std::string> wanted;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    name.remove_prefix(1);
  } else {
    // A name without a leading slash starts from the current directory of its own drive, not of
    // the current drive: with A: in DIST, A:X means A:\DIST\X.
    wanted = m.drives[drive].current;
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view comp = name.substr(start, end - start);
    start = end + 1;
    if (comp.empty() || comp == ".") continue;
    // Handled on the text alone, before the disk is looked at, so a directory that is cancelled by
    // a following .. need not exist.
    if (comp == "..") {
      if (!wanted.empty()) wanted.pop_back();  // never above the root
      continue;
    }
    if (std::any_of(comp.begin(), comp.end(), BadNameChar)) return kPathNotFound;
    wanted.emplace_back(comp);
  }
  out->drive = drive;
  out->comps.clear();
  std::string dir = m.drives[drive].root;
  // Walks down from the drive's root, going on with the spelling found at each step:
  // \kelvue\orderfrm.txt can end at KELVUE/ORDERFRM.TXT. With no components the loop is skipped
  // and the root itself is the result.
  for (size_t i = 0; i < wanted.size(); ++i) {
    std::string found;
    const bool last = i + 1 == wanted.size();
    if (!FindEntry(dir, wanted[i], &found)) {
      if (!last) return kPathNotFound;
      // The missing name keeps the spelling asked for, which is then the spelling a new file or
      // directory gets.
      out->comps.push_back(wanted[i]);
      out->host = JoinHost(dir, wanted[i]);
      out->exists = false;
      return kOk;
    }
    out->comps.push_back(found);
    dir = JoinHost(dir, found);
    // The last component may be a file or a directory; the callers check which of them they
    // accept.
    if (!last && !IsDirectory(dir)) return kPathNotFound;
  }
  out->host = dir;
  out->exists = true;
  return kOk;
}

// File operations report a missing drive as a missing path.
int ResolveFile(std::string_view name, Resolved* out) {
  // Resolve would take an empty name for the current directory, so it has to be turned away before
  // that.
  if (name.empty()) return kFileNotFound;
  const int err = Resolve(name, out);
  return err == kInvalidDrive ? kPathNotFound : err;
}

// Works on the text only: /home/u/A.TXT gives /home/u, and /A.TXT gives /. Operations that add,
// remove or rename an entry use it to test whether the directory is read-only.
std::string ParentOf(const std::string& host) {
  const size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

// Read-only as DOS sees it: no write bit at all. Checked by hand so that the
// rule holds for every user, the super-user too.
bool ReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

// False for a path that cannot be examined, which leaves the error to the host call that follows.
bool ReadOnlyPath(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && ReadOnlyMode(st.st_mode);
}

// Returns the stored attribute bits, or -1 when there are none to read. The buffer keeps one byte
// back for the closing zero, and strtol in base 16 accepts the 0x prefix that SetAttributes
// writes.
int ExtendedAttributes(const std::string& host) {
  char value[32] = {};
  const ssize_t n = getxattr(host.c_str(), kAttrName, value, sizeof value - 1);
  if (n <= 0) return -1;
  return static_cast<int>(std::strtol(value, nullptr, 16));
}

char* TextBuffer(File& f) { return f.userBuffer ? f.userBuffer : f.buffer.data(); }
size_t TextBufferSize(const File& f) { return f.userBuffer ? f.userBufferSize : f.buffer.size(); }

void CloseQuietly(File& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  f.canRead = f.canWrite = false;
  f.bufferPos = f.bufferEnd = 0;
  f.atEnd = false;
  f.error = kOk;
  f.throughLink = false;
}

// For output, bufferEnd is the number of bytes waiting. They are dropped after a failure too, so a
// later Close does not try the same bytes again.
int FlushText(File& f) {
  detail::Working();
  size_t done = 0;
  while (done < f.bufferEnd) {
    const ssize_t n = M().backend->DiskWrite(f.fd, TextBuffer(f) + done, f.bufferEnd - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes is treated as a full disk; looping on it could go on for ever.
    if (n <= 0) {
      f.bufferEnd = 0;
      return n < 0 ? FromErrno(errno, kDiskWriteError) : kDiskWriteError;
    }
    done += static_cast<size_t>(n);
  }
  f.bufferEnd = 0;
  return kOk;
}

// Opens `host` without blocking and keeps it only if it is a regular file:
// a FIFO, device or socket where a file is expected is refused (5), as a
// directory is, also when it was put there after the name was looked up.
// A symbolic link is opened through only where `throughLink` is given (for
// reading), and then it is set; otherwise it is refused (5), so nothing is
// ever written, emptied or created where a link leads.
int OpenRegular(const std::string& host, int flags, mode_t mode, int fallback, bool* throughLink) {
  const int how = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(host.c_str(), how | O_NOFOLLOW, mode);
  if (fd < 0 && errno == ELOOP && throughLink) {
    *throughLink = true;
    fd = open(host.c_str(), how, mode);
  }
  if (fd < 0) return errno == ENXIO ? -kAccessDenied : -FromErrno(errno, fallback);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenExisting(File& f, int flags) {
  detail::Working();
  Resolved r;
  if (const int err = ResolveFile(f.name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return FromErrno(errno, kFileNotFound);
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  if (!reading && ReadOnlyMode(st.st_mode)) return kAccessDenied;
  const int fd = OpenRegular(r.host, flags, 0, kFileNotFound, reading ? &f.throughLink : nullptr);
  if (fd < 0) return -fd;
  f.fd = fd;
  f.canRead = (flags & O_ACCMODE) != O_WRONLY;
  f.canWrite = (flags & O_ACCMODE) != O_RDONLY;
  return kOk;
}

// On DOS a file is a program by its name: a new .EXE or .COM file can be
// started as a child program.
mode_t NewFileMode(const std::string& host) {
  // Searching for a slash as well keeps a dot in a directory name from counting: in /a.exe/FILE
  // the slash is found last, so FILE is no program.
  const size_t dot = host.find_last_of("./");
  const bool program = dot != std::string::npos && host[dot] == '.' &&
                       (SameNameIgnoringCase(host.substr(dot), ".EXE") || SameNameIgnoringCase(host.substr(dot), ".COM"));
  return program ? 0777 : 0666;
}

int CreateFile(File& f, int flags) {
  detail::Working();
  Resolved r;
  if (const int err = ResolveFile(f.name, &r)) return err;
  if (r.exists) {
    struct stat st;
    if (stat(r.host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kAccessDenied;
    if (ReadOnlyPath(r.host)) return kAccessDenied;
  } else if (ReadOnlyPath(ParentOf(r.host))) {
    return kAccessDenied;
  }
  // Emptied only once it is known to be a regular file.
  const int fd = OpenRegular(r.host, flags | O_CREAT, NewFileMode(r.host), kPathNotFound, nullptr);
  if (fd < 0) return -fd;
  if (ftruncate(fd, 0) != 0) {
    const int err = FromErrno(errno, kAccessDenied);
    close(fd);
    return err;
  }
  f.fd = fd;
  f.canRead = (flags & O_ACCMODE) != O_WRONLY;
  f.canWrite = true;
  return kOk;
}

// The name is created here or not at all: O_EXCL never opens what is there,
// a link included, so a file that appears after the look-up is not touched.
int CreateExclusive(File& f) {
  detail::Working();
  Resolved r;
  if (const int err = ResolveFile(f.name, &r)) return err;
  if (r.exists) return kFileExists;
  if (ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  const int how = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  const int fd = open(r.host.c_str(), how, NewFileMode(r.host));
  if (fd < 0) return errno == EEXIST ? kFileExists : FromErrno(errno, kPathNotFound);
  f.fd = fd;
  f.canRead = f.canWrite = true;
  return kOk;
}

// Sets up text state before the file is opened. The minimum of 16 bytes ensures that the file's
// own buffer has room; a buffer given through SetTextBuffer is used as it is.
void StartText(File& f, size_t bufferSize) {
  f.text = true;
  f.recordSize = 1;
  if (!f.userBuffer) f.buffer.assign(std::max<size_t>(bufferSize, 16), 0);
  f.bufferPos = f.bufferEnd = 0;
  f.atEnd = false;
  f.error = kOk;
}

// Text input: makes sure a byte is buffered. False at the physical end.
bool FillText(File& f, int* err) {
  if (f.bufferPos < f.bufferEnd) return true;
  // A long read (a huge document measured, a line of many megabytes
  // skipped) answers a break as it shows its screen.
  if (detail::Working()) detail::LookForBreak();
  // Refills from the start of the buffer, so bytes must be used up first and pointers into it no
  // longer hold. False with err untouched means the end, so callers set err to kOk beforehand.
  for (;;) {
    const ssize_t n = read(f.fd, TextBuffer(f), TextBufferSize(f));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = kDiskReadError;
      return false;
    }
    f.bufferPos = 0;
    f.bufferEnd = static_cast<size_t>(n);
    return n > 0;
  }
}

}  // namespace

// The reverse of the conversion in GetFileTime: mktime counts years from 1900 and months from 0,
// so March 1996 becomes 96 and 2.
time_t detail::LocalSeconds(const DateTime& d) {
  struct tm t {};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  // A negative value lets the C library work out whether daylight saving time applies on that
  // date.
  t.tm_isdst = -1;
  return mktime(&t);
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return {};
}

namespace detail {

void LoadDriveMap() {
  auto& m = M();
  const std::string homeDir = HomeDir();
  for (auto& d : m.drives) d = DriveState{};
  m.drives['C' - 'A'].root = homeDir;
  // A string, not "/": g++ 12 raises a false -Wrestrict on assigning the literal here.
  m.drives['Z' - 'A'].root = std::string(1, '/');
  m.printerPath = homeDir + "/LPT1.PRN";
  const std::string devices = homeDir + "/.dosdevices";
  DIR* dir = opendir(devices.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string entry = e->d_name;
    const std::string full = devices + "/" + entry;
    std::string target = full;
    char link[PATH_MAX];
    const ssize_t n = readlink(full.c_str(), link, sizeof link - 1);
    if (n > 0) {
      link[n] = 0;
      target = link[0] == '/' ? std::string(link) : devices + "/" + link;
    }
    if (entry.size() == 2 && entry[1] == ':' && std::isalpha(static_cast<unsigned char>(entry[0]))) {
      m.drives[std::toupper(static_cast<unsigned char>(entry[0])) - 'A'].root = target;
    } else if (SameNameIgnoringCase(entry, "lpt1")) {
      // The entry itself, not where it points now: each printout opens it
      // afresh, so a link made to point elsewhere is followed.
      m.printerPath = full;
    }
  }
  closedir(dir);
}

// The drive whose root is the longest prefix of `hostDir` becomes current,
// with the rest of the path as its current directory.
bool SetCurrentFromHost(const std::string& hostDir) {
  auto& m = M();
  char real[PATH_MAX];
  if (!realpath(hostDir.c_str(), real)) return false;
  const std::string cwd = real;
  int best = -1;
  size_t bestLen = 0;
  std::string bestRoot;
  for (int d = 0; d < 26; ++d) {
    if (m.drives[d].root.empty()) continue;
    char rootReal[PATH_MAX];
    if (!realpath(m.drives[d].root.c_str(), rootReal)) continue;
    std::string root = rootReal;
    const bool prefix = root == "/" || cwd == root || cwd.compare(0, root.size() + 1, root + "/") == 0;
    if (prefix && (best < 0 || root.size() > bestLen)) {
      best = d;
      bestLen = root.size();
      bestRoot = root;
    }
  }
  if (best < 0) return false;
  m.currentDrive = best;
  std::vector<std::string> comps;
  std::string rest = cwd.substr(bestRoot == "/" ? 0 : bestRoot.size());
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) comps.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  m.drives[best].current = comps;
  return true;
}

}  // namespace detail

int FileMode() { return M().fileMode; }
void SetFileMode(int mode) { M().fileMode = mode; }

// Closes first, because replacing the structure would lose an open descriptor. The rest is reset
// as well, so SetTextBuffer has to come after this call and before the file is opened.
void Assign(File& f, std::string_view name) {
  CloseQuietly(f);
  f = File{};
  f.name = std::string(name);
}

// Stores the pointer only: the caller keeps the memory alive while the file is in use, and gives
// at least one byte, without which WriteTo could make no progress.
void SetTextBuffer(File& f, void* buffer, size_t size) {
  f.userBuffer = static_cast<char*>(buffer);
  f.userBufferSize = size;
}

// Opens an existing file for blocks of recordSize bytes; 0 counts as 1. The access comes from the
// shared FileMode: 0 reads, 1 writes, 2 does both, and values outside are clamped.
// CopyFileKeepTime therefore sets the mode and puts it back.
int Reset(File& f, size_t recordSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  f.text = false;
  f.recordSize = std::max<size_t>(recordSize, 1);
  static constexpr int kFlags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  return OpenExisting(f, kFlags[std::clamp(M().fileMode, 0, 2)]);
}

// Ignores FileMode and opens for reading and writing, so a new file can be read back without
// reopening it.
int Rewrite(File& f, size_t recordSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  f.text = false;
  f.recordSize = std::max<size_t>(recordSize, 1);
  return CreateFile(f, O_RDWR);
}

int CreateNew(File& f, size_t recordSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  f.text = false;
  f.recordSize = std::max<size_t>(recordSize, 1);
  return CreateExclusive(f);
}

int ResetText(File& f, size_t bufferSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  StartText(f, bufferSize);
  return OpenExisting(f, O_RDONLY);
}

int RewriteText(File& f, size_t bufferSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  StartText(f, bufferSize);
  return CreateFile(f, O_WRONLY);
}

int AppendText(File& f, size_t bufferSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  StartText(f, bufferSize);
  // O_APPEND sends each write to the end of the file. The file has to exist: AppendText does not
  // create one.
  return OpenExisting(f, O_WRONLY | O_APPEND);
}

// Reads up to a carriage return and swallows a line feed right after it; a lone line feed stays in
// the text. What exceeds max is dropped but still consumed, so the next call starts at the next
// line. At the end it returns kOk with an empty line, which is why callers ask Eof.
int ReadLineFrom(File& f, std::string* line, size_t max) {
  line->clear();
  if (f.fd < 0) return kFileNotOpen;
  if (!f.text || !f.canRead) return kFileNotOpenForInput;
  if (f.error != kOk) {
    // Found by Eof: reported once, then the text has ended.
    const int err = f.error;
    f.error = kOk;
    f.atEnd = true;
    return err;
  }
  if (f.atEnd) return kOk;
  int err = kOk;
  for (;;) {
    if (!FillText(f, &err)) {
      // A last line without a carriage return ends here: the text gathered so far is returned with
      // kOk, or with the read error.
      f.atEnd = true;
      return err;
    }
    const char* begin = TextBuffer(f) + f.bufferPos;
    const size_t avail = f.bufferEnd - f.bufferPos;
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', avail));
    const size_t upto = cr ? static_cast<size_t>(cr - begin) : avail;
    // Ctrl-Z counts only before the carriage return. For AB, Ctrl-Z, CD and a return, upto is 5
    // and take is 2, so the line is AB and the rest is not read.
    const char* eot = static_cast<const char*>(std::memchr(begin, 26, upto));
    const size_t take = eot ? static_cast<size_t>(eot - begin) : upto;
    if (line->size() < max) line->append(begin, std::min(take, max - line->size()));
    f.bufferPos += take;
    if (eot) {
      f.atEnd = true;  // Ctrl-Z ends the text
      return kOk;
    }
    if (cr) {
      ++f.bufferPos;
      // The return may be the last byte in the buffer, so the next block may be needed to see the
      // line feed. Another character is left for the next line.
      if (FillText(f, &err) && TextBuffer(f)[f.bufferPos] == '\n') ++f.bufferPos;
      return err;
    }
  }
}

// For a text file this looks ahead and may read from the disk. A closed file, and a text file open
// for output, count as ended.
bool Eof(File& f) {
  if (f.fd < 0) return true;
  if (!f.text) {
    const off_t pos = lseek(f.fd, 0, SEEK_CUR);
    struct stat st;
    return fstat(f.fd, &st) != 0 || pos >= st.st_size;
  }
  // Not yet the end while an error waits, so a loop that reads until Eof makes one more call to
  // ReadLineFrom and receives it.
  if (f.error != kOk) return false;
  if (f.atEnd) return true;
  if (!f.canRead) return true;
  int err = kOk;
  if (!FillText(f, &err)) {
    // A read error is not the end: it is kept for the next read to report.
    if (err != kOk) {
      f.error = err;
      return false;
    }
    f.atEnd = true;
    return true;
  }
  if (TextBuffer(f)[f.bufferPos] == 26) f.atEnd = true;
  return f.atEnd;
}

// kOk means buffered, not yet on the disk: a write error can also show up in a later call or in
// Close. With a buffer of 16 bytes, 20 characters cause one flush and leave 4 waiting.
int WriteTo(File& f, std::string_view text) {
  detail::CheckBreak();
  if (f.fd < 0) return kFileNotOpen;
  if (!f.text || !f.canWrite) return kFileNotOpenForOutput;
  while (!text.empty()) {
    const size_t room = TextBufferSize(f) - f.bufferEnd;
    const size_t n = std::min(room, text.size());
    std::memcpy(TextBuffer(f) + f.bufferEnd, text.data(), n);
    f.bufferEnd += n;
    text.remove_prefix(n);
    if (f.bufferEnd == TextBufferSize(f))
      if (const int err = FlushText(f)) return err;
  }
  return kOk;
}

int WriteLineTo(File& f, std::string_view text) {
  if (const int err = WriteTo(f, text)) return err;
  return WriteTo(f, "\r\n");
}

// Counts in records. With done given, the end of the file shows as a smaller count and kOk;
// without it, fewer records than asked for is an error.
int BlockRead(File& f, void* buffer, size_t count, size_t* done) {
  detail::CheckBreak();
  detail::Working();
  ++M().blockReads;
  if (done) *done = 0;
  if (f.fd < 0) return kFileNotOpen;
  if (!f.canRead) return kFileNotOpenForInput;
  const size_t want = count * f.recordSize;
  size_t got = 0;
  auto* out = static_cast<char*>(buffer);
  while (got < want) {
    const ssize_t n = read(f.fd, out + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kDiskReadError;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // With records of 128 bytes, 3 asked for and 300 bytes left, got is 300: 2 records are reported
  // and the position goes back by 44.
  const size_t records = got / f.recordSize;
  // A trailing part of a record is left unread.
  if (const size_t partial = got % f.recordSize)
    lseek(f.fd, -static_cast<off_t>(partial), SEEK_CUR);
  if (done) *done = records;
  else if (records < count) return kDiskReadError;
  return kOk;
}

// Counts in records too. Callers that pass done must compare it with count to notice a full disk;
// those that pass nullptr, as the installer does, get the error itself. A count of 0 succeeds
// without writing.
int BlockWrite(File& f, const void* buffer, size_t count, size_t* done) {
  detail::CheckBreak();
  detail::Working();
  if (done) *done = 0;
  if (f.fd < 0) return kFileNotOpen;
  if (!f.canWrite) return kFileNotOpenForOutput;
  const size_t want = count * f.recordSize;
  size_t put = 0;
  const auto* in = static_cast<const char*>(buffer);
  int err = kOk;
  while (put < want) {
    const ssize_t n = M().backend->DiskWrite(f.fd, in + put, want - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? FromErrno(errno, kDiskWriteError) : kDiskWriteError;
      // Leaves the loop instead of returning, so the records written before the failure are still
      // counted.
      break;
    }
    put += static_cast<size_t>(n);
  }
  if (done) {
    *done = put / f.recordSize;
    return err == kDiskWriteError ? kOk : err;  // a full disk shows in the count
  }
  return put < want ? (err ? err : kDiskWriteError) : kOk;
}

int Seek(File& f, int64_t record) {
  if (f.fd < 0) return kFileNotOpen;
  const auto size = static_cast<int64_t>(f.recordSize);
  // Dividing the largest value by the record size tests for overflow without causing it in the
  // product below.
  if (record < 0 || record > INT64_MAX / size) return kDiskReadError;
  if (lseek(f.fd, static_cast<off_t>(record * size), SEEK_SET) < 0) return kDiskReadError;
  return kOk;
}

int FilePos(File& f, int64_t* record) {
  if (f.fd < 0) return kFileNotOpen;
  const off_t pos = lseek(f.fd, 0, SEEK_CUR);
  if (pos < 0) return kDiskReadError;
  *record = pos / static_cast<off_t>(f.recordSize);
  return kOk;
}

// Counts whole records, so 300 bytes in records of 128 make 2. With a record size of 1 the result
// is the length in bytes.
int FileSize(File& f, int64_t* records) {
  if (f.fd < 0) return kFileNotOpen;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return kDiskReadError;
  *records = st.st_size / static_cast<off_t>(f.recordSize);
  return kOk;
}

// Closes the descriptor even when the flush fails, and reports the first error of the two. A
// second call returns kFileNotOpen.
int Close(File& f) {
  if (f.fd < 0) return kFileNotOpen;
  int err = kOk;
  if (f.text && f.canWrite) err = FlushText(f);
  if (close(f.fd) != 0 && err == kOk) err = FromErrno(errno, kDiskWriteError);
  // Cleared before CloseQuietly, which would otherwise close the same number again.
  f.fd = -1;
  CloseQuietly(f);
  return err;
}

// Gives the modification time as local date and time. The nanoseconds are kept so that SetFileTime
// can restore the full stamp on a copy.
int GetFileTime(File& f, DateTime* stamp) {
  if (f.fd < 0) return kFileNotOpen;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return kDiskReadError;
  struct tm t {};
  localtime_r(&st.st_mtim.tv_sec, &t);
  *stamp = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, st.st_mtim.tv_nsec};
  return kOk;
}

int SetFileTime(File& f, const DateTime& stamp) {
  if (f.fd < 0) return kFileNotOpen;
  // The time belongs to the file the link leads to, which is not ours to change.
  if (f.throughLink) return kOk;
  if (f.text && f.canWrite)
    if (const int err = FlushText(f)) return err;
  const time_t secs = detail::LocalSeconds(stamp);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {secs, stamp.nanosecond}};
  if (futimens(f.fd, times) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int GetAttributes(std::string_view name, int* attributes) {
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return FromErrno(errno, kFileNotFound);
  int attr = ExtendedAttributes(r.host);
  // Without a stored value a file has just the archive bit and a directory has none. The read-only
  // and directory bits are then taken from the host, whatever the stored value says.
  if (attr < 0) attr = S_ISDIR(st.st_mode) ? 0 : kAttrArchive;
  attr &= ~(kAttrReadOnly | kAttrDirectory);
  if (ReadOnlyMode(st.st_mode)) attr |= kAttrReadOnly;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  *attributes = attr;
  return kOk;
}

int SetAttributes(std::string_view name, int attributes) {
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0) return FromErrno(errno, kFileNotFound);
  // A link has no attributes of its own, and the file it leads to is not ours
  // to change: nothing is done (Erase then removes the link alone).
  if (S_ISLNK(st.st_mode)) return kOk;
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= ~0222;
  } else if (ReadOnlyMode(mode)) {
    // Write for whoever may read, as the creation mask allows.
    const mode_t mask = umask(0);
    umask(mask);
    mode |= 0200 | ((mode & 0444) >> 1 & ~mask);
  }
  // Neither call follows a link, should one be put here meanwhile.
  if (fchmodat(AT_FDCWD, r.host.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return FromErrno(errno, kAccessDenied);
  char value[16];
  std::snprintf(value, sizeof value, "0x%x", attributes & (kAttrHidden | kAttrSystem | kAttrArchive));
  // Hidden and system need the extended attribute; where the file system
  // has none they are not kept.
  lsetxattr(r.host.c_str(), kAttrName, value, std::strlen(value), 0);
  return kOk;
}

int Erase(std::string_view name) {
  detail::CheckBreak();
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  if (IsDirectory(r.host) || ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  // A link goes by itself, whatever the file it leads to is.
  if (!IsLink(r.host) && ReadOnlyPath(r.host)) return kAccessDenied;
  if (unlink(r.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

// An existing target whose path differs by more than case is refused, since the host's rename
// would silently replace it. ReplaceFile is the call that does replace.
int Rename(std::string_view from, std::string_view to) {
  Resolved a, b;
  if (const int err = ResolveFile(from, &a)) return err;
  if (!a.exists) return kFileNotFound;
  if (const int err = ResolveFile(to, &b)) return err;
  if (a.drive != b.drive) return 17;  // cannot rename across drives
  if (b.exists && !SameNameIgnoringCase(a.host, b.host)) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(a.host)) || ReadOnlyPath(ParentOf(b.host))) return kAccessDenied;
  if (rename(a.host.c_str(), b.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int ReplaceFile(std::string_view from, std::string_view to) {
  detail::CheckBreak();
  Resolved a, b;
  if (const int err = ResolveFile(from, &a)) return err;
  if (!a.exists) return kFileNotFound;
  if (const int err = ResolveFile(to, &b)) return err;
  if (a.drive != b.drive) return 17;  // cannot rename across drives
  if (IsDirectory(a.host)) return kAccessDenied;
  // A link in the way goes by itself, as Erase takes it, whatever it leads to.
  if (b.exists && (IsDirectory(b.host) || (!IsLink(b.host) && ReadOnlyPath(b.host)))) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(a.host)) || ReadOnlyPath(ParentOf(b.host))) return kAccessDenied;
  if (rename(a.host.c_str(), b.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

bool SameFile(std::string_view a, std::string_view b) {
  Resolved ra, rb;
  if (ResolveFile(a, &ra) != kOk || ResolveFile(b, &rb) != kOk || !ra.exists || !rb.exists) return false;
  struct stat sa, sb;
  if (stat(ra.host.c_str(), &sa) != 0 || stat(rb.host.c_str(), &sb) != 0) return false;
  // Device and inode together identify a file, so it is recognised through another drive letter,
  // spelling or link. A missing file gives false, the normal case for the target of a first copy.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Makes one level only, because Resolve needs the directories above it to exist. A name already in
// use gives kAccessDenied, whether it is a file or a directory.
int MakeDir(std::string_view name) {
  detail::CheckBreak();
  Resolved r;
  if (name.empty()) return kPathNotFound;
  const int err = Resolve(name, &r);
  if (err) return err == kInvalidDrive ? kPathNotFound : err;
  if (r.exists) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  if (mkdir(r.host.c_str(), 0777) != 0) return FromErrno(errno, kPathNotFound);
  return kOk;
}

int RemoveDir(std::string_view name) {
  Resolved r;
  if (name.empty()) return kPathNotFound;
  const int err = Resolve(name, &r);
  if (err) return err == kInvalidDrive ? kPathNotFound : err;
  if (!r.exists || !IsDirectory(r.host)) return kPathNotFound;
  // Both sides hold the spelling found on the host, so the case in which the name was typed does
  // not matter.
  if (r.comps == M().drives[r.drive].current) return 16;  // the current directory
  if (ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  if (rmdir(r.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

// Changes the drive's current directory and makes that drive current, as the installer relies on
// before it uses bare file names. Only the state in M() changes here, not the working directory of
// the host process.
int ChangeDir(std::string_view name) {
  detail::CheckBreak();
  if (name.empty()) return kPathNotFound;
  Resolved r;
  if (const int err = Resolve(name, &r)) return err;
  if (!r.exists || !IsDirectory(r.host)) return kPathNotFound;
  auto& m = M();
  m.drives[r.drive].current = r.comps;
  m.currentDrive = r.drive;
  return kOk;
}

int GetDir(char drive, std::string* dir) {
  auto& m = M();
  const int d = drive == 0 ? m.currentDrive : std::toupper(static_cast<unsigned char>(drive)) - 'A';
  // The range is tested first because DriveExists uses the number as an index.
  if (d < 0 || d >= 26 || !DriveExists(d)) return kInvalidDrive;
  std::string out(1, static_cast<char>('A' + d));
  out += ":\\";
  const auto& comps = m.drives[d].current;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) out += '\\';
    out += comps[i];
  }
  *dir = out;
  return kOk;
}

char CurrentDrive() { return static_cast<char>('A' + M().currentDrive); }

int64_t DiskFree(char drive) {
  auto& m = M();
  const int d = drive == 0 ? m.currentDrive : std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (d < 0 || d >= 26 || !DriveExists(d)) return -1;
  // The backend may supply the figure itself; a negative answer means the real file system is
  // asked.
  const int64_t pretend = m.backend->FreeSpaceOverride(static_cast<char>('A' + d));
  if (pretend >= 0) return pretend;
  struct statvfs vfs;
  if (statvfs(m.drives[d].root.c_str(), &vfs) != 0) return -1;
  // Uses the blocks open to ordinary users and widens both factors before multiplying. 1000 blocks
  // of 4096 bytes give 4096000, above the installer's threshold of 2500000.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

// Also works for a name whose last component does not exist yet; an empty name gives the current
// directory.
int HostPath(std::string_view name, std::string* host) {
  Resolved r;
  if (const int err = Resolve(name, &r)) return err;
  *host = r.host;
  return kOk;
}

// The map is loaded first, because the start directory is placed by comparing it with the drive
// roots.
void ReadDriveMap() {
  detail::LoadDriveMap();
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) detail::SetCurrentFromHost(cwd);
}

int ChangeDirToHost(const std::string& hostDir) {
  if (!IsDirectory(hostDir)) return kPathNotFound;
  return detail::SetCurrentFromHost(hostDir) ? kOk : kPathNotFound;
}

}  // namespace pc
