// The files slidec reads: regular files only, opened without waiting, and
// never bigger than a section can be. What it writes goes where LPT2PDF's
// PDF goes: a file is replaced whole, a FIFO or a device is written as it
// stands, and no input is ever its own output.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tools/output/output.h"

namespace slidec {

// Opens `path` for reading. -1 with `why` ("PATH: why") unless it
// is a regular file; a FIFO or a device is refused before it is opened.
int OpenInput(const std::string& path, struct stat* st, std::string* why);

// The whole of `path`, refused when it holds more than `limit` bytes.
bool ReadInput(const std::string& path, size_t limit, std::string* data, struct stat* st, std::string* why);

// Opens `name` ("-" for standard output) for what is made from `inputs`.
bool BeginOutput(output::Output& out, const std::string& name, const std::vector<struct stat>& inputs,
                 std::string* why);

// Writes `data`; the output stays open (output::FinishOutput puts it in place).
bool Fill(output::Output& out, const std::string& data, std::string* why);

// Writes the whole of `data` and finishes the output, or abandons it.
bool WriteWhole(output::Output& out, const std::string& data, std::string* why);

}  // namespace slidec
