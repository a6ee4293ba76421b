// Entries' names: checked before anything is written, read from code page
// 437 where the archive does not mark them UTF-8, and made fit to show.
#include "tools/pkunzip/names.h"

#include <algorithm>
#include <cstring>

#include "pc/cp437.h"

namespace pkunzip {

namespace {

constexpr char32_t kFirstPrintable = 0x20, kDelete = 0x7F;
constexpr char32_t kFirstC1Control = 0x80, kLastC1Control = 0x9F;
constexpr unsigned char kFirstBeyondAscii = 0x80;

bool BadNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < kFirstPrintable || u == kDelete || std::strchr("*?<>|\":", c) != nullptr;
}

bool ControlCode(char32_t cp) {
  return cp < kFirstPrintable || cp == kDelete || (cp >= kFirstC1Control && cp <= kLastC1Control);
}

}  // namespace

bool CheckEntryName(std::string_view raw, EntryName* name, std::string* why) {
  name->parts.clear();
  name->directory = false;
  std::string s(raw);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.empty()) {
    *why = "no name";
    return false;
  }
  if (s[0] == '/') {
    *why = "absolute name";
    return false;
  }
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
    *why = "drive letter in the name";
    return false;
  }
  name->directory = s.back() == '/';
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    const std::string part = s.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      *why = "name outside the current directory";
      return false;
    }
    // Besides the characters DOS refuses, a name must show as it is: UTF-8
    // without control characters.
    if (std::any_of(part.begin(), part.end(), BadNameChar) || Printable(part) != part) {
      *why = "not a valid file name";
      return false;
    }
    name->parts.push_back(part);
  }
  if (name->parts.empty() && !name->directory) {
    *why = "no name";
    return false;
  }
  return true;
}

std::string DosNameToUtf8(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstBeyondAscii) out += c;  // ASCII as it is: its control codes stay codes, to be refused
    else pc::AppendUtf8(out, pc::kCp437ToUnicode[byte]);
  }
  return out;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    char32_t cp;
    const size_t n = pc::DecodeUtf8(s, &cp);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

std::string Printable(std::string_view raw) {
  std::string s;
  while (!raw.empty()) {
    char32_t cp = 0;
    const size_t n = pc::DecodeUtf8(raw, &cp);
    if (n == 0 || ControlCode(cp)) s += '?';
    else s.append(raw.substr(0, n));
    raw.remove_prefix(std::max<size_t>(n, 1));
  }
  return s;
}

}  // namespace pkunzip
