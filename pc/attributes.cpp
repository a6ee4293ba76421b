// DOS file attributes on the host: read-only from the write bits, hidden,
// system and archive in an extended attribute.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "pc/dos_internal.h"
#include "pc/pc.h"

namespace pc {

using detail::FromErrno;
using detail::ReadOnlyMode;
using detail::Resolved;
using detail::ResolveFile;

namespace {

constexpr const char* kAttrName = "user.DOSATTRIB";

int ExtendedAttributes(const std::string& host) {
  char value[32] = {};
  const ssize_t n = getxattr(host.c_str(), kAttrName, value, sizeof value - 1);
  if (n <= 0) return -1;
  return static_cast<int>(std::strtol(value, nullptr, 16));
}

}  // namespace

int GetAttributes(std::string_view name, int* attributes) {
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return FromErrno(errno, kFileNotFound);
  int attr = ExtendedAttributes(r.host);
  if (attr < 0) attr = S_ISDIR(st.st_mode) ? 0 : kAttrArchive;
  attr &= ~(kAttrReadOnly | kAttrDirectory);
  if (ReadOnlyMode(st.st_mode)) attr |= kAttrReadOnly;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  *attributes = attr;
  return kOk;
}

int SetAttributes(std::string_view name, int attributes) {
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0) return FromErrno(errno, kFileNotFound);
  // A link has no attributes of its own, and the file it leads to is not ours
  // to change: nothing is done (Erase then removes the link alone).
  if (S_ISLNK(st.st_mode)) return kOk;
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= ~0222;
  } else if (ReadOnlyMode(mode)) {
    // Write for whoever may read, as the creation mask allows.
    const mode_t mask = umask(0);
    umask(mask);
    mode |= 0200 | ((mode & 0444) >> 1 & ~mask);
  }
  // Neither call follows a link, should one be put here meanwhile.
  if (fchmodat(AT_FDCWD, r.host.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return FromErrno(errno, kAccessDenied);
  char value[16];
  std::snprintf(value, sizeof value, "0x%x", attributes & (kAttrHidden | kAttrSystem | kAttrArchive));
  // Hidden and system need the extended attribute; where the file system
  // has none they are not kept.
  lsetxattr(r.host.c_str(), kAttrName, value, std::strlen(value), 0);
  return kOk;
}

}  // namespace pc
