// One unpacking pass: every archive that is on the diskette and not yet
// unpacked goes to the unzip tool, started in the directory it fills.
#include <string>

#include "console/keyboard.h"
#include "console/text.h"
#include "install/install.h"
#include "pc/pc.h"

namespace {

std::string UnzipTail(const char* archive) { return " -o " + Install.SourceDir + archive; }

bool ArchiveWaiting(int k) {
  return Install.UnpackedFlags[k - 1] != '1' && FileExists(Install.SourceDir + ArchiveNames[k - 1]);
}

}  // namespace

void DeleteListedFile(const char* name) {
  if (!FileExists(name)) return;
  pc::Check(pc::SetAttributes(name, pc::kAttrArchive));
  pc::Check(pc::Erase(name));
}

void RunUnzip(int k) {
  const char* archive = ArchiveNames[k - 1];
  const pc::ChildResult result = pc::RunChild(Install.UnzipPath, UnzipTail(archive));
  if (result.startError == pc::kOk && result.normal && result.exitCode == 0) {
    Install.UnpackedFlags[k - 1] = '1';
    return;
  }
  pc::WriteLn();
  pc::WriteLn();
  pc::WriteLn(std::string("Something went wrong when unpacking ") + archive + " Press Any Key");
  pc::WriteLn("to Continue, but leave this diskette in the drive to be read a second time");
  pc::WriteLn("(when it asks for another disk) and we can try again.\a");
  WaitKey();
  pc::WriteLn();
}

void UnpackSlideArchives() {
  pc::Check(pc::ChangeDir(Install.DriveRoot + kSlideDirName));
  for (int k = 1; k <= kSlideArchives; ++k) {
    if (!ArchiveWaiting(k)) continue;
    if (k == 1) DeleteListedFiles(SlideFiles);
    RunUnzip(k);
  }
}

void UnpackWorkArchives() {
  pc::Check(pc::ChangeDir(Install.DriveRoot + kWorkDirName));
  for (int k = kSlideArchives + 1; k <= kArchiveCount; ++k)
    if (ArchiveWaiting(k)) RunUnzip(k);
  // Sample data only for a new user: an existing data file is never touched.
  if (FileExists(kDataFileName)) return;
  if (FileExists(Install.SourceDir + kSampleArchiveName)) pc::RunChild(Install.UnzipPath, UnzipTail(kSampleArchiveName));
}
