// The install program, headless: drive C and drive A are temporary folders,
// the unzip tool is a stand-in that records how it was started (or the real
// tool on the real kit), and the screen is read at every wait for a key.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "console/newfile.h"
#include "console/text.h"
#include "harness.h"
#include "install/install.h"
#include "pc/keys.h"
#include "local_time.h"
#include "archive_entries.h"

namespace fs = std::filesystem;
namespace keys = pc::keys;

namespace {

uint16_t Ch(char c) { return keys::CharKey(static_cast<unsigned char>(c)); }

// What the program left when it ended, seen from the termination chain.
struct EndState {
  std::string dir;
  int mode = -1;
};
EndState Ended;
pc::ExitProcedure PreviousExit = nullptr;

void RecordEnd() {
  pc::GetDir(0, &Ended.dir);
  Ended.mode = pc::VideoGetMode();
  pc::SetExitProc(PreviousExit);
}

void InstallWithEndRecorded() {
  PreviousExit = pc::GetExitProc();
  pc::SetExitProc(RecordEnd);
  RunInstall();
}

void SetTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  const time_t when = LocalTime(year, month, day, hour, minute, second);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct timespec ModTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An order form of `size` bytes: its first line, then the place of the code
// at bytes 53 to 59, then filler.
std::string OrderForm(size_t size, char fill = '.', const std::string& lineEnd = "\r\n") {
  std::string form = "ORDER FORM -- VELNORA (tm) PAYROLL 3.10" + lineEnd + "Order code: 183-???   (written in)";
  form.resize(std::max(size, form.size()), fill);
  form.resize(size);
  return form;
}

}  // namespace

class InstallTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    disk_ = Root("disk");
    floppy_ = Root("floppy");
    fs::create_directories(disk_);
    fs::create_directories(floppy_);
    fs::create_directories(Home(".dosdevices"));
    fs::create_symlink(disk_, Home(".dosdevices/c:"));
    fs::create_symlink(floppy_, Home(".dosdevices/a:"));
    setup_.hostCwd = floppy_;
    setup_.clock = {1991, 4, 4, 10, 30, 0, 0};
    setup_.freeSpace['C'] = 40'000'000;
    Ended = {};
  }

  std::string Disk(const std::string& rel = "") const { return rel.empty() ? disk_ : disk_ + "/" + rel; }
  std::string Floppy(const std::string& rel = "") const { return rel.empty() ? floppy_ : floppy_ + "/" + rel; }

  // The stand-in unzip tool as PKUNZIP.EXE in `dir`, dated 2 March 1990.
  static void PutTool(const std::string& dir) {
    fs::create_directories(dir);
    fs::copy_file(FAKE_UNZIP, dir + "/PKUNZIP.EXE", fs::copy_options::overwrite_existing);
    SetTime(dir + "/PKUNZIP.EXE", 1990, 3, 2, 16, 25, 14);
  }

  // Archive k (1-5) for the stand-in tool: it writes FROM_k.TXT, plus the
  // lines given.
  static void PutArchive(const std::string& dir, int k, const std::string& lines = "") {
    WriteFile(dir + "/" + ArchiveNames[k - 1], "FROM_" + std::to_string(k) + ".TXT archive " + std::to_string(k) +
                                                   "\n" + lines);
  }

  void PutWholeKit(const std::string& dir) {
    PutTool(dir);
    PutArchive(dir, 1, "KELSHOW slide show\nORDERFRM.TXT " + OrderForm(100, 'A', "; ") + "\n");
    for (int k = 2; k <= 5; ++k) PutArchive(dir, k, k == 3 ? "ORDERFRM.TXT " + OrderForm(100, 'C', "; ") + "\n" : "");
    WriteFile(dir + "/TESTDATA.ZIP", "KELMAR.DTA sample data\nKELMAR.CNF sample settings\n");
  }

  // Runs install with one key (or one line) per wait; every screen the
  // user saw while it waited is kept. A line is typed a key at a time, as a
  // person types it, so the PC's 15-key buffer never fills.
  int RunInstallWith(const std::vector<std::vector<uint16_t>>& batches) {
    for (const auto& batch : batches) pc::headless::QueueEachKey(batch);
    screens_.clear();
    cursors_.clear();
    pc::headless::OnWait([this] {
      screens_.push_back(ScreenText());
      cursors_.emplace_back(pc::headless::CursorCol(), pc::headless::CursorRow());
      if (onWait_) onWait_();
    });
    return Run(InstallWithEndRecorded, setup_);
  }

  static std::vector<std::vector<uint16_t>> Pages() { return {{keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}}; }

  static std::vector<std::vector<uint16_t>> Then(std::vector<std::vector<uint16_t>> first,
                                                 const std::vector<std::vector<uint16_t>>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  }

  static std::vector<uint16_t> Line(const std::string& text) {
    return Type(text) + std::vector<uint16_t>{keys::kEnter};
  }

  bool Shown(const std::string& text) const {
    return std::any_of(screens_.begin(), screens_.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; }) ||
           ScreenText().find(text) != std::string::npos;
  }

  // The screen at the wait that first showed `text`.
  std::string ScreenWith(const std::string& text) const {
    for (const auto& s : screens_)
      if (s.find(text) != std::string::npos) return s;
    return {};
  }

  std::vector<std::string> UnzipLog() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Home("unzip.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // "DIR -o A:\NAME" for each start: the folder below drive C and the tail.
  std::vector<std::string> Starts() const {
    std::vector<std::string> out;
    for (const auto& line : UnzipLog()) {
      const size_t blank = line.find(' ');
      const size_t tail = line.find(" -o ");
      std::string dir = line.substr(0, blank);
      if (dir.compare(0, disk_.size(), disk_) == 0) dir = "C:" + dir.substr(disk_.size());
      out.push_back(dir + (tail == std::string::npos ? "" : line.substr(tail)));
    }
    return out;
  }

  std::string disk_, floppy_;
  pc::headless::Setup setup_;
  std::vector<std::string> screens_;
  std::vector<std::pair<int, int>> cursors_;
  std::function<void()> onWait_;
};

