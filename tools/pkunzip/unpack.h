// Unpacking one archive into a directory: names checked, files written under
// a temporary name and renamed, times and execute bits kept.
#pragma once

#include <string>
#include <string_view>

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

// Unpacks `hostArchive` into the host directory `hostDir`. `shownName` is the
// archive as the user named it, for messages.
Status Unpack(const std::string& hostArchive, std::string_view shownName, const std::string& hostDir,
              const Options& options);

}  // namespace pkunzip
