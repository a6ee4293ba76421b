// Where install takes the kit from: the drive and directory current at start.
#include "console/text.h"
#include "install/install.h"

std::string SourceDirOf(std::string_view startDir) {
  std::string dir = Cut(startDir, kPathMax);
  if (dir.empty() || dir.back() != '\\') dir = Cut(dir + "\\", kPathMax);
  return dir;
}

bool SourceDirFits(std::string_view startDir) {
  // The tool gets the archive's name split at blanks and puts it back
  // together with one blank: a tab or a run of blanks would not come back.
  if (startDir.find('\t') != std::string_view::npos || startDir.find("  ") != std::string_view::npos) return false;
  return startDir.size() <= kPathMax && SourceDirOf(startDir).size() + kDosNameMax <= kPathMax;
}