// --- Explanation pages and the drive question ---------------------------------------

TEST_F(InstallTest, FourPagesThenTheDriveQuestionInBrightWhiteThroughTheBios) {
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('a')}})), 0);
  ASSERT_GE(screens_.size(), 5u);
  const std::string page1 = screens_[0];
  EXPECT_NE(page1.find("Kelvane Software Ltd."), std::string::npos);
  EXPECT_NE(page1.find("Ontario, Canada  L9Z 4K2   -  Phone: 416-555-0142\n"), std::string::npos) << page1;
  EXPECT_NE(page1.find("\n" + std::string(16, ' ') + std::string(47, '-') + "\n"), std::string::npos);
  EXPECT_NE(page1.find("KELMR31A.ZIP"), std::string::npos);
  // Each page ends with the prompt and no line end: the cursor waits after it.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(screens_[i].find("\nANY KEY TO CONTINUE\n"), std::string::npos) << screens_[i];
    EXPECT_EQ(cursors_[i].first, 20) << i;
  }
  // Each page starts on a clear screen, at the top.
  EXPECT_EQ(screens_[1].substr(0, screens_[1].find('\n')),
            "If this program cannot install VELNORA on your computer, you can install");
  EXPECT_NE(screens_[1].find("\n   COPY A:\\PKUNZIP.EXE\n"), std::string::npos);
  EXPECT_NE(screens_[1].find("\n   DIR A:\\*.ZIP  { will give you a list of what is to be unpacked }\n"),
            std::string::npos);
  EXPECT_NE(screens_[2].find("\n         " + std::string(61, '-') + "\n"), std::string::npos);
  EXPECT_NE(screens_[2].find("\n   PKUNZIP -o A:\\KELMR31C  { or whatever the .ZIP file name is }\n"),
            std::string::npos);
  EXPECT_NE(screens_[2].find("\nREPEAT STEP 2 FOR EACH DISKETTE.\n"), std::string::npos);
  EXPECT_NE(screens_[3].find("2.5 megabytes"), std::string::npos);
  // The drive question: an empty line, the two lines, a beep, the answer echoed
  // at the question and two line ends.
  EXPECT_EQ(screens_[4].substr(0, 86), "\n  Reply A or B to STOP the Install, else\n"
                                       "  Which Hard Disk to Use (Reply C, D, etc.)\n");
  EXPECT_EQ(cursors_[4], std::make_pair(45, 3));
  EXPECT_EQ(pc::headless::RowText(3), "  Which Hard Disk to Use (Reply C, D, etc.) a");
  EXPECT_EQ(pc::headless::CursorRow(), 5);
  EXPECT_EQ(pc::headless::AttrAt(3, 2), 0x0F);
  EXPECT_GE(pc::headless::Recorded().bells, 1);
  EXPECT_GT(pc::VideoBiosCalls(), 0);
}

TEST_F(InstallTest, StopLettersEndAtOnceWithNothingWritten) {
  const uint16_t stops[] = {Ch('a'), Ch('A'), Ch('b'), Ch('B'), Ch('1'), Ch(' '), keys::kEnter, keys::kEsc, keys::F(1)};
  for (const uint16_t key : stops) {
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{key}})), 0) << std::hex << key;
    EXPECT_EQ(Ended.dir, "A:\\") << std::hex << key;
    EXPECT_TRUE(fs::is_empty(Disk())) << std::hex << key;
  }
}

TEST_F(InstallTest, MissingDriveIsReportedAndTheQuestionAskedAgain) {
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('q')}, {Ch('b')}})), 0);
  const std::string again = ScreenWith("Drive Q does not exist on your computer, try again");
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again.find("Drive Q does not exist on your computer, try again\n\n  Reply A or B"), std::string::npos)
      << again;
  EXPECT_TRUE(fs::is_empty(Disk()));
}

TEST_F(InstallTest, FreeSpaceThresholdAndAnEarlierInstallation) {
  struct Case {
    int64_t free;
    bool earlier;
    bool taken;
  };
  const Case cases[] = {{2'499'999, false, false}, {2'500'000, false, true}, {0, true, true}, {2'499'999, true, true}};
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::create_directories(Disk());
    if (c.earlier) fs::create_directories(Disk("KELWORK"));
    setup_.freeSpace['C'] = c.free;
    pc::headless::ClearInput();
    // Taken: the directories are made, the tool is missing, Enter stops.
    // Refused: the free-space message, then B stops.
    const auto next = c.taken ? std::vector<std::vector<uint16_t>>{{keys::kEnter}} : std::vector<std::vector<uint16_t>>{{Ch('b')}};
    EXPECT_EQ(RunInstallWith(Then(Then(Pages(), {{Ch('c')}}), next)), 0) << c.free;
    EXPECT_EQ(fs::exists(Disk("KELVUE")), c.taken) << c.free << " " << c.earlier;
    const std::string message = "Drive C has only " + std::to_string(c.free) +
                                " bytes free\nProbably will not be enough space. Try a  different drive\n";
    EXPECT_EQ(Shown(message), !c.taken) << c.free << " " << c.earlier;
    EXPECT_EQ(Ended.dir, "A:\\");
  }
}

// --- The unzip tool ------------------------------------------------------------------

TEST_F(InstallTest, SourceDirOfARootAndOfASubdirectory) {
  EXPECT_EQ(SourceDirOf("A:\\"), "A:\\");
  EXPECT_EQ(SourceDirOf("C:\\DIST"), "C:\\DIST\\");
  EXPECT_EQ(SourceDirOf("C:\\DIST\\SUB"), "C:\\DIST\\SUB\\");
}

