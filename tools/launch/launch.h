// What the Linux commands kelshow and velnora-install share: the installed
// tree found from the command's own place, the user's own folder for the kit,
// folders of links to the packaged files, and starting the real program.
#pragma once

#include <string>

namespace launch {

// Exit statuses of the commands themselves; the program they start ends
// with its own.
enum Status : int {
  kFailed = 1,       // nothing found to run, or the user's folder cannot be made
  kBadUsage = 2,
  kCannotStart = 126,  // found, but it would not start
  kNotFound = 127,     // the program to start is not there
};

// The installed tree, found from where the command itself lies.
struct KitTree {
  std::string programs;  // KELSHOW and kit/, the diskette
  std::string data;      // KELVUE/, the packaged slide show
};

// Fills `tree` from /proc/self/exe and the layout the build was configured
// with. False, with the reason, when the command is not in such a tree.
bool FindKitTree(KitTree* tree, std::string* why);

// The user's own folder for the kit: velnora-kit under $XDG_DATA_HOME (when
// it is an absolute path), else under ~/.local/share. Empty without a home.
std::string UserKitDir();

// Makes `mine` (and the folders above it) a folder holding a link to every
// file of `packaged`, as it is now: a link found pointing elsewhere is
// pointed again, a link left dangling by an older package is taken away.
// Files of the user's own in `mine` (a saved KELSHOW.CFG) are never touched.
// False, with the reason, when the folder cannot be made or filled.
bool RefreshLinkFolder(const std::string& packaged, const std::string& mine, std::string* why);

bool IsFolder(const std::string& path);
// Both name one existing folder (stat's device and inode).
bool SameFolder(const std::string& a, const std::string& b);

// One line on standard error: "command: what: why" (": why" left off when
// empty).
void SayError(const char* command, const std::string& what, const std::string& why = {});

// Starts `program` in `dir` in place of this process (no shell), with argv
// `args` (args[0] is replaced by the program's path). Returns only when that
// fails, with the message said.
int StartProgram(const char* command, const std::string& program, const std::string& dir, char** args);

}  // namespace launch
