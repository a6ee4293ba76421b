// Opening an archive, mending for libzip the records it would refuse whole.
//
// The mending never touches the file: the archive is read through a source
// of our own that shows libzip the file's bytes with a few fields changed in
// the central directory. Only the UTF-8 mark and the method of the entries
// concerned change, so every other check of libzip still holds.
#include "tools/pkunzip/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/pkunzip/names.h"

namespace pkunzip {

namespace {

// The records of the archive's central directory.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kMostComment = 0xFFFF;
constexpr uint16_t kNoCount16 = 0xFFFF;  // a field of the end record that stands in the Zip64 record
constexpr uint32_t kNoCount32 = 0xFFFFFFFF;
// Fields of a central record, by offset.
constexpr size_t kFlagsAt = 8;
constexpr size_t kMethodAt = 10;
constexpr size_t kNameLengthAt = 28;
constexpr size_t kExtraLengthAt = 30;
constexpr size_t kCommentLengthAt = 32;
constexpr uint16_t kUtf8Flag = 1u << 11;
// WinZip's encryption: method 99 and an extra field of 7 bytes, vendor "AE".
constexpr uint16_t kWinZipAesMethod = 99;
constexpr uint16_t kWinZipAesField = 0x9901;
constexpr uint16_t kWinZipAesFieldSize = 7;
// What libzip is shown for a method 99 without its field: a method it opens
// the archive with and never unpacks (the entry is refused before).
constexpr uint16_t kStandInMethod = 0xFFFF;
// Read-ahead while the central directory is scanned: more than a record's
// most (46 bytes, three fields of up to 65535 each).
constexpr size_t kWindow = 256u << 10;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }
uint64_t Le64(const uint8_t* p) { return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

bool ReadAt(int fd, uint8_t* to, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = pread(fd, to, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The archive read a window at a time.
struct Reader {
  int fd = -1;
  uint64_t size = 0;
  std::vector<uint8_t> window;
  uint64_t start = 0;
  size_t have = 0;
};

// Bytes [offset, offset + length) of the file, or nullptr when they are not
// all there. `length` is at most kWindow.
const uint8_t* Fetch(Reader& r, uint64_t offset, size_t length) {
  if (offset > r.size || length > r.size - offset) return nullptr;
  if (offset >= r.start && offset + length <= r.start + r.have) return r.window.data() + (offset - r.start);
  r.window.resize(kWindow);
  r.start = offset;
  r.have = static_cast<size_t>(std::min<uint64_t>(kWindow, r.size - offset));
  if (!ReadAt(r.fd, r.window.data(), r.have, offset)) {
    r.have = 0;
    return nullptr;
  }
  return r.window.data();
}

struct CentralDirectory {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t count = 0;
};

// The central directory an end record at `at` describes, when it fits in
// the file before the record.
bool DirectoryOfEnd(Reader& r, uint64_t at, CentralDirectory* cd) {
  const uint8_t* end = Fetch(r, at, kEndSize);
  if (!end || Le32(end) != kEndSignature) return false;
  cd->count = Le16(end + 10);
  cd->size = Le32(end + 12);
  cd->offset = Le32(end + 16);
  uint64_t limit = at;
  if (cd->count == kNoCount16 || cd->size == kNoCount32 || cd->offset == kNoCount32) {
    if (at < kZip64LocatorSize) return false;
    const uint8_t* locator = Fetch(r, at - kZip64LocatorSize, kZip64LocatorSize);
    if (!locator || Le32(locator) != kZip64LocatorSignature) return false;
    limit = Le64(locator + 8);
    const uint8_t* end64 = Fetch(r, limit, kZip64EndSize);
    if (!end64 || Le32(end64) != kZip64EndSignature) return false;
    cd->count = Le64(end64 + 32);
    cd->size = Le64(end64 + 40);
    cd->offset = Le64(end64 + 48);
  }
  return cd->offset <= limit && cd->size <= limit - cd->offset;
}

// The first end record from the start of the file's last 64 KB whose
// directory fits, as libzip looks for it.
bool FindCentralDirectory(Reader& r, CentralDirectory* cd) {
  if (r.size < kEndSize) return false;
  const uint64_t tail = std::min<uint64_t>(r.size, kEndSize + kMostComment);
  const uint64_t from = r.size - tail;
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  if (!ReadAt(r.fd, bytes.data(), bytes.size(), from)) return false;
  for (size_t i = 0; i + kEndSize <= bytes.size(); ++i)
    if (Le32(&bytes[i]) == kEndSignature && DirectoryOfEnd(r, from + i, cd)) return true;
  return false;
}

// A name or comment libzip takes as UTF-8: valid, and no control codes
// (it refuses the ASCII ones; the others are mended too, to no harm).
bool CleanUtf8(std::string_view s) { return Printable(s) == s; }

bool HasWinZipAesField(const uint8_t* extra, size_t size) {
  constexpr size_t kFieldHead = 4;
  for (size_t at = 0; at + kFieldHead <= size;) {
    const uint16_t id = Le16(extra + at), length = Le16(extra + at + 2);
    if (id == kWinZipAesField && length == kWinZipAesFieldSize && at + kFieldHead + length <= size)
      return extra[at + kFieldHead + 2] == 'A' && extra[at + kFieldHead + 3] == 'E';
    at += kFieldHead + length;
  }
  return false;
}

// One changed byte of the file, as libzip is shown it.
struct Patch {
  uint64_t offset;
  uint8_t byte;
};

void Patch16(std::vector<Patch>& patches, uint64_t offset, uint16_t value) {
  patches.push_back({offset, static_cast<uint8_t>(value)});
  patches.push_back({offset + 1, static_cast<uint8_t>(value >> 8)});
}

// Walks the central directory and notes the records to change; false when
// there is none to change.
bool FindMends(Reader& r, std::vector<Patch>* patches, MendedEntries* mended) {
  CentralDirectory cd;
  if (!FindCentralDirectory(r, &cd)) return false;
  const uint64_t end = cd.offset + cd.size;
  uint64_t at = cd.offset;
  for (uint64_t index = 0; index < cd.count && end - at >= kCentralSize; ++index) {
    const uint8_t* head = Fetch(r, at, kCentralSize);
    if (!head || Le32(head) != kCentralSignature) break;
    const uint16_t flags = Le16(head + kFlagsAt), method = Le16(head + kMethodAt);
    const size_t nameLength = Le16(head + kNameLengthAt), extraLength = Le16(head + kExtraLengthAt),
                 commentLength = Le16(head + kCommentLengthAt);
    const size_t length = kCentralSize + nameLength + extraLength + commentLength;
    const uint8_t* record = Fetch(r, at, length);
    if (!record || end - at < length) break;
    const auto text = [&](size_t from, size_t size) {
      return std::string_view(reinterpret_cast<const char*>(record + from), size);
    };
    const size_t extraAt = kCentralSize + nameLength;
    MendedEntry entry;
    if ((flags & kUtf8Flag) &&
        (!CleanUtf8(text(kCentralSize, nameLength)) || !CleanUtf8(text(extraAt + extraLength, commentLength)))) {
      entry.utf8Name = true;
      Patch16(*patches, at + kFlagsAt, static_cast<uint16_t>(flags & ~kUtf8Flag));
    }
    if (method == kWinZipAesMethod && !HasWinZipAesField(record + extraAt, extraLength)) {
      entry.method = method;
      Patch16(*patches, at + kMethodAt, kStandInMethod);
    }
    if (entry.utf8Name || entry.method >= 0) (*mended)[index] = entry;
    at += length;
  }
  return !patches->empty();
}

// The source libzip reads the mended archive through.
struct MendedSource {
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  std::vector<Patch> patches;  // by offset
  zip_error_t error;
};

zip_int64_t ReadMended(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  MendedSource& s = *static_cast<MendedSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      s.position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const uint64_t n = std::min<uint64_t>(length, s.size - std::min(s.position, s.size));
      auto* to = static_cast<uint8_t*>(data);
      if (!ReadAt(s.fd, to, static_cast<size_t>(n), s.position)) {
        zip_error_set(&s.error, ZIP_ER_READ, errno);
        return -1;
      }
      const auto first = std::lower_bound(s.patches.begin(), s.patches.end(), s.position,
                                           [](const Patch& p, uint64_t offset) { return p.offset < offset; });
      for (auto p = first; p != s.patches.end() && p->offset < s.position + n; ++p) to[p->offset - s.position] = p->byte;
      s.position += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s.error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s.size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s.error, data, length);
    case ZIP_SOURCE_FREE:
      close(s.fd);
      zip_error_fini(&s.error);
      delete &s;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(s.position, s.size, data, length, &s.error);
      if (to < 0) return -1;
      s.position = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(s.position);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

zip_t* OpenMended(const std::string& host, MendedEntries* mended) {
  auto source = std::make_unique<MendedSource>();
  zip_error_init(&source->error);
  source->fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (source->fd < 0 || fstat(source->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (source->fd >= 0) close(source->fd);
    zip_error_fini(&source->error);
    return nullptr;
  }
  source->size = static_cast<uint64_t>(st.st_size);
  Reader reader;
  reader.fd = source->fd;
  reader.size = source->size;
  MendedEntries found;
  if (!FindMends(reader, &source->patches, &found)) {
    close(source->fd);
    zip_error_fini(&source->error);
    return nullptr;
  }
  std::sort(source->patches.begin(), source->patches.end(),
            [](const Patch& a, const Patch& b) { return a.offset < b.offset; });
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_function_create(ReadMended, source.get(), &error);
  if (!src) {
    close(source->fd);
    zip_error_fini(&source->error);
    zip_error_fini(&error);
    return nullptr;
  }
  source.release();  // the source frees it from now on
  zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(src);
    return nullptr;
  }
  *mended = std::move(found);
  return archive;
}

}  // namespace

zip_t* OpenArchive(const std::string& host, MendedEntries* mended, int* zipError) {
  mended->clear();
  zip_t* archive = zip_open(host.c_str(), ZIP_RDONLY, zipError);
  if (archive || *zipError != ZIP_ER_INCONS) return archive;
  return OpenMended(host, mended);
}

}  // namespace pkunzip