// velnora-install starts install only where every name it builds from its
// source directory reaches the file: within a path, and whole after the
// tool's command tail is split at blanks.
TEST(SourceDir, FitsOnlyWhereEveryKitFileIsReached) {
  const std::string longest = "Z:\\" + std::string(64, 'D');  // 67 characters
  const struct {
    std::string dir;
    bool fits;
  } cases[] = {
      {"A:\\", true},           {longest, true},           {longest + "D", false},
      {"C:\\MY KIT", true},     {"C:\\MY  KIT", false},   {"C:\\MY\tKIT", false},
      {std::string(81, 'D'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceDirFits(c.dir), c.fits) << c.dir;
    if (c.fits) {
      EXPECT_LE(SourceDirOf(c.dir).size() + std::string("TESTDATA.ZIP").size(), kPathMax) << c.dir;
    }
  }
}

TEST_F(InstallTest, TypedToolPathIsUsedExactlyAsTyped) {
  fs::create_directories(Disk("TOOLS"));
  PutTool(Disk("TOOLS"));
  for (int k = 1; k <= 5; ++k) PutArchive(Floppy(), k);
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, Line("C:\\NOPE.EXE"), Line("  c:\\tools\\pkunzip.exe  ")})), 0);
  EXPECT_TRUE(Shown("File A:\\PKUNZIP.EXE is missing.\n\nPlease Enter Full Path Name (including .EXE extention) to your\n"
                    "existing copy of PKUNZIP.EXE .  If you do not have this program just\npress Enter to Abort.\n"));
  EXPECT_TRUE(Shown("C:\\NOPE.EXE program not found, try again"));
  const auto log = UnzipLog();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NE(log[0].find(Disk("TOOLS/PKUNZIP.EXE") + " -o A:\\KELMR31A.ZIP"), std::string::npos) << log[0];
  EXPECT_FALSE(fs::exists(Disk("KELWORK/PKUNZIP.EXE")));
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
}

TEST_F(InstallTest, EmptyOrBlankToolPathStops) {
  for (const std::string reply : {"", "    "}) {
    fs::remove_all(Disk());
    fs::create_directories(Disk());
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, Line(reply)})), 0);
    EXPECT_EQ(Ended.dir, "A:\\");
    // Only the two directories were made.
    EXPECT_TRUE(fs::is_empty(Disk("KELVUE")));
    EXPECT_TRUE(fs::is_empty(Disk("KELWORK")));
  }
}

// --- Whole runs ----------------------------------------------------------------------

TEST_F(InstallTest, OneDisketteWithAllFiveInOnePass) {
  PutWholeKit(Floppy());
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Is another diskette"));
  // Each archive in its directory, from the copy of the tool there, in order;
  // the sample data last, as nothing is on file yet.
  const std::vector<std::string> starts = {
      "C:/KELVUE -o A:\\KELMR31A.ZIP",  "C:/KELVUE -o A:\\KELMR31B.ZIP",  "C:/KELWORK -o A:\\KELMR31C.ZIP",
      "C:/KELWORK -o A:\\KELMR31D.ZIP", "C:/KELWORK -o A:\\KELMR31E.ZIP", "C:/KELWORK -o A:\\TESTDATA.ZIP"};
  EXPECT_EQ(Starts(), starts);
  const auto log = UnzipLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_NE(log[0].find(" " + Disk("KELVUE/PKUNZIP.EXE") + " "), std::string::npos) << log[0];
  EXPECT_NE(log[2].find(" " + Disk("KELWORK/PKUNZIP.EXE") + " "), std::string::npos) << log[2];
  EXPECT_EQ(ReadFile(Disk("KELWORK/KELMAR.DTA")), "sample data");
  // The tool stays only beside the working programs, with the date and time
  // of the one on the diskette.
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE")));
  EXPECT_TRUE(SameTime(ModTime(Disk("KELWORK/PKUNZIP.EXE")), ModTime(Floppy("PKUNZIP.EXE"))));
  // The form of the working directory, stamped for 4 April 1991, in both.
  std::string stamped = OrderForm(100, 'C', "; ");
  stamped.replace(kStampOffset, kOrderCodeLength, "183-B44");
  EXPECT_EQ(ReadFile(Disk("KELWORK/ORDERFRM.TXT")), stamped);
  EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")), stamped);
  EXPECT_EQ(Ended.dir, "A:\\");
}

TEST_F(InstallTest, CommandsScreenForTheChosenDrive) {
  const std::string drive = Root("second");
  fs::create_directories(drive);
  fs::create_symlink(drive, Home(".dosdevices/d:"));
  setup_.freeSpace['D'] = 5'000'000;
  PutWholeKit(Floppy());
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('d')}})), 0);
  const std::vector<std::string> rows = {
      " To use VELNORA type these commands and press Enter after each:",
      " =========",
      " To see the Slide Show (A MUST DO FOR NEW USERS):",
      " D:",
      " CD \\KELVUE                                  *-----------------------*",
      " KELSHOW                                     *  PRESS THE SHIFT AND  *",
      " =========                                   *  PRTSC KEYS TOGETHER  *",
      " To Read or Print the Documentation:         *  TO PRINT THIS SCREEN *",
      " D:                                          *  FOR FUTURE REFERENCE *",
      " CD \\KELWORK                                 *-----------------------*",
      " KELREAD",
      " =========",
      " To run the Working Programs (WILL ALSO DO EITHER OF THE ABOVE)",
      " D:",
      " CD \\KELWORK",
      " KELMAR",
      "",
      " The Slide Show was last updated March, 1990 - it can be printed out as a",
      " major part of the documentation and has a Table of Contents and an Index",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(pc::headless::RowText(static_cast<int>(i) + 1), rows[i]) << i + 1;
  EXPECT_EQ(pc::headless::CharAt(46, 5), '*');
  EXPECT_EQ(pc::headless::CursorRow(), 20);
  EXPECT_TRUE(fs::exists(drive + "/KELVUE/FROM_1.TXT"));
  EXPECT_TRUE(fs::is_empty(Disk()));
}

