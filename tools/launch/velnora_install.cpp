// velnora-install: install as a Linux command. It starts the packaged kit's
// install with the kit folder as its diskette (the current drive and
// directory install takes its archives from); where that folder's DOS name
// is too long for install, through a folder of links of the user's own.
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "install/install.h"
#include "pc/pc.h"
#include "pc/usage.h"
#include "tools/launch/launch.h"

namespace {

constexpr const char* kCommand = "velnora-install";

constexpr char kUsage[] =
    "Usage: velnora-install\n"
    "Installs VELNORA (tm) Payroll 3.10 onto a DOS drive: runs the kit's install\n"
    "with the packaged kit as its diskette. install asks which drive to use,\n"
    "creates \\KELVUE (the slide show) and \\KELWORK (the working programs) there\n"
    "and unpacks the archives into them. Drives are mapped in ~/.dosdevices;\n"
    "drive C is the home directory unless mapped elsewhere.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n";

// The DOS directory install started in `dir` has as its diskette, when it
// reaches every file of the kit from there; else why not.
bool DisketteIn(const std::string& dir, std::string* why) {
  std::string dos;
  if (pc::ChangeDirToHost(dir) != pc::kOk || pc::GetDir(0, &dos) != pc::kOk) {
    *why = dir + " is on no DOS drive of ~/.dosdevices";
    return false;
  }
  if (!SourceDirFits(dos)) {
    *why = dir + " is " + dos + ", a DOS name longer than " + std::to_string(kPathMax - kDosNameMax - 1) +
           " characters or with a tab or two blanks in a row";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, kCommand); status >= 0) return status;
  if (argc > 1) {
    launch::SayError(kCommand, std::string("unexpected argument ") + argv[1],
                     "it takes none (velnora-install --help tells more)");
    return launch::kBadUsage;
  }
  launch::KitTree tree;
  std::string why;
  if (!launch::FindKitTree(&tree, &why)) {
    launch::SayError(kCommand, "cannot find the kit", why);
    return launch::kFailed;
  }
  const std::string kit = tree.programs + "/kit";
  const std::string installer = kit + "/install";
  if (access(installer.c_str(), X_OK) != 0) {
    launch::SayError(kCommand, "cannot find the kit", installer + ": " + std::strerror(errno));
    return launch::kFailed;
  }
  pc::ReadDriveMap();
  std::string kitWhy, mineWhy;
  if (DisketteIn(kit, &kitWhy)) return launch::StartProgram(kCommand, installer, kit, argv);

  const std::string kitDir = launch::UserKitDir();
  if (kitDir.empty()) {
    mineWhy = "no home folder for a shorter way";
  } else {
    const std::string mine = kitDir + "/kit";
    if (!launch::RefreshLinkFolder(kit, mine, &why)) {
      launch::SayError(kCommand, "cannot make a folder of links to the kit", why);
      return launch::kFailed;
    }
    if (DisketteIn(mine, &mineWhy)) return launch::StartProgram(kCommand, installer, mine, argv);
  }
  launch::SayError(kCommand, "install cannot take the kit as its diskette",
                   kitWhy + "; " + mineWhy + "; map a drive onto the kit, for example: ln -s " + kit +
                       " ~/.dosdevices/a:");
  return launch::kFailed;
}
