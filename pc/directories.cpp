// DOS directories and their entries on the host: making, removing and
// changing directories; erasing and renaming files.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos_internal.h"
#include "pc/machine.h"

namespace pc {

using detail::M;
using detail::FromErrno;
using detail::IsDirectory;
using detail::IsLink;
using detail::ParentOf;
using detail::ReadOnlyPath;
using detail::Resolve;
using detail::Resolved;
using detail::ResolveFile;
using detail::SameNameIgnoringCase;

// Unlinking asks for write access to the parent directory only, so the file's own read-only state
// has to be tested here before the call.
int Erase(std::string_view name) {
  detail::CheckBreak();
  Resolved r;
  if (const int err = ResolveFile(name, &r)) return err;
  if (!r.exists) return kFileNotFound;
  if (IsDirectory(r.host) || ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  // A link goes by itself, whatever the file it leads to is.
  if (!IsLink(r.host) && ReadOnlyPath(r.host)) return kAccessDenied;
  if (unlink(r.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int Rename(std::string_view from, std::string_view to) {
  Resolved a, b;
  if (const int err = ResolveFile(from, &a)) return err;
  if (!a.exists) return kFileNotFound;
  if (const int err = ResolveFile(to, &b)) return err;
  // Drive numbers are compared, not host devices, so a move between two drives is refused even
  // where both lie on one file system.
  if (a.drive != b.drive) return kNotSameDrive;
  // The host's rename would silently replace an existing target, so one whose path differs by more
  // than case is refused first.
  if (b.exists && !SameNameIgnoringCase(a.host, b.host)) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(a.host)) || ReadOnlyPath(ParentOf(b.host))) return kAccessDenied;
  if (rename(a.host.c_str(), b.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

// Unlike Rename, an existing target file is replaced. The host's rename does it in one step, so
// `to` never goes missing in between.
int ReplaceFile(std::string_view from, std::string_view to) {
  detail::CheckBreak();
  Resolved a, b;
  if (const int err = ResolveFile(from, &a)) return err;
  if (!a.exists) return kFileNotFound;
  if (const int err = ResolveFile(to, &b)) return err;
  if (a.drive != b.drive) return kNotSameDrive;
  if (IsDirectory(a.host)) return kAccessDenied;
  // A link in the way goes by itself, as Erase takes it, whatever it leads to.
  if (b.exists && (IsDirectory(b.host) || (!IsLink(b.host) && ReadOnlyPath(b.host)))) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(a.host)) || ReadOnlyPath(ParentOf(b.host))) return kAccessDenied;
  if (rename(a.host.c_str(), b.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

// Compares what the names lead to, not their spelling: hard links to one file match, as does a
// link with its target. A name that is missing or cannot be resolved gives false.
bool SameFile(std::string_view a, std::string_view b) {
  Resolved ra, rb;
  if (ResolveFile(a, &ra) != kOk || ResolveFile(b, &rb) != kOk || !ra.exists || !rb.exists) return false;
  struct stat sa, sb;
  if (stat(ra.host.c_str(), &sa) != 0 || stat(rb.host.c_str(), &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both must agree.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int MakeDir(std::string_view name) {
  detail::CheckBreak();
  Resolved r;
  if (name.empty()) return kPathNotFound;
  const int err = Resolve(name, &r);
  if (err) return err == kInvalidDrive ? kPathNotFound : err;
  // Look-up ignores case, so an existing `Docs`, file or directory, also blocks making `DOCS`.
  if (r.exists) return kAccessDenied;
  if (ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  if (mkdir(r.host.c_str(), 0777) != 0) return FromErrno(errno, kPathNotFound);
  return kOk;
}

int RemoveDir(std::string_view name) {
  Resolved r;
  if (name.empty()) return kPathNotFound;
  const int err = Resolve(name, &r);
  if (err) return err == kInvalidDrive ? kPathNotFound : err;
  if (!r.exists || !IsDirectory(r.host)) return kPathNotFound;
  // Each drive keeps its own current directory, so one that is current on a drive not in use is
  // refused too.
  if (r.comps == M().drives[r.drive].current) return kCurrentDirectory;
  if (ReadOnlyPath(ParentOf(r.host))) return kAccessDenied;
  if (rmdir(r.host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

// An invalid drive is reported as such here, where MakeDir and RemoveDir turn it into a missing
// path.
int ChangeDir(std::string_view name) {
  detail::CheckBreak();
  if (name.empty()) return kPathNotFound;
  Resolved r;
  if (const int err = Resolve(name, &r)) return err;
  if (!r.exists || !IsDirectory(r.host)) return kPathNotFound;
  auto& m = M();
  // State changes only after every check has passed, so a failed call leaves drive and directory
  // as they were. Naming another drive also makes that drive current.
  m.drives[r.drive].current = r.comps;
  m.currentDrive = r.drive;
  return kOk;
}

}  // namespace pc