TEST_F(InstallTest, TwoDiskettesYesThenNo) {
  // Disk 1 holds archives 1 to 3; disk 2 holds 1 again and 4; 5 never comes.
  PutTool(Floppy());
  for (int k = 1; k <= 3; ++k) PutArchive(Floppy(), k);
  onWait_ = [this] {
    if (screens_.back().find("Insert next diskette") != std::string::npos && !fs::exists(Floppy(ArchiveNames[3]))) {
      for (int k = 2; k <= 3; ++k) fs::remove(Floppy(ArchiveNames[k - 1]));
      PutArchive(Floppy(), 1, "AGAIN.TXT second time\n");
      PutArchive(Floppy(), 4);
    }
  };
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('y')}, {keys::kSpace}, {Ch('n')}})), 0);
  const std::string first = ScreenWith("Reply Y or N");
  EXPECT_NE(first.find("Not all KELMR31?.ZIP files have just been unpacked.  Unless already done\n"
                       "in a previous execution of this Install program, the missing files are:\n"
                       "KELMR31D.ZIP\nKELMR31E.ZIP\n\n"
                       "Is another diskette (example, Disk 2 of 2) still to be inserted in Drive A:\\ ?\n"
                       "Reply Y or N"),
            std::string::npos)
      << first;
  EXPECT_TRUE(Shown("Reply Y or N y\n\n\n  Insert next diskette and press ANY KEY when ready"));
  // Second pass: archive 1 is not unpacked again; only E is missing now.
  EXPECT_TRUE(Shown("the missing files are:\nKELMR31E.ZIP\n\nIs another"));
  const std::vector<std::string> starts = {"C:/KELVUE -o A:\\KELMR31A.ZIP",  "C:/KELVUE -o A:\\KELMR31B.ZIP",
                                           "C:/KELWORK -o A:\\KELMR31C.ZIP", "C:/KELWORK -o A:\\KELMR31D.ZIP"};
  EXPECT_EQ(Starts(), starts);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/AGAIN.TXT")));
  // N goes on to the end.
  EXPECT_EQ(pc::headless::RowText(1), " To use VELNORA type these commands and press Enter after each:");
  EXPECT_EQ(Ended.dir, "A:\\");
}

TEST_F(InstallTest, SecondDisketteCompletesTheSet) {
  PutTool(Floppy());
  for (int k = 1; k <= 2; ++k) PutArchive(Floppy(), k);
  onWait_ = [this] {
    if (screens_.back().find("Insert next diskette") != std::string::npos)
      for (int k = 3; k <= 5; ++k) PutArchive(Floppy(), k);
  };
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('Y')}, {keys::kEnter}})), 0);
  EXPECT_EQ(Starts().size(), 5u);
  EXPECT_EQ(pc::headless::RowText(16), " KELMAR");
}

TEST_F(InstallTest, ToolThatFailsIsReportedAndTheNextArchiveTried) {
  PutWholeKit(Floppy());
  PutArchive(Floppy(), 3, "exit 1\n");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {keys::kSpace}, {Ch('n')}})), 0);
  const std::string failed = ScreenWith("Something went wrong");
  EXPECT_NE(failed.find("\n\n\nSomething went wrong when unpacking KELMR31C.ZIP Press Any Key\n"
                        "to Continue, but leave this diskette in the drive to be read a second time\n"
                        "(when it asks for another disk) and we can try again.\n"),
            std::string::npos)
      << failed;
  EXPECT_EQ(Starts().size(), 6u);
  EXPECT_TRUE(fs::exists(Disk("KELWORK/FROM_4.TXT")));
  EXPECT_TRUE(Shown("the missing files are:\nKELMR31C.ZIP\n\nIs another"));
}

TEST_F(InstallTest, ToolThatCannotStartCountsAsAFailure) {
  // The copy beside the archives is not a program.
  PutWholeKit(Floppy());
  WriteFile(Floppy("PKUNZIP.EXE"), "not a program");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace},
                                          {keys::kSpace}, {Ch('n')}})),
            1);
  for (int k = 1; k <= 5; ++k)
    EXPECT_TRUE(Shown(std::string("Something went wrong when unpacking ") + ArchiveNames[k - 1])) << k;
  EXPECT_TRUE(Shown("KELMR31A.ZIP\nKELMR31B.ZIP\nKELMR31C.ZIP\nKELMR31D.ZIP\nKELMR31E.ZIP\n"));
}

// An install that unpacked no archive says so and fails; as soon as one
// archive is unpacked the flow ends on the commands screen as ever.
TEST_F(InstallTest, NothingUnpackedIsAFailureAndSaysSo) {
  const std::string nothing = "Nothing has been installed: none of KELMR31A.ZIP to KELMR31E.ZIP was unpacked.";
  const std::string commands = " To use VELNORA type these commands and press Enter after each:";
  struct Case {
    const char* what;
    std::function<void()> kit;
    std::vector<std::vector<uint16_t>> answers;  // after the drive
    int status;
  };
  const Case cases[] = {
      {"no archive, the tool typed in", [this] { PutTool(Disk("TOOLS")); },
       {Line("C:\\TOOLS\\PKUNZIP.EXE"), {Ch('n')}}, 1},
      {"the tool fails on every archive", [this] {
         PutWholeKit(Floppy());
         for (int k = 1; k <= 5; ++k) PutArchive(Floppy(), k, "exit 1\n");
       },
       {{keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {Ch('n')}}, 1},
      {"one archive of five", [this] {
         PutTool(Floppy());
         PutArchive(Floppy(), 4);
       },
       {{Ch('n')}}, 0},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::remove_all(Floppy());
    fs::create_directories(Floppy());
    // An earlier installation's form: stamped only when something came.
    WriteFile(Disk("KELVUE/ORDERFRM.TXT"), OrderForm(100));
    c.kit();
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Then(Pages(), {{Ch('c')}}), c.answers)), c.status) << c.what;
    const bool installed = c.status == 0;
    EXPECT_EQ(ScreenText().find(nothing) != std::string::npos, !installed) << c.what << "\n" << ScreenText();
    EXPECT_EQ(pc::headless::RowText(1) == commands, installed) << c.what;
    EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")).find("183-B44") != std::string::npos, installed) << c.what;
    EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE"))) << c.what;
    EXPECT_EQ(Ended.dir, "A:\\") << c.what;
  }
}

