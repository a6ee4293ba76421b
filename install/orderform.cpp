// The order form stamped with a code for the install date, and a file copy
// that keeps the source's date and time.
#include <algorithm>
#include <cstring>
#include <string>

#include "console/newfile.h"
#include "console/text.h"
#include "install/install.h"
#include "pc/pc.h"

namespace {

constexpr int kLastYearWithoutCode = 1990;
constexpr int kYearBase = 1925;         // 1991 is B
constexpr int kLetterBase = 55;         // 10 is A
constexpr int kDigitsUpTo = 9;
constexpr const char* kOrderCodePrefix = "183-";
constexpr size_t kNewFileStemLength = 7;  // a "~" and seven characters: still a DOS name

char CodeCharacter(int value) {
  if (value <= kDigitsUpTo) return static_cast<char>('0' + value);
  return static_cast<char>(static_cast<unsigned char>(value + kLetterBase));
}

// Reads the whole file into memory from the heap; the block is at least
// `minimum` bytes. Sets `size` to the bytes read.
char* ReadWholeFile(const std::string& name, size_t minimum, size_t* size) {
  pc::File f;
  pc::Assign(f, name);
  pc::Check(pc::Reset(f, 1));
  int64_t length = 0;
  pc::Check(pc::FileSize(f, &length));
  // A form longer than the usual buffer is read and written back whole.
  const size_t capacity = std::max(minimum, static_cast<size_t>(length));
  char* buffer = static_cast<char*>(pc::GetMem(capacity));
  size_t done = 0;
  pc::Check(pc::BlockRead(f, buffer, capacity, &done));
  pc::Check(pc::Close(f));
  *size = done;
  return buffer;
}

// A new file is written beside the old one under this name (or the first
// numbered one that is free) and then put in its place, so a disk that fills
// up never leaves a damaged file under the real name. The extension stays:
// it is what makes a program file.
std::string NewFileName(const std::string& name) {
  const size_t slash = name.find_last_of("\\:");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.find('.', start);
  const std::string stem = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return name.substr(0, start) + "~" + stem.substr(0, kNewFileStemLength) + extension;
}

// Ends a failed new file: it is removed and the failure reported.
void CheckNewFile(int err, pc::File& f) {
  if (err == pc::kOk) return;
  DropNewFile(f);
  pc::Check(err);
}

void WriteWholeFile(const std::string& name, const char* bytes, size_t size) {
  pc::File f;
  pc::Check(CreateNewFile(f, NewFileName(name), 1));
  CheckNewFile(pc::BlockWrite(f, bytes, size, nullptr), f);
  CheckNewFile(pc::Close(f), f);
  pc::Check(PutNewFileInPlace(f, name));
}

}  // namespace

std::string OrderCode(int year, int month, int day) {
  std::string code = kOrderCodePrefix;
  code += year <= kLastYearWithoutCode ? '0' : static_cast<char>(static_cast<unsigned char>(year - kYearBase));
  code += CodeCharacter(month);
  code += CodeCharacter(day);
  return code;
}

void StampOrderForm() {
  const pc::Date today = pc::GetDate();
  const std::string code = OrderCode(today.year, today.month, today.day);
  const std::string workForm = Install.DriveRoot + kWorkDirName + "\\" + kOrderFormName;
  const std::string slideForm = Install.DriveRoot + kSlideDirName + "\\" + kOrderFormName;
  std::string source;
  if (FileExists(workForm)) source = workForm;
  else if (FileExists(slideForm)) source = slideForm;
  else return;
  size_t n = 0;
  char* buffer = ReadWholeFile(source, kOrderFormBufferSize, &n);
  // Only the part of the code that falls within the form reaches it.
  if (n > kStampOffset) std::memcpy(buffer + kStampOffset, code.data(), std::min(kOrderCodeLength, n - kStampOffset));
  WriteWholeFile(workForm, buffer, n);
  WriteWholeFile(slideForm, buffer, n);
  pc::FreeMem(buffer);
}

void CopyFileKeepTime(std::string_view sourceName, std::string_view destinationName) {
  const size_t size = std::min(pc::MaxAvail(), kCopyBufferMax);
  char* buffer = static_cast<char*>(pc::GetMem(size));
  pc::File source, destination;
  pc::Assign(source, Cut(sourceName, kPathMax));
  pc::Assign(destination, Cut(destinationName, kPathMax));
  const int saved = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  pc::Check(pc::Reset(source, 1));
  pc::DateTime stamp;
  pc::Check(pc::GetFileTime(source, &stamp));
  pc::SetFileMode(saved);
  // A copy onto itself would empty the file before reading it: it already
  // is its own copy, with its own time.
  if (pc::SameFile(source.name, destination.name)) {
    pc::Check(pc::Close(source));
    pc::FreeMem(buffer);
    return;
  }
  const std::string finalName = destination.name;
  pc::Check(CreateNewFile(destination, NewFileName(finalName), 1));
  size_t n = 0;
  do {
    CheckNewFile(pc::BlockRead(source, buffer, size, &n), destination);
    CheckNewFile(pc::BlockWrite(destination, buffer, n, nullptr), destination);
  } while (n != 0);
  CheckNewFile(pc::Close(source), destination);
  CheckNewFile(pc::Close(destination), destination);
  CheckNewFile(pc::Reset(destination, 1), destination);
  CheckNewFile(pc::SetFileTime(destination, stamp), destination);
  CheckNewFile(pc::Close(destination), destination);
  pc::Check(PutNewFileInPlace(destination, finalName));
  pc::FreeMem(buffer);
}
