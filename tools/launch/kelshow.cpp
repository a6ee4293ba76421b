// kelshow: the slide show as a Linux command. It starts KELSHOW in the first
// folder that holds a slide show: the current one, else C:\KELVUE of the
// drive map, else the user's own folder of links to the packaged slide show,
// where the printer codes the user saves are kept.
#include <climits>
#include <string>
#include <unistd.h>

#include "pc/pc.h"
#include "pc/usage.h"
#include "show/catalogue.h"
#include "tools/launch/launch.h"

namespace {

constexpr const char* kCommand = "kelshow";
constexpr const char* kInstalledShow = "C:\\KELVUE";
// The user's folder for the packaged slide show, below the user's kit
// folder: never the packaged folder itself, which lies at the same place
// when the kit is installed for the user alone (--prefix ~/.local).
constexpr const char* kOwnShow = "/user/KELVUE";

constexpr char kUsage[] =
    "Usage: kelshow [BW] [BIOS]\n"
    "The VELNORA 3.10 slide show: payroll screens with their explanations, the\n"
    "printed slide show and the documentation files, in a terminal of at least\n"
    "80 x 25. It runs the slide show of the current folder when it holds one,\n"
    "else the one installed in C:\\KELVUE (drives are mapped in ~/.dosdevices),\n"
    "else the packaged one, with the printer codes kept in\n"
    "$XDG_DATA_HOME/velnora-kit/user/KELVUE\n"
    "(~/.local/share/velnora-kit/user/KELVUE).\n"
    "\n"
    "  BW         black and white, also on a colour display\n"
    "  BIOS       draw through the BIOS instead of writing to video memory\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n";

// KELSHOW started in `dir` finds its slide show there.
bool ShowsIn(const std::string& dir) { return pc::ChangeDirToHost(dir) == pc::kOk && HoldsSlideShow(); }

}  // namespace

int main(int argc, char** argv) {
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, kCommand); status >= 0) return status;
  launch::KitTree tree;
  std::string why;
  if (!launch::FindKitTree(&tree, &why)) {
    launch::SayError(kCommand, "cannot find the slide show program", why);
    return launch::kFailed;
  }
  const std::string program = tree.programs + "/KELSHOW";
  const std::string packaged = tree.data + "/KELVUE";
  pc::ReadDriveMap();

  // The packaged folder is never the one KELSHOW runs in: it would save
  // the printer codes into the installed tree.
  char cwd[PATH_MAX];
  const std::string here = getcwd(cwd, sizeof cwd) ? cwd : "";
  if (!here.empty() && !launch::SameFolder(here, packaged) && ShowsIn(here))
    return launch::StartProgram(kCommand, program, here, argv);

  std::string installed;
  const int drive = pc::HostPath(kInstalledShow, &installed);
  if (drive == pc::kOk && !launch::SameFolder(installed, packaged) && ShowsIn(installed))
    return launch::StartProgram(kCommand, program, installed, argv);

  std::string packagedNote = "(missing)";
  const std::string kitDir = launch::UserKitDir();
  if (kitDir.empty()) {
    packagedNote = "(no home folder to keep the printer codes in)";
  } else if (launch::IsFolder(packaged)) {
    const std::string mine = kitDir + kOwnShow;
    if (launch::SameFolder(mine, packaged)) {
      launch::SayError(kCommand, "cannot make the folder for your printer codes", mine + " is the packaged slide show");
      return launch::kFailed;
    }
    if (!launch::RefreshLinkFolder(packaged, mine, &why)) {
      launch::SayError(kCommand, "cannot make the folder for your printer codes", why);
      return launch::kFailed;
    }
    if (ShowsIn(mine)) return launch::StartProgram(kCommand, program, mine, argv);
    packagedNote = pc::ChangeDirToHost(mine) == pc::kOk
                       ? "(incomplete)"
                       : "(through " + mine + ", which is on no DOS drive of ~/.dosdevices)";
  }
  const std::string installedNote = drive == pc::kInvalidDrive ? "no drive C" : installed.empty() ? "none" : installed;
  launch::SayError(kCommand, "no slide show found",
                   "none here (" + here + "), in " + kInstalledShow + " (" + installedNote + ") or packaged in " +
                       packaged + " " + packagedNote + "; install one with velnora-install");
  return launch::kFailed;
}