// The kit's own copies of its tool, left read-only or hidden by an earlier
// installation (or by hand), are renewed; a link there is replaced alone,
// and the file it leads to stays as it was.
TEST_F(InstallTest, KitsOwnCopiesOfTheToolAreRenewedWhateverTheirAttributes) {
  const std::string outside = Root("outside/PKUNZIP.EXE");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> leave;  // the copy an earlier install left, made so
  };
  const Case cases[] = {
      {"read-only", [](const std::string& copy) { chmod(copy.c_str(), 0444); }},
      {"no permissions at all", [](const std::string& copy) { chmod(copy.c_str(), 0); }},
      {"read-only and hidden", [](const std::string& copy) {
         chmod(copy.c_str(), 0444);
         setxattr(copy.c_str(), "user.DOSATTRIB", "0x23", 4, 0);
       }},
      {"a link to a read-only file", [&](const std::string& copy) {
         fs::remove(copy);
         WriteFile(outside, "the user's own tool");
         chmod(outside.c_str(), 0444);
         fs::create_symlink(outside, copy);
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::remove_all(Root("outside"));
    fs::remove(Home("unzip.log"));
    PutWholeKit(Floppy());
    for (const char* dir : {"KELWORK", "KELVUE"}) {
      WriteFile(Disk(std::string(dir) + "/PKUNZIP.EXE"), "the tool of an earlier install");
      c.leave(Disk(std::string(dir) + "/PKUNZIP.EXE"));
    }
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0) << c.what << "\n" << ScreenText();
    EXPECT_EQ(Starts().size(), 6u) << c.what;
    EXPECT_FALSE(fs::is_symlink(Disk("KELWORK/PKUNZIP.EXE"))) << c.what;
    EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE"))) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(Disk("KELVUE/PKUNZIP.EXE")))) << c.what;
    if (fs::exists(outside)) {
      EXPECT_EQ(ReadFile(outside), "the user's own tool") << c.what;
      EXPECT_EQ(fs::status(outside).permissions(), static_cast<fs::perms>(0444)) << c.what;
    }
  }
}

// The new copy of the tool and the stamped forms are written under names
// that no file holds: a user's file under the first such name, or a link
// there, stays as it was, and no new file is left beside the kit's.
TEST_F(InstallTest, UsersFilesUnderTheNewFileNamesSurvive) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the user's files
    bool link;                       // the first of them a link that leads nowhere
  };
  const Case cases[] = {
      {"~PKUNZIP.EXE in \\KELVUE", {"KELVUE/~PKUNZIP.EXE"}, false},
      {"~PKUNZIP.EXE and ~PKUNZI1.EXE in \\KELWORK", {"KELWORK/~PKUNZIP.EXE", "KELWORK/~PKUNZI1.EXE"}, false},
      {"~ORDERFR.TXT in both", {"KELWORK/~ORDERFR.TXT", "KELVUE/~orderfr.txt"}, false},
      {"a link ~PKUNZIP.EXE that leads nowhere", {"KELWORK/~PKUNZIP.EXE"}, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    fs::remove_all(Root("outside"));
    PutWholeKit(Floppy());
    std::map<std::string, std::string> users;
    for (const auto& name : c.names) {
      users[name] = "the user's " + name;
      WriteFile(Disk(name), users[name]);
    }
    if (c.link) {
      fs::remove(Disk(c.names[0]));
      fs::create_symlink(Root("outside/NEW.EXE"), Disk(c.names[0]));
    }
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0) << c.what << "\n" << ScreenText();
    EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(Floppy("PKUNZIP.EXE"))) << c.what;
    EXPECT_NE(ReadFile(Disk("KELVUE/ORDERFRM.TXT")).find("183-B44"), std::string::npos) << c.what;
    EXPECT_NE(ReadFile(Disk("KELWORK/ORDERFRM.TXT")).find("183-B44"), std::string::npos) << c.what;
    if (c.link) {
      EXPECT_TRUE(fs::is_symlink(Disk(c.names[0]))) << c.what;
      EXPECT_FALSE(fs::exists(Root("outside"))) << c.what;
    } else {
      for (const auto& [name, bytes] : users) EXPECT_EQ(ReadFile(Disk(name)), bytes) << c.what << ": " << name;
    }
    for (const char* dir : {"KELVUE", "KELWORK"})
      for (const auto& entry : fs::directory_iterator(Disk(dir))) {
        const std::string name = std::string(dir) + "/" + entry.path().filename().string();
        if (entry.path().filename().string()[0] == '~') {
          EXPECT_EQ(users.count(name), 1u) << c.what << ": " << name;
        }
      }
  }
}

// Every name tried for a new file is a DOS name of its own in the same
// folder, with the same extension.
TEST(NewFileNames, AHundredDistinctDosNames) {
  for (const std::string name : {"C:\\KELWORK\\~PKUNZIP.EXE", "KELSHOW.$$$", "C:\\~A.TXT", "~NOEXT"}) {
    const size_t start = name.find_last_of("\\") + 1;
    const size_t dot = std::min(name.find('.', start), name.size());
    std::set<std::string> seen;
    for (int n = 0; n < kNewFileNames; ++n) {
      const std::string numbered = NumberedName(name, n);
      EXPECT_TRUE(seen.insert(numbered).second) << numbered;
      EXPECT_EQ(numbered.substr(0, start), name.substr(0, start)) << numbered;
      const size_t numberedDot = std::min(numbered.find('.', start), numbered.size());
      EXPECT_LE(numberedDot - start, 8u) << numbered;
      EXPECT_EQ(numbered.substr(numberedDot), name.substr(dot)) << numbered;
      EXPECT_EQ(numbered[start], name[start]) << numbered;
    }
  }
  EXPECT_EQ(NumberedName("C:\\KELWORK\\~PKUNZIP.EXE", 1), "C:\\KELWORK\\~PKUNZI1.EXE");
  EXPECT_EQ(NumberedName("KELSHOW.$$$", 12), "KELSHO12.$$$");
}

