/*
 * Locates the installed kit from the running executable's own path, keeps a folder of symbolic
 * links to packaged files for the user, and replaces the process with the real program.
 * FindKitTree yields the packaged folders and UserKitDir the root of the user's own; a caller
 * joins names onto both and hands them to RefreshLinkFolder. Those that can fail return false with
 * the reason in `why`, for the caller to pass to SayError. StartProgram comes last, since it
 * changes the current folder and on success does not return.
 */
#include "tools/launch/launch.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "pc/pc.h"

namespace launch {

namespace {

// Folders the command creates are the user's alone.
constexpr mode_t kPrivateFolder = 0700;

std::string Reason(int err) { return std::strerror(err); }

// `base` (absolute, free of links, as /proc/self/exe gives it) with the
// relative path `rel` followed component by component.
std::string JoinResolved(const std::string& base, const std::string& rel) {
  // Works on the text alone: "/opt/kit/bin" with "../lib/x" gives opt, kit, bin, then drops bin
  // and ends as "/opt/kit/lib/x". Dropping a name for ".." is right only while the name before it
  // is no link.
  std::vector<std::string> parts;
  for (const std::string* text : {&base, &rel}) {
    size_t start = 0;
    while (start <= text->size()) {
      size_t end = text->find('/', start);
      if (end == std::string::npos) end = text->size();
      const std::string part = text->substr(start, end - start);
      start = end + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // At the root, ".." stays at the root.
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// Makes each prefix in turn: for "/a/b" first "/a", then, when no slash is left, the whole path.
// EEXIST is accepted for a plain file too, hence the IsFolder test at the end.
bool MakeFolders(const std::string& path, std::string* why) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
      *why = "cannot make " + prefix + ": " + Reason(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  if (!IsFolder(path)) {
    *why = path + " is not a folder";
    return false;
  }
  return true;
}

bool ReadLink(const std::string& path, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  // readlink cuts a long target short without an error, so a completely filled buffer counts as
  // failure.
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
  target->assign(buffer, static_cast<size_t>(n));
  return true;
}

// Points `link` at `target` in one step (a new link renamed into place), so
// a slide show started meanwhile, by this user in another terminal, finds
// either the old link or the new one.
bool PlaceLink(const std::string& target, const std::string& link, std::string* why) {
  const size_t slash = link.rfind('/');
  // Lies in the same folder as `link`, as rename cannot cross file systems. The leading dot makes
  // both loops of RefreshLinkFolder skip it, and the process number keeps two commands running at
  // once apart.
  const std::string fresh =
      link.substr(0, slash + 1) + "." + link.substr(slash + 1) + ".new-" + std::to_string(getpid());
  // A leftover of the same name would make symlink fail with EEXIST.
  unlink(fresh.c_str());
  if (symlink(target.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), link.c_str()) != 0) {
    *why = "cannot link " + link + ": " + Reason(errno);
    // Comes after the message is built, because unlink may change errno.
    unlink(fresh.c_str());
    return false;
  }
  return true;
}

// The cast matters where char is signed: bytes from 128 up would be negative, and UTF-8 names
// would turn into question marks.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

}  // namespace

// The kernel gives the resolved path, so a command started through a link still finds its tree.
// Only `programs` is checked here; a missing `data` folder is left for the caller to notice.
bool FindKitTree(KitTree* tree, std::string* why) {
  std::string self;
  if (!ReadLink("/proc/self/exe", &self) || self.empty() || self[0] != '/') {
    *why = "cannot read /proc/self/exe";
    return false;
  }
  const std::string bin = self.substr(0, self.rfind('/'));
  tree->programs = JoinResolved(bin, KIT_PROGRAMS_FROM_BIN);
  tree->data = JoinResolved(bin, KIT_DATA_FROM_BIN);
  if (!IsFolder(tree->programs)) {
    *why = tree->programs + " is missing; the command runs from an installed kit (cmake --install)";
    return false;
  }
  return true;
}

std::string UserKitDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/velnora-kit";
  const std::string home = pc::HomeDir();
  if (home.empty()) return {};
  return home + "/.local/share/velnora-kit";
}

bool RefreshLinkFolder(const std::string& packaged, const std::string& mine, std::string* why) {
  if (!MakeFolders(mine, why)) return false;
  DIR* dir = opendir(packaged.c_str());
  if (!dir) {
    *why = "cannot read " + packaged + ": " + Reason(errno);
    return false;
  }
  bool ok = true;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string target = packaged + "/" + e->d_name;
    const std::string link = mine + "/" + e->d_name;
    struct stat st;
    // stat follows links, so a packaged link to a regular file is taken as well; subfolders are
    // passed over.
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string now;
    if (lstat(link.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) continue;  // the user's own file
      if (ReadLink(link, &now) && now == target) continue;
    }
    if (!PlaceLink(target, link, why)) {
      // Leaves the loop instead of returning, so that the folder is still closed.
      ok = false;
      break;
    }
  }
  closedir(dir);
  if (!ok) return false;
  // Links to files a newer package no longer has.
  if ((dir = opendir(mine.c_str())) == nullptr) return true;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string link = mine + "/" + e->d_name;
    struct stat st;
    // lstat looks at the link itself, stat at what it points to. Only ENOENT removes it: a target
    // that cannot be reached for another reason, such as a refused permission, keeps its link.
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(link.c_str(), &st) != 0 && errno == ENOENT)
      unlink(link.c_str());
  }
  closedir(dir);
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing folder equals nothing, so kelshow can compare the user's folder before it has been
// made.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void SayError(const char* command, const std::string& what, const std::string& why) {
  // Names from the environment and the file system stay on the one line.
  std::string line = std::string(command) + ": " + Printable(what);
  if (!why.empty()) line += ": " + Printable(why);
  std::fprintf(stderr, "%s\n", line.c_str());
}

int StartProgram(const char* command, const std::string& program, const std::string& dir, char** args) {
  if (chdir(dir.c_str()) != 0) {
    SayError(command, "cannot enter " + dir, Reason(errno));
    return kCannotStart;
  }
  // `args` must end with a null pointer, as main's argv does, because execv takes it whole.
  args[0] = const_cast<char*>(program.c_str());
  execv(program.c_str(), args);
  // Kept at once, since printing the message may change errno and the exit status depends on it.
  const int err = errno;
  SayError(command, "cannot start " + program, Reason(err));
  return err == ENOENT ? kNotFound : kCannotStart;
}

}  // namespace launch
