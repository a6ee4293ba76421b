/*
 * Opens and reads slidec's input files within a size limit, and passes finished data on to the
 * output module. A failure travels back as one line naming the file, through the `why` string each
 * function is handed. The `stat` that OpenInput fills is what callers later give to BeginOutput,
 * so inputs are opened before the output made from them.
 */
#include "tools/slidec/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace slidec {
namespace {

// Returns false in every case, so a caller can return it directly or turn it into -1 with the
// comma operator.
bool Refuse(const std::string& path, const std::string& why, std::string* message) {
  *message = path + ": " + why;
  return false;
}

}  // namespace

int OpenInput(const std::string& path, struct stat* st, std::string* why) {
  // Looked at before it is opened: opening a device can act on it.
  if (stat(path.c_str(), st) != 0) return Refuse(path, std::strerror(errno), why), -1;
  if (!S_ISREG(st->st_mode)) return Refuse(path, "not a regular file", why), -1;
  // Should a FIFO have taken the name since the stat, O_NONBLOCK keeps this open from waiting for
  // a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Refuse(path, std::strerror(errno), why), -1;
  // The name may have been given to something else in between.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return Refuse(path, "not a regular file", why), -1;
  }
  return fd;
}

bool ReadInput(const std::string& path, size_t limit, std::string* data, struct stat* st, std::string* why) {
  const int fd = OpenInput(path, st, why);
  if (fd < 0) return false;
  const std::string most = "the " + std::to_string(limit) + " bytes a section's file may have";
  const auto size = static_cast<unsigned long long>(st->st_size);
  if (size > limit) {
    close(fd);
    return Refuse(path, std::to_string(size) + " bytes, more than " + most, why);
  }
  // Read to its end, which may have moved since: never more than one byte past the limit.
  data->clear();
  data->reserve(static_cast<size_t>(size));
  char buffer[1 << 16];
  bool ok = true;
  while (ok) {
    // One byte of room past the limit tells a full file from a grown one: with a limit of 10 and
    // 10 bytes held, this asks for 1 more. `want` cannot reach 0 here, as the loop ends once the
    // limit is passed.
    const size_t want = std::min(sizeof buffer, limit + 1 - data->size());
    const ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = Refuse(path, std::strerror(errno), why);
    // End of file leaves `ok` true; a read error has just made it false.
    if (n <= 0) break;
    data->append(buffer, static_cast<size_t>(n));
    if (data->size() > limit) ok = Refuse(path, "grew to more than " + most, why);
  }
  close(fd);
  return ok;
}

bool BeginOutput(output::Output& out, const std::string& name, const std::vector<struct stat>& inputs,
                 std::string* why) {
  return output::OpenOutput(out, name, inputs, "is the input itself; name another output", why);
}

bool Fill(output::Output& out, const std::string& data, std::string* why) {
  if (output::WriteOutput(out, reinterpret_cast<const unsigned char*>(data.data()), data.size())) return true;
  *why = out.shown + ": " + std::strerror(out.error);
  return false;
}

bool WriteWhole(output::Output& out, const std::string& data, std::string* why) {
  if (Fill(out, data, why)) return output::FinishOutput(out, why);
  output::AbandonOutput(out);
  return false;
}

}  // namespace slidec