// A break while the tool is copied: the new copy goes with the install.
TEST_F(InstallTest, BreakWhileTheToolIsCopiedLeavesNoNewFile) {
  PutWholeKit(Floppy());
  WriteFile(Floppy("PKUNZIP.EXE"), std::string(200000, 'p'));
  WriteFile(Disk("KELWORK/PKUNZIP.EXE"), "the tool of an earlier install");
  setup_.operationMs = 100;  // each block read and write shows the screen
  bool sent = false;
  pc::headless::OnPresent([&] {
    if (!sent && fs::exists(Disk("KELWORK/~PKUNZIP.EXE"))) {
      pc::headless::SendBreak();
      sent = true;
    }
  });
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, Ch('c')});
  EXPECT_EQ(Run(RunInstall, setup_), pc::kUserBreak);
  EXPECT_TRUE(sent);
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), "the tool of an earlier install");
  EXPECT_FALSE(fs::exists(fs::symlink_status(Disk("KELWORK/~PKUNZIP.EXE"))));
}

TEST_F(InstallTest, RepeatedInstallKeepsTheUsersFilesAndRemovesTheListedOnes) {
  PutWholeKit(Floppy());
  const std::map<std::string, std::string> users = {
      {"KELWORK/KELMAR.DTA", "employees"}, {"KELWORK/KELMAR.CNF", "settings"}, {"KELWORK/KELFED.CNF", "tables"},
      {"KELWORK/GLPAY.TXT", "journal"},    {"KELWORK/KELMAR.EXE", "program"},  {"KELVUE/KELSHOW.CFG", "codes"}};
  for (const auto& [name, text] : users) WriteFile(Disk(name), text);
  const std::string oldFiles[] = {"KELWORK/KELMAR.DOC", "KELWORK/WHATSN30.TXT", "KELVUE/KELSHOW.EXE",
                                  "KELVUE/KSPRINT.SCN"};
  for (const auto& name : oldFiles) WriteFile(Disk(name), "old");
  // Read-only and hidden do not keep a listed file.
  chmod(Disk("KELVUE/KELSHOW.EXE").c_str(), 0444);
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  for (const auto& [name, text] : users) EXPECT_EQ(ReadFile(Disk(name)), text) << name;
  for (const auto& name : oldFiles) EXPECT_FALSE(fs::exists(Disk(name))) << name;
  // An existing user's data is never replaced by the sample data.
  for (const auto& start : Starts()) EXPECT_EQ(start.find("TESTDATA"), std::string::npos) << start;
}

TEST_F(InstallTest, SlideFilesGoOnlyWhenArchiveOneIsUnpacked) {
  // Disk 1 has only archive 2: the old slide files stay; disk 2 brings 1.
  PutTool(Floppy());
  PutArchive(Floppy(), 2);
  WriteFile(Disk("KELVUE/KSINTRO.SCN"), "old");
  bool seenBeforeDisk2 = false;
  onWait_ = [&, this] {
    if (screens_.back().find("Insert next diskette") != std::string::npos && !fs::exists(Floppy(ArchiveNames[0]))) {
      seenBeforeDisk2 = fs::exists(Disk("KELVUE/KSINTRO.SCN"));
      PutArchive(Floppy(), 1);
    }
  };
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}, {Ch('y')}, {keys::kSpace}, {Ch('n')}})), 0);
  EXPECT_TRUE(seenBeforeDisk2);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/KSINTRO.SCN")));
  EXPECT_TRUE(fs::exists(Disk("KELVUE/FROM_1.TXT")));
}

TEST_F(InstallTest, InstallFromASubdirectoryOfTheTargetDrive) {
  fs::create_directories(Disk("DIST"));
  PutWholeKit(Disk("DIST"));
  setup_.hostCwd = Disk("DIST");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  ASSERT_FALSE(Starts().empty());
  EXPECT_EQ(Starts()[0], "C:/KELVUE -o C:\\DIST\\KELMR31A.ZIP");
  EXPECT_EQ(Ended.dir, "C:\\DIST");
}

TEST_F(InstallTest, ToolBesideTheArchivesInTheWorkingDirectoryItselfStaysIntact) {
  // Installing from C:\KELWORK: the tool is copied onto itself.
  fs::create_directories(Disk("KELWORK"));
  PutWholeKit(Disk("KELWORK"));
  const std::string tool = ReadFile(Disk("KELWORK/PKUNZIP.EXE"));
  setup_.hostCwd = Disk("KELWORK");
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), tool);
  EXPECT_EQ(Starts().size(), 6u);
}

TEST_F(InstallTest, FortyColumnModesBecomeEightyColumns) {
  const std::pair<int, int> modes[] = {{0, 2}, {1, 3}, {2, 2}, {3, 3}, {7, 7}};
  for (const auto& [start, want] : modes) {
    setup_.startMode = start;
    pc::headless::ClearInput();
    EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('a')}})), 0);
    EXPECT_EQ(Ended.mode, want) << start;
  }
}

TEST_F(InstallTest, FailedCheckedOperationEndsWithItsNumber) {
  // A file where \KELWORK should be: neither directory call can work.
  WriteFile(Disk("KELWORK"), "in the way");
  PutWholeKit(Floppy());
  const int code = RunInstallWith(Then(Pages(), {{Ch('c')}}));
  EXPECT_EQ(code, pc::kPathNotFound);
  EXPECT_NE(ScreenText().find("Runtime error 3 at "), std::string::npos) << ScreenText();
}

