// DOS names on the host file system: what the drive, file, directory and
// attribute services share. Only pc/ sees it.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pc::detail {

// The DOS error code for a host errno; `fallback` where DOS has no match.
int FromErrno(int err, int fallback);
// DOS names ignore case, in ASCII only.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
bool IsDirectory(const std::string& path);
bool IsLink(const std::string& path);
bool DriveExists(int drive);

// A DOS name as found on the host.
struct Resolved {
  int drive = 0;
  std::vector<std::string> comps;  // host spelling where the entry exists
  std::string host;
  bool exists = false;
};

// Maps a DOS name to the host. Every directory on the way must exist; the
// last component may be missing (exists false). Returns 0, 3 or 15.
int Resolve(std::string_view name, Resolved* out);
// As Resolve, for file operations: a missing drive is a missing path, an
// empty name a missing file.
int ResolveFile(std::string_view name, Resolved* out);
std::string ParentOf(const std::string& host);

// Read-only as DOS sees it: no write bit at all. Checked by hand so that the
// rule holds for every user, the super-user too.
bool ReadOnlyMode(mode_t mode);
bool ReadOnlyPath(const std::string& host);

}  // namespace pc::detail
