// DOS drives and paths on the host file system: the drive map, current
// directories and the look-up of DOS names.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "pc/dos_internal.h"
#include "pc/machine.h"

namespace pc {

using detail::M;

namespace {

// The entry of `dir` that `name` means: the exact spelling if it exists, else
// the first (in sorted order) that differs only in case.
bool FindEntry(const std::string& dir, const std::string& name, std::string* found) {
  struct stat st;
  // lstat, not stat, so a link that leads nowhere still counts as an entry. An exact match spares
  // the directory scan.
  if (lstat((dir + "/" + name).c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (const dirent* e = readdir(d)) {
    if (!detail::SameNameIgnoringCase(e->d_name, name)) continue;
    // readdir promises no order, so the smallest name bytewise is kept: for Readme, with README
    // and readme on disk, README wins because 'R' sorts before 'r'.
    if (!any || std::string_view(e->d_name) < *found) *found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  // A root of "/" already ends in a slash, so drive Z gives "/etc" and not "//etc".
  if (dir.empty() || dir.back() != '/') return dir + "/" + name;
  return dir + name;
}

bool BadNameChar(char c) {
  // The cast keeps bytes above 127 legal; as signed chars they would be negative and count as
  // control characters.
  return static_cast<unsigned char>(c) < 32 || std::strchr("*?<>|\"", c) != nullptr;
}

}  // namespace

namespace detail {

int FromErrno(int err, int fallback) {
  // A caller that needs a finer answer tests errno first, as CreateExclusive does for EEXIST,
  // which is plain access denied here.
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ELOOP:
    case EBUSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskWriteError;
    case ENOMEM: return kNotEnoughMemory;
    default: return fallback;
  }
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // 32 is the ASCII distance from 'a' to 'A'. Other bytes must match exactly, whatever the
    // locale.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool DriveExists(int drive) {
  // The index is not checked here: callers bring 0 to 25. An empty root marks a letter with no
  // drive.
  const auto& d = M().drives[drive];
  return !d.root.empty() && IsDirectory(d.root);
}

// Works in two passes: the name is first reduced to components as text, then these are walked from
// the drive's root on the host. With current directory DOCS, "..\A\B.TXT" becomes A, B.TXT, and
// DOCS itself is never looked up.
int Resolve(std::string_view name, Resolved* out) {
  auto& m = M();
  int drive = m.currentDrive;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
    name.remove_prefix(2);
  }
  if (!DriveExists(drive)) return kInvalidDrive;
  std::vector<std::string> wanted;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    name.remove_prefix(1);
  } else {
    // A name such as "D:X" starts from D's own current directory, whichever drive is current.
    wanted = m.drives[drive].current;
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view comp = name.substr(start, end - start);
    start = end + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!wanted.empty()) wanted.pop_back();  // never above the root
      continue;
    }
    if (std::any_of(comp.begin(), comp.end(), BadNameChar)) return kPathNotFound;
    wanted.emplace_back(comp);
  }
  // Up to here `out` is untouched; a directory found missing below returns 3 with drive and comps
  // already overwritten.
  out->drive = drive;
  out->comps.clear();
  std::string dir = m.drives[drive].root;
  for (size_t i = 0; i < wanted.size(); ++i) {
    std::string found;
    const bool last = i + 1 == wanted.size();
    if (!FindEntry(dir, wanted[i], &found)) {
      if (!last) return kPathNotFound;
      // The caller's spelling is kept for a missing last component, so a file created from this
      // result gets the name as typed.
      out->comps.push_back(wanted[i]);
      out->host = JoinHost(dir, wanted[i]);
      out->exists = false;
      return kOk;
    }
    out->comps.push_back(found);
    dir = JoinHost(dir, found);
    if (!last && !IsDirectory(dir)) return kPathNotFound;
  }
  out->host = dir;
  out->exists = true;
  return kOk;
}

int ResolveFile(std::string_view name, Resolved* out) {
  // Resolve would take an empty name as the current directory.
  if (name.empty()) return kFileNotFound;
  const int err = Resolve(name, out);
  return err == kInvalidDrive ? kPathNotFound : err;
}