TEST_F(InstallTest, ListedFileThatCannotBeDeletedEndsTheInstall) {
  PutTool(Disk("TOOLS"));
  WriteFile(Disk("KELWORK/KELMAR.DOC"), "old");
  chmod(Disk("KELWORK").c_str(), 0555);
  const int code = RunInstallWith(Then(Pages(), {{Ch('c')}, Line("C:\\TOOLS\\PKUNZIP.EXE")}));
  chmod(Disk("KELWORK").c_str(), 0755);
  EXPECT_EQ(code, pc::kAccessDenied);
  EXPECT_NE(ScreenText().find("Runtime error 5 at "), std::string::npos);
}

// --- The order form and the copy -----------------------------------------------------

TEST(OrderCodes, YearMonthAndDayCharacters) {
  struct Case {
    int y, m, d;
    const char* code;
  };
  const Case cases[] = {{1991, 4, 4, "183-B44"},  {1991, 11, 15, "183-BBF"}, {1992, 12, 31, "183-CCV"},
                        {1990, 12, 31, "183-0CV"}, {1985, 1, 1, "183-011"},   {2015, 10, 9, "183-ZA9"},
                        {2016, 9, 10, "183-[9A"}, {2026, 12, 22, "183-eCM"}};
  for (const Case& c : cases) EXPECT_EQ(OrderCode(c.y, c.m, c.d), c.code) << c.y << "-" << c.m << "-" << c.d;
}

class StampTest : public InstallTest {
 protected:
  int Stamp() {
    return Run(
        [] {
          Install.DriveRoot = "C:\\";
          StampOrderForm();
        },
        setup_);
  }
};

