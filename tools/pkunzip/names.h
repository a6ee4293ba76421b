// Entries' names as the unzip tool takes them: checked, read as UTF-8 and
// shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pkunzip {

// What an entry's name says once checked: the path below the current
// directory, one component each, and whether it names a directory.
struct EntryName {
  std::vector<std::string> parts;
  bool directory = false;
};

// Checks an archive name in UTF-8 ("/" or "\" between components). False,
// with the reason, for a name that would land outside the current directory
// or that no DOS file could have.
bool CheckEntryName(std::string_view raw, EntryName* name, std::string* why);

// An entry's name as the file gets it: in UTF-8, read from the PC character
// set (code page 437) unless the archive marks the name UTF-8.
std::string DosNameToUtf8(std::string_view raw);

bool ValidUtf8(std::string_view s);

// The name as it may be shown on a terminal: control characters and each
// byte that is not UTF-8 become '?'.
std::string Printable(std::string_view raw);

}  // namespace pkunzip