std::string ParentOf(const std::string& host) {
  const size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

// 0222 covers the write bits of owner, group and others: 0444 is read-only, 0464 is not, even for
// a user who may not write to it.
bool ReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

bool ReadOnlyPath(const std::string& host) {
  struct stat st;
  // A path that cannot be examined is not called read-only; the operation that follows reports its
  // own error.
  return stat(host.c_str(), &st) == 0 && ReadOnlyMode(st.st_mode);
}

void LoadDriveMap() {
  auto& m = M();
  const std::string homeDir = HomeDir();
  // Clears the current directories along with the roots, so nothing of an earlier map remains
  // after a reload.
  for (auto& d : m.drives) d = DriveState{};
  m.drives['C' - 'A'].root = homeDir;
  // A string, not "/": g++ 12 raises a false -Wrestrict on assigning the literal here.
  m.drives['Z' - 'A'].root = std::string(1, '/');
  m.printerPath = homeDir + "/LPT1.PRN";
  const std::string devices = homeDir + "/.dosdevices";
  DIR* dir = opendir(devices.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string entry = e->d_name;
    const std::string full = devices + "/" + entry;
    std::string target = full;
    char link[PATH_MAX];
    // readlink adds no terminating zero, so a byte is kept free for it. For an entry that is no
    // link it fails, and the entry itself serves as the target.
    const ssize_t n = readlink(full.c_str(), link, sizeof link - 1);
    if (n > 0) {
      link[n] = 0;
      // A relative link counts from the directory that holds it, not from the process's working
      // directory.
      target = link[0] == '/' ? std::string(link) : devices + "/" + link;
    }
    if (entry.size() == 2 && entry[1] == ':' && std::isalpha(static_cast<unsigned char>(entry[0]))) {
      // Entries here override the defaults set above for C and Z.
      m.drives[std::toupper(static_cast<unsigned char>(entry[0])) - 'A'].root = target;
    } else if (SameNameIgnoringCase(entry, "lpt1")) {
      // The entry itself, not where it points now: each printout opens it
      // afresh, so a link made to point elsewhere is followed.
      m.printerPath = full;
    }
  }
  closedir(dir);
}

// The drive whose root is the longest prefix of `hostDir` becomes current,
// with the rest of the path as its current directory.
bool SetCurrentFromHost(const std::string& hostDir) {
  auto& m = M();
  char real[PATH_MAX];
  // Both this path and the roots are compared with their links resolved, else one directory
  // reached by two names would not match.
  if (!realpath(hostDir.c_str(), real)) return false;
  const std::string cwd = real;
  int best = -1;
  size_t bestLen = 0;
  std::string bestRoot;
  for (int d = 0; d < 26; ++d) {
    if (m.drives[d].root.empty()) continue;
    char rootReal[PATH_MAX];
    if (!realpath(m.drives[d].root.c_str(), rootReal)) continue;
    std::string root = rootReal;
    // The added slash stops a root /data/ab from matching /data/abc.
    const bool prefix = root == "/" || cwd == root || cwd.compare(0, root.size() + 1, root + "/") == 0;
    // For /home/u/docs, a C root of /home/u (7 characters) beats Z's "/" (1). With equal roots the
    // lower letter stays.
    if (prefix && (best < 0 || root.size() > bestLen)) {
      best = d;
      bestLen = root.size();
      bestRoot = root;
    }
  }
  if (best < 0) return false;
  m.currentDrive = best;
  std::vector<std::string> comps;
  // Root /home/u leaves "/docs"; the loop skips the empty piece before the slash and yields docs.
  std::string rest = cwd.substr(bestRoot == "/" ? 0 : bestRoot.size());
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) comps.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  m.drives[best].current = comps;
  return true;
}

}  // namespace detail

std::string HomeDir() {
  // A relative HOME would move drive C with every change of directory.
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // If this fails too, the empty result leaves C without a root unless a device entry supplies
  // one.
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return {};
}

int GetDir(char drive, std::string* dir) {
  auto& m = M();
  const int d = drive == 0 ? m.currentDrive : std::toupper(static_cast<unsigned char>(drive)) - 'A';
  // The range test must come before DriveExists, which indexes with d: '1' would give 49 - 65 =
  // -16.
  if (d < 0 || d >= 26 || !detail::DriveExists(d)) return kInvalidDrive;
  std::string out(1, static_cast<char>('A' + d));
  out += ":\\";
  const auto& comps = m.drives[d].current;
  for (size_t i = 0; i < comps.size(); ++i) {
    // Separators go only between components, so the root stays "C:\" and A, B give "C:\A\B".
    if (i) out += '\\';
    out += comps[i];
  }
  *dir = out;
  return kOk;
}

char CurrentDrive() { return static_cast<char>('A' + M().currentDrive); }

int64_t DiskFree(char drive) {
  auto& m = M();
  const int d = drive == 0 ? m.currentDrive : std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (d < 0 || d >= 26 || !detail::DriveExists(d)) return -1;
  const int64_t pretend = m.backend->FreeSpaceOverride(static_cast<char>('A' + d));
  // A negative override means none is set, and the host's real figure is used.
  if (pretend >= 0) return pretend;
  struct statvfs vfs;
  if (statvfs(m.drives[d].root.c_str(), &vfs) != 0) return -1;
  // Widened before multiplying, so the product is formed in 64 bits: 1000 blocks of 4096 give
  // 4096000 bytes.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

int HostPath(std::string_view name, std::string* host) {
  detail::Resolved r;
  // Success does not mean the entry exists, as the last component may be missing; RunChild
  // therefore calls stat afterwards.
  if (const int err = detail::Resolve(name, &r)) return err;
  *host = r.host;
  return kOk;
}

void ReadDriveMap() {
  // The map comes first, since the working directory is matched against its roots. If no drive
  // covers it, the current drive stays as it was, at its root.
  detail::LoadDriveMap();
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) detail::SetCurrentFromHost(cwd);
}

int ChangeDirToHost(const std::string& hostDir) {
  // realpath accepts plain files too, so without this test a file could become the current
  // directory.
  if (!detail::IsDirectory(hostDir)) return kPathNotFound;
  return detail::SetCurrentFromHost(hostDir) ? kOk : kPathNotFound;
}

}  // namespace pc
