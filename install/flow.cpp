// The install flow: explanation pages, the drive question, the two
// directories, the unzip tool, the unpacking passes and the commands screen.
#include <string>

#include "console/keyboard.h"
#include "console/text.h"
#include "console/yesno.h"
#include "install/install.h"
#include "pc/pc.h"

// Shared with the unpacking and order form code. RunInstall fills the start directory, source
// directory, flags and file mode; ChooseTargetDrive then sets the drive, and LocateUnzipTool the
// tool's path. Unpacking relies on all of them.
InstallState Install;

namespace {

constexpr int kBrightWhite = 15;
constexpr int kBlack = 0;
constexpr int kCommandsBoxColumn = 46;  // the box of the commands screen starts here
constexpr int kBannerIndent = 20;       // the vendor's name and street
constexpr int kBannerTownIndent = 10;   // province, country, postal code and telephone
constexpr int kRuleIndent = 16;
constexpr int kRuleLength = 47;
// One blank for each of the kArchiveCount archives. RunUnzip writes '1' at k - 1, so the string
// may not be shorter: archives 1 and 3 done gives "1 1  ".
constexpr const char* kEmptyFlags = "     ";
constexpr const char* kAllUnpacked = "11111";
// The status of an install that unpacked nothing: a failure, as a Linux
// command ends one, and no run-time error's number.
constexpr int kNothingInstalled = 1;

// Points at constant text and owns nothing; Count comes from std::size in kPages, so it follows
// the array when lines are added.
struct Page {
  const char* const* Lines;
  size_t Count;
};

constexpr const char* kPage2[] = {
    "If this program cannot install VELNORA on your computer, you can install",
    "it by hand with a few DOS commands.  The steps below assume that you are",
    "installing onto hard disk C and that the diskettes go into drive A;",
    "change the letters to suit your computer.",
    "(Pressing the Shift and PrtSc keys together prints any of these screens,",
    "but you should not need these instructions.)",
    "",
    "1. Insert the first diskette containing PKUNZIP.EXE in drive A: then from",
    "   the DOS prompt type:",
    "",
    "   C:        { or whichever Hard Disk you are installing onto }",
    "   MD \\KELVUE",
    "   CD \\KELVUE",
    "   COPY A:\\PKUNZIP.EXE",
    "   MD \\KELWORK",
    "   CD \\KELWORK",
    "   COPY A:\\PKUNZIP.EXE",
    "",
    "2. Keep drive C: the active drive, then repeat the following for each diskette",
    "",
    "   DIR A:\\*.ZIP  { will give you a list of what is to be unpacked }",
    "",
};

constexpr const char* kPage3[] = {
    "         -------------------------------------------------------------",
    "         KELMR31A.ZIP and KELMR31B.ZIP hold the slide show and go onto",
    "         \\KELVUE; every other KELMR31?.ZIP file holds the working",
    "         programs and goes onto \\KELWORK.",
    "         -------------------------------------------------------------",
    "",
    "if it is KELMR31A.ZIP or KELMR31B.ZIP",
    "   CD \\KELVUE",
    "   PKUNZIP -o A:\\KELMR31A  { or 31B }",
    "",
    "-OR- if it is any other .ZIP",
    "   CD \\KELWORK",
    "   PKUNZIP -o A:\\KELMR31C  { or whatever the .ZIP file name is }",
    "",
    "REPEAT STEP 2 FOR EACH DISKETTE.",
    "",
    "{ Steps 1 and 2 are only needed if the automatic installation done by",
    "  this program has failed. }",
    "",
};

constexpr const char* kPage4[] = {
    "NOTES:",
    "",
    "The .ZIP files on your diskettes are not changed by this program, so the",
    "install may be repeated as often as you like.",
    "",
    "The working programs go into \\KELWORK and the slide show into \\KELVUE;",
    "both directories are created if they are missing.",
    "",
    "We recommend that you keep these directory names and install onto drive",
    "C.  If drive C is short of room, pick another hard disk with at least",
    "2.5 megabytes free.",
    "",
    "Once you have viewed and printed the slide show you may delete \\KELVUE",
    "and its files; this frees about 1.2 megabytes.",
    "",
    "If you are changing drives after installing an earlier version, copy",
    "\\KELWORK\\*.CNF from the old drive to \\KELWORK on the new drive so that",
    "your settings come with you.",
    "",
};

constexpr Page kPages[] = {
    {kPage2, std::size(kPage2)},
    {kPage3, std::size(kPage3)},
    {kPage4, std::size(kPage4)},
};

// The prompt stands under the text until a key comes, then the screen is cleared. A page with more
// lines than the window has rows above the prompt would scroll its top away unread.
void EndPage() {
  pc::Write("ANY KEY TO CONTINUE");
  WaitKey();
  pc::ClrScr();
}

void ShowBannerPage() {
  const std::string indent(kBannerIndent, ' ');
  pc::WriteLn(indent + kVendor.Name);
  pc::WriteLn(indent + kVendor.Street + ", " + kVendor.Town);
  pc::WriteLn(std::string(kBannerTownIndent, ' ') + kVendor.Province + ", " + kVendor.Country + "  " +
              kVendor.PostalCode + "   -  " + PhoneLine());
  pc::WriteLn(std::string(kRuleIndent, ' ') + std::string(kRuleLength, '-'));
  pc::WriteLn();
  pc::WriteLn("This program installs the shareware release 3.10 of VELNORA (tm) Payroll");
  pc::WriteLn("on your hard disk.  It serves only that release: use the install program");
  pc::WriteLn("that comes with any other release to install it.");
  pc::WriteLn();
  pc::WriteLn("The complete set of files is five compressed archives, KELMR31A.ZIP");
  pc::WriteLn("through KELMR31E.ZIP.  The files packed in them take much less room");
  pc::WriteLn("than they need when in use, so they have to be restored to full size");
  pc::WriteLn("before VELNORA can be used.");
  pc::WriteLn("This program unpacks every archive and puts the files it holds where");
  pc::WriteLn("they belong on your hard disk.");
  pc::WriteLn();
  pc::WriteLn("Run this program from the drive and directory that hold PKUNZIP.EXE and");
  pc::WriteLn("some or all of the archives: for example A:\\ when installing from");
  pc::WriteLn("diskettes.  If the archives are spread over several diskettes, one run");
  pc::WriteLn("does them all: when an archive is still missing you are asked to insert");
  pc::WriteLn("the next diskette.");
  pc::WriteLn();
}

bool IsLower(char ch) { return ch >= 'a' && ch <= 'z'; }
char Upper(char ch) { return IsLower(ch) ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Back to where the user started, and a normal end.
[[noreturn]] void StopInstall() {
  pc::ChangeDir(Install.StartDir);
  pc::Halt(0);
}

// No archive was unpacked: the commands screen would speak of a product
// that is not there.
[[noreturn]] void EndWithNothingInstalled() {
  pc::WriteLn("Nothing has been installed: none of KELMR31A.ZIP to KELMR31E.ZIP was unpacked.");
  pc::ChangeDir(Install.StartDir);
  pc::Halt(kNothingInstalled);
}

void UnpackingLoop() {
  for (;;) {
    UnpackSlideArchives();
    UnpackWorkArchives();
    if (Install.UnpackedFlags == kAllUnpacked) return;
    pc::WriteLn();
    pc::WriteLn("Not all KELMR31?.ZIP files have just been unpacked.  Unless already done");
    pc::WriteLn("in a previous execution of this Install program, the missing files are:");
    for (int k = 1; k <= kArchiveCount; ++k)
      if (Install.UnpackedFlags[k - 1] != '1') pc::WriteLn(ArchiveNames[k - 1]);
    pc::WriteLn();
    pc::WriteLn("Is another diskette (example, Disk 2 of 2) still to be inserted in Drive " + Install.StartDir +
                " ?");
    pc::Write("Reply Y or N ");
    const char answer = AskYesNo();
    pc::WriteLn();
    // Stopping with archives missing is allowed, as an earlier run may have unpacked them;
    // RunInstall treats only an empty set of flags as a failure.
    if (answer != 'Y') return;
    pc::WriteLn();
    pc::Write("  Insert next diskette and press ANY KEY when ready");
    WaitKey();
    pc::Write(" ");
    pc::WriteLn();
  }
}

// The copy of the tool in `dir` is the kit's own, put there by an earlier
// install: it is renewed whatever attributes it was left with, as the
// listed old files go whatever theirs. A link there is not followed.
void CopyToolInto(const std::string& tool, const char* dir) {
  const std::string copy = Install.DriveRoot + dir + "\\" + kToolName;
  // Its attributes are read without opening it: a copy left unreadable is found too.
  int attributes = 0;
  // A failed query counts as no copy there, and a directory of that name keeps its attributes.
  const bool there = pc::GetAttributes(copy, &attributes) == pc::kOk && !(attributes & pc::kAttrDirectory);
  // Setting archive alone clears read-only, hidden and system, so the old copy can be replaced.
  // When install is run from the target directory itself, the tool and the copy are one file,
  // which is left as it is; CopyFileKeepTime then returns without copying too.
  if (there && !pc::SameFile(tool, copy)) pc::Check(pc::SetAttributes(copy, pc::kAttrArchive));
  CopyFileKeepTime(tool, copy);
}

// The copy of the tool beside the slide show has done its work.
void RemoveSlideToolCopy() {
  // Leaves the current directory in \KELVUE, so the caller must change it afterwards if it
  // matters.
  pc::Check(pc::ChangeDir(Install.DriveRoot + kSlideDirName));
  // There may be no copy: when the user typed the tool's path, LocateUnzipTool copied nothing.
  if (FileExists(kToolName)) {
    // DOS refuses to erase a read-only file, so that attribute has to go first.
    pc::Check(pc::SetAttributes(kToolName, pc::kAttrArchive));
    pc::Check(pc::Erase(kToolName));
  }
}

}  // namespace

// This and MakeFileModeReadOnly work as a pair around the deletions in DeleteListedFiles.
// SavedFileMode must have been stored before the first call.
void RestoreFileMode() { pc::SetFileMode(Install.SavedFileMode); }
void MakeFileModeReadOnly() { pc::SetFileMode(pc::kReadOnly); }

// The banner is kept apart from kPages because its lines are put together from kVendor at run
// time.
void ShowExplanationPages() {
  ShowBannerPage();
  EndPage();
  for (const Page& page : kPages) {
    for (size_t i = 0; i < page.Count; ++i) pc::WriteLn(page.Lines[i]);
    EndPage();
  }
}

// Returns only with a drive that can be entered and has enough room or an earlier installation.
// TargetLetter and DriveRoot are then set and the current directory is the root of that drive,
// where RunInstall makes its two directories by bare name.
void ChooseTargetDrive() {
  for (;;) {
    pc::WriteLn();
    pc::WriteLn("  Reply A or B to STOP the Install, else");
    pc::Write("  Which Hard Disk to Use (Reply C, D, etc.) \a");
    const char letter = Upper(FlushAndReadChar());
    pc::WriteLn();
    pc::WriteLn();
    // Enter, Esc, blanks and digits also sort below 'C' and stop the install. The cast keeps
    // characters above 127 from counting as negative and stopping it as well.
    if (static_cast<unsigned char>(letter) < 'C') StopInstall();
    Install.TargetLetter = letter;
    Install.DriveRoot = std::string(1, letter) + ":\\";
    // Entering the root is the test that the drive exists; it has to pass before the free space is
    // asked for.
    if (pc::ChangeDir(Install.DriveRoot) != pc::kOk) {
      pc::WriteLn(std::string("Drive ") + letter + " does not exist on your computer, try again");
      continue;
    }
    const int64_t free = pc::DiskFree(letter);
    if (free >= kSpaceThreshold) return;
    // An existing \KELWORK is taken as an earlier installation, whose files are largely
    // overwritten, so less room will do. With 2499999 bytes free a new drive is turned down, but
    // one with \KELWORK is accepted.
    const bool earlier = pc::ChangeDir(Install.DriveRoot + kWorkDirName) == pc::kOk;
    // The test above may have moved into \KELWORK; without this step the new directories would be
    // made inside it.
    pc::Check(pc::ChangeDir(Install.DriveRoot));
    if (earlier) return;
    pc::WriteLn(std::string("Drive ") + letter + " has only " + std::to_string(free) + " bytes free");
    pc::WriteLn("Probably will not be enough space. Try a  different drive");
  }
}

void LocateUnzipTool() {
  const std::string besideArchives = Install.SourceDir + kToolName;
  if (FileExists(besideArchives)) {
    CopyToolInto(besideArchives, kWorkDirName);
    CopyToolInto(besideArchives, kSlideDirName);
    // A bare name is enough because each unpacking pass first changes to a directory that has just
    // been given a copy. The tool can therefore still be started after its diskette has been taken
    // out.
    Install.UnzipPath = kToolName;
    return;
  }
  pc::WriteLn("File " + besideArchives + " is missing.");
  for (;;) {
    pc::WriteLn();
    pc::WriteLn("Please Enter Full Path Name (including .EXE extention) to your");
    pc::WriteLn("existing copy of PKUNZIP.EXE .  If you do not have this program just");
    pc::WriteLn("press Enter to Abort.\a");
    pc::WriteLn();
    // A typed path is used as it stands and nothing is copied. It must be a full path, since the
    // unpacking passes start the tool from other directories than the one current here.
    Install.UnzipPath = TrimSpaces(pc::ReadLine(kPathMax));
    if (Install.UnzipPath.empty()) StopInstall();
    if (FileExists(Install.UnzipPath)) return;
    pc::WriteLn();
    pc::WriteLn(Install.UnzipPath + " program not found, try again");
  }
}

void ShowCommandsScreen() {
  const std::string drive = std::string(" ") + Install.TargetLetter + ":";
  struct Row {
    std::string Left;
    const char* Box;
  };
  const Row rows[] = {
      {" To use VELNORA type these commands and press Enter after each:", nullptr},
      {" =========", nullptr},
      {" To see the Slide Show (A MUST DO FOR NEW USERS):", nullptr},
      {drive, nullptr},
      {" CD \\KELVUE", "*-----------------------*"},
      {" KELSHOW", "*  PRESS THE SHIFT AND  *"},
      {" =========", "*  PRTSC KEYS TOGETHER  *"},
      {" To Read or Print the Documentation:", "*  TO PRINT THIS SCREEN *"},
      {drive, "*  FOR FUTURE REFERENCE *"},
      {" CD \\KELWORK", "*-----------------------*"},
      {" KELREAD", nullptr},
      {" =========", nullptr},
      {" To run the Working Programs (WILL ALSO DO EITHER OF THE ABOVE)", nullptr},
      {drive, nullptr},
      {" CD \\KELWORK", nullptr},
      {" KELMAR", nullptr},
      {"", nullptr},
      {" The Slide Show was last updated March, 1990 - it can be printed out as a", nullptr},
      {" major part of the documentation and has a Table of Contents and an Index", nullptr},
  };
  pc::ClrScr();
  for (const Row& row : rows) {
    std::string line = row.Left;
    if (row.Box) {
      // Pads to 45 characters so that the box starts in column 46, counted from 1: " KELSHOW" has
      // 8 and gets 37 blanks. A longer text would be cut, so text beside the box must stay within
      // 45.
      line.resize(kCommandsBoxColumn - 1, ' ');
      line += row.Box;
    }
    pc::WriteLn(line);
  }
}

// The order of the steps matters: the drive is chosen before directories are made on it, the tool
// is copied into them before unpacking, and the order form is stamped only once the archives have
// delivered it.
void RunInstall() {
  Install = InstallState{};
  pc::Check(pc::GetDir(0, &Install.StartDir));
  Install.StartDir = Cut(Install.StartDir, kPathMax);
  Install.SourceDir = SourceDirOf(Install.StartDir);
  Install.UnpackedFlags = kEmptyFlags;
  Install.SavedFileMode = pc::FileMode();
  MakeFileModeReadOnly();
  // A 40-column mode gives way to the 80-column mode of its kind.
  constexpr int kBw40 = 0, kColour40 = 1, kBw80 = 2, kColour80 = 3;
  const int mode = pc::VideoGetMode();
  if (mode == kBw40) pc::VideoSetMode(kBw80);
  if (mode == kColour40) pc::VideoSetMode(kColour80);
  pc::SetDirectVideo(false);
  // The column count is asked for after the mode change, so the window gets the width of the new
  // mode.
  pc::Window(1, 1, pc::VideoColumns(), pc::kRows);
  pc::TextColor(kBrightWhite);
  pc::TextBackground(kBlack);
  pc::ClrScr();

  ShowExplanationPages();
  ChooseTargetDrive();
  // Either may exist from an earlier installation.
  pc::MakeDir(kWorkDirName);
  // Neither result is looked at, since an existing directory is no error here. One that could not
  // be made shows up at the checked ChangeDir into it.
  pc::MakeDir(kSlideDirName);
  LocateUnzipTool();

  pc::Check(pc::ChangeDir(Install.DriveRoot + kWorkDirName));
  // The listed names carry no path, so \KELWORK must be current. This is done once, ahead of the
  // loop: in a later round it would erase files just unpacked from an earlier diskette.
  DeleteListedFiles(WorkFiles);
  Install.UnpackedFlags = kEmptyFlags;
  UnpackingLoop();

  RestoreFileMode();
  // Flags that are still all blank mean that no archive was unpacked in this run, even if an
  // earlier run installed some.
  if (Install.UnpackedFlags == kEmptyFlags) {
    RemoveSlideToolCopy();
    EndWithNothingInstalled();
  }
  StampOrderForm();
  RemoveSlideToolCopy();
  ShowCommandsScreen();
  // Needed because RemoveSlideToolCopy has left \KELVUE as the current directory.
  pc::Check(pc::ChangeDir(Install.StartDir));
}
