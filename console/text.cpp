/*
 * Turns numbers, dates and contact details into short display strings, trims blanks and tests for
 * files. DateText and DateTimeText build on ZeroPad, AddressLine on PhoneLine, and Cut bounds
 * their lengths. No state is kept here, but FileExists changes the shared file mode during its
 * test and then puts it back.
 */
#include "console/text.h"

#include <cstdio>

#include "pc/pc.h"

const std::array<const char*, 13> MonthAbbrev = {"ERR", "Jan", "Feb", "Mar", "Apl", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const VendorContact kVendor = {
    "Kelvane Software Ltd.",
    "1207 Larchmere Crescent",
    "Brankston",
    "Ontario",
    "Canada",
    "L9Z 4K2",
    "1207 Larchmere Cres., Brankston, Ont., Canada L9Z 4K2  ",
    "416",
    "905",
    "-555-0142",
};

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

// Eight digits lose leading zeros down to four: 255 gives 00FF, 0x12345 gives 12345, and -1 stays
// FFFFFFFF.
std::string HexText(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(value));
  std::string text = buf;
  while (text.size() > 4 && text[0] == '0') text.erase(0, 1);
  return text;
}

// Width is a minimum: 7 at width 2 gives 07, while 123 stays 123.
std::string ZeroPad(uint16_t value, uint16_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return Cut(digits, 8);
}

std::string RightAligned(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string DateText(uint16_t year, uint16_t month, uint16_t day) {
  std::string text = ZeroPad(day, 2) + "-";
  // The range test guards the lookup: month 13 would index past the table's last entry.
  text += (month >= 1 && month <= 12) ? std::string(MonthAbbrev[month]) + "-" : "ERR-";
  text += ZeroPad(year, 4);
  return Cut(text, 20);
}

std::string DateTimeText() {
  const pc::Date d = pc::GetDate();  // the date before the time
  std::string text = DateText(static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month),
                              static_cast<uint16_t>(d.day)) +
                     " at ";
  const pc::Time t = pc::GetTime();
  text += ZeroPad(static_cast<uint16_t>(t.hour), 2) + ":" + ZeroPad(static_cast<uint16_t>(t.minute), 2) +
          " hrs.";
  return Cut(text, 40);
}

std::string TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

std::string TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The temporary from TrimLeft lives until TrimRight has copied its result, so the view into it
// stays valid.
std::string TrimSpaces(std::string_view text) { return TrimRight(TrimLeft(text)); }

// True means the file could be opened for reading; one that exists but cannot be opened counts as
// absent.
bool FileExists(std::string_view name) {
  const std::string path = Cut(name, 80);
  if (path.empty()) return false;
  const int saved = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  pc::File f;
  pc::Assign(f, path);
  const bool found = pc::Reset(f, 1) == pc::kOk;
  if (found) pc::Check(pc::Close(f));
  pc::SetFileMode(saved);
  return found;
}

std::string PhoneLine() {
  const pc::Date d = pc::GetDate();
  // The month matters only within the changeover year, and the day only within its month.
  const bool newCode = d.year > 1993 || (d.year == 1993 && (d.month > 10 || (d.month == 10 && d.day > 3)));
  return Cut(std::string("Phone: ") + (newCode ? kVendor.NewAreaCode : kVendor.OldAreaCode) + kVendor.LocalNumber, 20);
}

// The 55 characters of the address and 19 of the phone line make 74, within the 80 kept.
std::string AddressLine() { return Cut(std::string(kVendor.AddressLine) + PhoneLine(), 80); }
