// Opening an archive. libzip refuses a whole archive for what is wrong with
// one entry: a name marked UTF-8 that is not UTF-8, or method 99 (WinZip's
// encryption) without the field that describes it. Such an archive is opened
// again with those records changed for libzip, and each changed entry is
// judged later by what its record said.
#pragma once

#include <zip.h>

#include <map>
#include <string>

namespace pkunzip {

// What an entry's central record said where libzip was shown something else.
struct MendedEntry {
  bool utf8Name = false;  // the record marks its name UTF-8 (the mark libzip was shown cleared)
  int method = -1;        // the record's compression method, when libzip was shown another
};
using MendedEntries = std::map<zip_uint64_t, MendedEntry>;  // by entry index

// Opens the archive `host` for reading, mending as above only when libzip
// will not open it as it is. Returns nullptr with libzip's error code in
// *zipError when it cannot be opened either way.
zip_t* OpenArchive(const std::string& host, MendedEntries* mended, int* zipError);

}  // namespace pkunzip
