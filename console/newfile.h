// A new file written beside the one it replaces, under a temporary name of
// its own, and put in the old file's place only when it is whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pc/pc.h"

// Names tried for a new file: the name itself, then its stem ending in 1 to 99.
constexpr int kNewFileNames = 100;

// The n-th name tried for `name` (0: the name itself): the stem of its last
// part keeps as many of its first characters as leave room for the number
// within eight, so ~PKUNZIP.EXE is followed by ~PKUNZI1.EXE ... ~PKUNZ99.EXE.
std::string NumberedName(std::string_view name, int n);

// Creates a new untyped file, records of `recordSize`, under `name` or the
// first numbered name that no entry holds; f.name tells which. A file that
// is there already is never opened, so no file of the user's is lost to it.
// 0, or the error; every name taken is 5. Until it is put in place or
// dropped, an end of the program removes it.
// Pre: the current directory stays as it is until then.
int CreateNewFile(pc::File& f, std::string_view name, size_t recordSize);
// Renames the new file, closed, over `name`; when that fails it is removed.
// 0 or the error.
int PutNewFileInPlace(pc::File& f, std::string_view name);
// Closes and removes the new file.
void DropNewFile(pc::File& f);
