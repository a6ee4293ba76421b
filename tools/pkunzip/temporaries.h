// The temporary files of the unzip tool: each file is written under a name
// of its own, ".pkunzip-PID-N", and renamed when complete.
#pragma once

#include <string>
#include <sys/types.h>

namespace pkunzip {

// The temporary name of the `serial`th file written by the run `pid`.
std::string TemporaryNameFor(pid_t pid, unsigned serial);

// Removes the entry `name` of the directory `dirFd` when it is a temporary
// file that a run which no longer exists left behind; true when removed.
bool RemoveIfStale(int dirFd, const std::string& name);

}  // namespace pkunzip
