// Text, number and date helpers shared by the slide show and the installer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A short text keeps at most `max` characters.
std::string Cut(std::string_view text, size_t max);

extern const std::array<const char*, 13> MonthAbbrev;

// The maker's contact details.
struct VendorContact {
  const char* Name;
  const char* Street;
  const char* Town;
  const char* Province;
  const char* Country;
  const char* PostalCode;
  const char* AddressLine;   // all of it on one line, ending in two spaces
  const char* OldAreaCode;   // until 3 October 1993
  const char* NewAreaCode;   // from 4 October 1993
  const char* LocalNumber;   // "-NNN-NNNN"
};
extern const VendorContact kVendor;

std::string HexText(int32_t value);
std::string ZeroPad(uint16_t value, uint16_t width);
// The number in at least `width` columns, blanks before it.
std::string RightAligned(int value, size_t width);
std::string DateText(uint16_t year, uint16_t month, uint16_t day);
std::string DateTimeText();
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string TrimSpaces(std::string_view text);
bool FileExists(std::string_view name);
std::string PhoneLine();
std::string AddressLine();
