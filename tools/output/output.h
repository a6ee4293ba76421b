// Where a tool's output goes (LPT2PDF's PDF, slidec's files): standard
// output, a FIFO or a character device written as it stands, or a regular
// file made whole under a free temporary name beside it and then put in its
// place. The files the run reads are never its output.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace output {

struct Output {
  std::string shown;      // the output as messages name it
  std::string target;     // a file's final path; empty for a stream
  std::string temporary;  // the file being written; empty for a stream
  int fd = -1;
  int slot = -1;          // where a break finds the temporary file
  mode_t mode = 0;        // the finished file's permissions
  int error = 0;          // errno of the first write that failed
  std::vector<unsigned char> pending;  // cairo writes in small pieces
};

// Opens `name` ("-" for standard output) for what is made from the files
// whose status is in `inputs`. False with `why` (a whole message line) when
// it cannot be written, or is one of the inputs (`itself` says why then).
// Two outputs may be open at once.
bool OpenOutput(Output& out, const std::string& name, const std::vector<struct stat>& inputs,
                const std::string& itself, std::string* why);

// LPT2PDF's: the PDF of the capture whose status is `capture`.
bool OpenOutput(Output& out, const std::string& name, const struct stat& capture, std::string* why);

// Takes every byte, or records the error and answers false.
bool WriteOutput(Output& out, const unsigned char* data, size_t size);

// Puts a finished file in its place; a stream needs nothing more. False
// with `why` when that fails (the temporary file is gone then).
bool FinishOutput(Output& out, std::string* why);

// A failed run: the temporary file is removed, the output left as it was.
void AbandonOutput(Output& out);

}  // namespace output
