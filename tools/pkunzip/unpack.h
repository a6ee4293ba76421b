// Unpacking one archive into a directory: names checked, files written under
// a temporary name and renamed, times and execute bits kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pkunzip {

// Exit statuses of PKUNZIP.EXE.
enum Status : int {
  kAllWritten = 0,
  kSomeNotWritten = 1,  // a refused entry, an unwritable file, an answer N
  kBadCommandLine = 2,
  kBadArchive = 3,      // missing, unreadable or damaged
  kDiskFull = 4,
};

struct Options {
  bool overwrite = false;  // -o: replace existing files without asking
  bool quiet = false;      // no line per file
};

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

// Unpacks `hostArchive` into the host directory `hostDir`. `shownName` is the
// archive as the user named it, for messages.
Status Unpack(const std::string& hostArchive, std::string_view shownName, const std::string& hostDir,
              const Options& options);

}  // namespace pkunzip