TEST_F(StampTest, BothDirectoriesGetTheWorkingDirectorysFormStamped) {
  struct Case {
    const char* name;
    size_t workSize, slideSize;  // 0: no form there
    size_t wantSize;
    bool fromWork;
  };
  const Case cases[] = {
      {"both, different", 120, 300, 120, true},
      {"only in \\KELVUE", 0, 90, 90, false},
      {"shorter than the code's place", 53, 0, 53, true},
      {"code cut at the end", 57, 0, 57, true},
      {"longer than the buffer", 20000, 0, 20000, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    const std::string work = OrderForm(c.workSize, 'W'), slide = OrderForm(c.slideSize, 'S');
    if (c.workSize) WriteFile(Disk("KELWORK/ORDERFRM.TXT"), work);
    if (c.slideSize) WriteFile(Disk("KELVUE/ORDERFRM.TXT"), slide);
    fs::create_directories(Disk("KELWORK"));
    fs::create_directories(Disk("KELVUE"));
    EXPECT_EQ(Stamp(), 0) << c.name;
    std::string want = c.fromWork ? work : slide;
    if (want.size() > kStampOffset)
      want.replace(kStampOffset, std::min(kOrderCodeLength, want.size() - kStampOffset),
                   std::string("183-B44").substr(0, want.size() - kStampOffset));
    EXPECT_EQ(want.size(), c.wantSize);
    EXPECT_EQ(ReadFile(Disk("KELWORK/ORDERFRM.TXT")), want) << c.name;
    EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")), want) << c.name;
  }
}

TEST_F(StampTest, NoFormNoStamp) {
  fs::create_directories(Disk("KELWORK"));
  fs::create_directories(Disk("KELVUE"));
  EXPECT_EQ(Stamp(), 0);
  EXPECT_TRUE(fs::is_empty(Disk("KELWORK")));
  EXPECT_TRUE(fs::is_empty(Disk("KELVUE")));
}

TEST_F(InstallTest, CopyKeepsTheBytesAndTheTimeInBufferSizedReads) {
  std::string bytes(70000, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteFile(Disk("SRC.BIN"), bytes);
  SetTime(Disk("SRC.BIN"), 1990, 3, 2, 16, 25, 14);
  fs::create_directories(Disk("OUT"));
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\SRC.BIN", "C:\\OUT\\COPY.BIN"); }, setup_), 0);
  EXPECT_EQ(pc::headless::Recorded().blockReads, 4);  // 32768, 32768, 4464, 0
  EXPECT_EQ(ReadFile(Disk("OUT/COPY.BIN")), bytes);
  EXPECT_TRUE(SameTime(ModTime(Disk("OUT/COPY.BIN")), ModTime(Disk("SRC.BIN"))));
  // A program copied keeps able to run.
  WriteFile(Disk("TOOL.EXE"), "#!/bin/sh\n");
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\TOOL.EXE", "C:\\OUT\\TOOL.EXE"); }, setup_), 0);
  struct stat st {};
  ASSERT_EQ(stat(Disk("OUT/TOOL.EXE").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST_F(InstallTest, CopyOntoItselfLeavesTheFileIntact) {
  fs::create_symlink(disk_, Home(".dosdevices/d:"));
  WriteFile(Disk("KIT/PKUNZIP.EXE"), std::string(50000, 'p'));
  SetTime(Disk("KIT/PKUNZIP.EXE"), 1990, 3, 2, 16, 25, 14);
  const auto before = ModTime(Disk("KIT/PKUNZIP.EXE"));
  const std::pair<const char*, const char*> copies[] = {
      {"C:\\KIT\\PKUNZIP.EXE", "C:\\KIT\\PKUNZIP.EXE"},
      {"C:\\KIT\\PKUNZIP.EXE", "c:\\kit\\pkunzip.exe"},
      {"D:\\KIT\\PKUNZIP.EXE", "C:\\KIT\\..\\KIT\\PKUNZIP.EXE"},
  };
  for (const auto& [from, to] : copies) {
    const std::string source = from, destination = to;
    EXPECT_EQ(Run([&] { CopyFileKeepTime(source, destination); }, setup_), 0) << to;
    EXPECT_EQ(ReadFile(Disk("KIT/PKUNZIP.EXE")), std::string(50000, 'p')) << to;
    EXPECT_TRUE(SameTime(ModTime(Disk("KIT/PKUNZIP.EXE")), before)) << to;
  }
}

TEST_F(InstallTest, CopyOfAMissingSourceEndsTheInstall) {
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\NONE.EXE", "C:\\COPY.EXE"); }, setup_), pc::kFileNotFound);
  EXPECT_FALSE(fs::exists(Disk("COPY.EXE")));
}

// --- The real kit ---------------------------------------------------------------------

namespace {

// The installed product leaves a fifth of the room install asks for to the
// user's first payroll files.
constexpr int64_t kInstalledAtMost = kSpaceThreshold * 4 / 5;

constexpr int64_t kStatBlock = 512;  // the unit of st_blocks

// The room the files below `dir` take on the disk.
int64_t RoomTaken(const std::string& dir) {
  int64_t room = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      room += std::max<int64_t>(st.st_size, static_cast<int64_t>(st.st_blocks) * kStatBlock);
  }
  return room;
}

}  // namespace

class KitTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    if (!fs::exists(std::string(KIT_DIR) + "/PKUNZIP.EXE")) GTEST_SKIP() << "no kit in " << KIT_DIR;
    fs::remove(Home(".dosdevices/a:"));
    fs::create_symlink(KIT_DIR, Home(".dosdevices/a:"));
    setup_.hostCwd = KIT_DIR;
  }

  // Every file the kit ships, where install puts it, with the bytes it
  // must have there.
  static std::map<std::string, std::string> Shipped() {
    std::map<std::string, std::string> files;
    for (int k = 1; k <= kArchiveCount; ++k)
      for (auto& [name, bytes] : ArchiveEntries(std::string(KIT_DIR) + "/" + ArchiveNames[k - 1]))
        files[std::string(k <= kSlideArchives ? "KELVUE/" : "KELWORK/") + name] = bytes;
    // Both forms are the working directory's, stamped for 4 April 1991.
    std::string form = files.at("KELWORK/ORDERFRM.TXT");
    form.replace(kStampOffset, kOrderCodeLength, "183-B44");
    files["KELWORK/ORDERFRM.TXT"] = files["KELVUE/ORDERFRM.TXT"] = form;
    return files;
  }
};

TEST_F(KitTest, InstallOverAnEarlierInstallationRenewsTheKitAndKeepsTheUsersFiles) {
  // A new user: everything unpacked, the sample data with it.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Something went wrong"));
  const auto shipped = Shipped();
  ASSERT_GT(shipped.size(), 30u);
  for (const auto& [name, bytes] : shipped) EXPECT_EQ(ReadFile(Disk(name)), bytes) << name;
  EXPECT_EQ(ReadFile(Disk("KELWORK/KELMAR.DTA")), ArchiveEntries(std::string(KIT_DIR) + "/TESTDATA.ZIP")["KELMAR.DTA"]);
  EXPECT_EQ(access(Disk("KELVUE/KELSHOW").c_str(), X_OK), 0);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
  // The room check tells the truth: the product fits with room to spare
  // (the sanitizer build's programs carry their instrumentation).
  if (!KIT_SANITIZED) {
    EXPECT_LE(RoomTaken(Disk("KELVUE")) + RoomTaken(Disk("KELWORK")), kInstalledAtMost);
  }
  // The files keep the times they were packed with (to the two seconds an
  // archive keeps).
  for (const char* name : {"KSMAIN.SCN", "WHATSNEW.TXT"})
    EXPECT_LE(std::abs(ModTime(Disk(std::string("KELVUE/") + name)).tv_sec -
                       ModTime(std::string(KELVUE_DIR) + "/" + name).tv_sec), 2) << name;

  // The user works with it; an older release left files of its own.
  const std::map<std::string, std::string> users = {
      {"KELWORK/KELMAR.DTA", "my employees"}, {"KELWORK/KELMAR.CNF", "my settings"},
      {"KELWORK/KELFED.CNF", "my tables"},    {"KELWORK/GLPAY.TXT", "my journal"},
      {"KELWORK/KELMAR.EXE", "the program"},  {"KELVUE/KELSHOW.CFG", "my printer codes"}};
  std::map<std::string, struct timespec> times;
  for (const auto& [name, text] : users) {
    WriteFile(Disk(name), text);
    SetTime(Disk(name), 1990, 3, 14, 9, 5, 0);
    times[name] = ModTime(Disk(name));
  }
  for (const char* name : {"KELVUE/KELSHOW", "KELVUE/KSMAIN.SCN", "KELWORK/READ.ME", "KELVUE/ORDERFRM.TXT"})
    WriteFile(Disk(name), "older release");
  chmod(Disk("KELVUE/KSMAIN.SCN").c_str(), 0444);
  for (const char* name : {"KELVUE/KELSHOW.EXE", "KELVUE/KSPRINT.STX", "KELWORK/KELMAR.DOC"})
    WriteFile(Disk(name), "older release");

  pc::headless::ClearInput();
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Something went wrong"));
  for (const auto& [name, bytes] : shipped) EXPECT_EQ(ReadFile(Disk(name)), bytes) << name;
  for (const auto& [name, text] : users) {
    EXPECT_EQ(ReadFile(Disk(name)), text) << name;
    EXPECT_TRUE(SameTime(ModTime(Disk(name)), times[name])) << name;
  }
  for (const char* name : {"KELVUE/KELSHOW.EXE", "KELVUE/KSPRINT.STX", "KELWORK/KELMAR.DOC"})
    EXPECT_FALSE(fs::exists(Disk(name))) << name;
  EXPECT_EQ(access(Disk("KELVUE/KELSHOW").c_str(), X_OK), 0);
}
