// DOS file input and output on the host: text files, records and untyped
// blocks, positions, sizes and file times.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos_internal.h"
#include "pc/machine.h"

namespace pc {

using detail::M;
using detail::FromErrno;
using detail::ParentOf;
using detail::ReadOnlyMode;
using detail::ReadOnlyPath;
using detail::Resolved;
using detail::ResolveFile;
using detail::SameNameIgnoringCase;

namespace {

static_assert(sizeof(off_t) == 8, "file positions and sizes are 64-bit");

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

int FlushText(File& f) {
  detail::Working();
  size_t done = 0;
  while (done < f.bufferEnd) {
    const ssize_t n = M().backend->DiskWrite(f.fd, TextBuffer(f) + done, f.bufferEnd - done);
    if (n < 0 && errno == EINTR) continue;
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

time_t detail::LocalSeconds(const DateTime& d) {
  struct tm t {};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  t.tm_isdst = -1;
  return mktime(&t);
}

int FileMode() { return M().fileMode; }
void SetFileMode(int mode) { M().fileMode = mode; }

void Assign(File& f, std::string_view name) {
  CloseQuietly(f);
  f = File{};
  f.name = std::string(name);
}

void SetTextBuffer(File& f, void* buffer, size_t size) {
  f.userBuffer = static_cast<char*>(buffer);
  f.userBufferSize = size;
}

int Reset(File& f, size_t recordSize) {
  detail::CheckBreak();
  CloseQuietly(f);
  f.text = false;
  f.recordSize = std::max<size_t>(recordSize, 1);
  static constexpr int kFlags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  return OpenExisting(f, kFlags[std::clamp(M().fileMode, 0, 2)]);
}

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
  return OpenExisting(f, O_WRONLY | O_APPEND);
}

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
      f.atEnd = true;
      return err;
    }
    const char* begin = TextBuffer(f) + f.bufferPos;
    const size_t avail = f.bufferEnd - f.bufferPos;
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', avail));
    const size_t upto = cr ? static_cast<size_t>(cr - begin) : avail;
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
      if (FillText(f, &err) && TextBuffer(f)[f.bufferPos] == '\n') ++f.bufferPos;
      return err;
    }
  }
}

bool Eof(File& f) {
  if (f.fd < 0) return true;
  if (!f.text) {
    const off_t pos = lseek(f.fd, 0, SEEK_CUR);
    struct stat st;
    return fstat(f.fd, &st) != 0 || pos >= st.st_size;
  }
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
  const size_t records = got / f.recordSize;
  // A trailing part of a record is left unread.
  if (const size_t partial = got % f.recordSize)
    lseek(f.fd, -static_cast<off_t>(partial), SEEK_CUR);
  if (done) *done = records;
  else if (records < count) return kDiskReadError;
  return kOk;
}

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

int FileSize(File& f, int64_t* records) {
  if (f.fd < 0) return kFileNotOpen;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return kDiskReadError;
  *records = st.st_size / static_cast<off_t>(f.recordSize);
  return kOk;
}

int Close(File& f) {
  if (f.fd < 0) return kFileNotOpen;
  int err = kOk;
  if (f.text && f.canWrite) err = FlushText(f);
  if (close(f.fd) != 0 && err == kOk) err = FromErrno(errno, kDiskWriteError);
  f.fd = -1;
  CloseQuietly(f);
  return err;
}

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

}  // namespace pc
