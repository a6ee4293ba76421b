/*
 * Creates a file under a free name and keeps it pending until it replaces its target or is
 * dropped. Pend installs an exit procedure that erases it; Settle takes that out again. The state
 * holds one file, so settle each before creating the next.
 */
#include "console/newfile.h"

#include <algorithm>

namespace {

constexpr size_t kDosStemMax = 8;

// The new file not yet put in place, removed if the program ends first.
struct NewFileState {
  std::string Name;
  pc::ExitProcedure SavedExitProc = nullptr;
  bool Pending = false;
};
NewFileState NewFile;

void RemoveNewFileAtEnd() {
  if (NewFile.Pending) pc::Erase(NewFile.Name);
  NewFile.Pending = false;
  pc::SetExitProc(NewFile.SavedExitProc);
}

void Pend(const std::string& name) {
  NewFile.Name = name;
  NewFile.Pending = true;
  NewFile.SavedExitProc = pc::GetExitProc();
  pc::SetExitProc(RemoveNewFileAtEnd);
}

void Settle() {
  if (!NewFile.Pending) return;
  NewFile.Pending = false;
  pc::SetExitProc(NewFile.SavedExitProc);
}

}  // namespace

std::string NumberedName(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  const size_t slash = name.find_last_of("\\:");
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  // The search starts after the last backslash or colon, so a dot in a directory name is not taken
  // for the extension.
  const size_t dot = std::min(name.find('.', start), name.size());
  const std::string number = std::to_string(n);
  // The inner min keeps the unsigned subtraction from wrapping. README with n = 12 keeps all 6
  // characters, giving README12.
  const size_t keep = std::min(dot - start, kDosStemMax - std::min(kDosStemMax, number.size()));
  return std::string(name.substr(0, start + keep)) + number + std::string(name.substr(dot));
}

int CreateNewFile(pc::File& f, std::string_view name, size_t recordSize) {
  for (int n = 0; n < kNewFileNames; ++n) {
    pc::Assign(f, NumberedName(name, n));
    const int err = pc::CreateNew(f, recordSize);
    if (err == pc::kFileExists) continue;
    if (err == pc::kOk) Pend(f.name);
    return err;
  }
  return pc::kAccessDenied;
}

int PutNewFileInPlace(pc::File& f, std::string_view name) {
  const int err = pc::ReplaceFile(f.name, name);
  if (err != pc::kOk) pc::Erase(f.name);
  // Also needed after a failure, as the file was erased just above.
  Settle();
  return err;
}

void DropNewFile(pc::File& f) {
  pc::Close(f);
  pc::Erase(f.name);
  Settle();
}
