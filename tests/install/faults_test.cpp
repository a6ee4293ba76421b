// Disks that fill up under install, over an earlier installation, with the
// real kit and the real unzip tool: while the tool is copied, while it
// unpacks and while the order form is stamped. Whatever stage fails, every
// file on the disk is a whole version of itself (the old one or the kit's)
// and the user's data and settings are untouched.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "faults_disk.h"
#include "harness.h"
#include "install/install.h"
#include "archive_entries.h"

namespace fs = std::filesystem;
namespace keys = pc::keys;

namespace {

constexpr const char* kStamp = "183-B44";  // the order code of 4 April 1991
constexpr const char* kDiskFullReport = "Runtime error 101 at ";

std::string Stamped(std::string form) {
  if (form.size() > kStampOffset) form.replace(kStampOffset, kOrderCodeLength, std::string(kStamp).substr(0, form.size() - kStampOffset));
  return form;
}

// The earlier installation: the user's files, and files of the release
// that the kit replaces.
const std::map<std::string, std::string> kUsersFiles = {
    {"KELWORK/KELMAR.DTA", "my employees"},
    {"KELWORK/KELMAR.CNF", "my settings"},
    {"KELWORK/KELFED.CNF", "my tax tables"},
    {"KELVUE/KELSHOW.CFG", std::string(50, '\x01')},
};
const std::map<std::string, std::string> kEarlierRelease = {
    {"KELWORK/ORDERFRM.TXT", "ORDER FORM of release 3.00 ............................ 183-0??  and more\r\n"},
    {"KELWORK/QUICKSTR.TXT", "quick start of release 3.00\r\n"},
    {"KELWORK/PKUNZIP.EXE", "the tool that came with 3.00"},
    {"KELVUE/ORDERFRM.TXT", "ORDER FORM of release 3.00 ............................ 183-0??  and more\r\n"},
    {"KELVUE/KSMAIN.SCN", std::string(4000, '\x07')},
};

enum class Stage { kCopyingTheTool, kUnpacking, kUnpackingOverTheLimit, kStamping };

const char* Name(Stage s) {
  switch (s) {
    case Stage::kCopyingTheTool: return "copying the tool";
    case Stage::kUnpacking: return "unpacking";
    case Stage::kUnpackingOverTheLimit: return "unpacking over the file-size limit";
    case Stage::kStamping: return "stamping the order form";
  }
  return "";
}

}  // namespace

class InstallDiskFaultTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    if (!fs::exists(std::string(KIT_DIR) + "/PKUNZIP.EXE")) GTEST_SKIP() << "no kit in " << KIT_DIR;
    // The kit as a diskette without its last archive, so that the diskette
    // question comes before the order form is stamped.
    floppy_ = Root("floppy");
    fs::create_directories(floppy_);
    for (const auto& entry : fs::directory_iterator(KIT_DIR))
      if (entry.path().filename() != ArchiveNames[4])
        fs::create_symlink(entry.path(), floppy_ + "/" + entry.path().filename().string());
    fs::create_directories(Home(".dosdevices"));
    fs::create_symlink(floppy_, Home(".dosdevices/a:"));
    fs::create_symlink(Root("disk"), Home(".dosdevices/c:"));
    toolSize_ = fs::file_size(std::string(KIT_DIR) + "/PKUNZIP.EXE");
  }

  void TearDown() override {
    disk_.Unmount();
    HomeTest::TearDown();
  }

  std::string Disk(const std::string& rel) const { return Root("disk/" + rel); }

  void PutEarlierInstallation() {
    for (const auto& [name, bytes] : kUsersFiles) WriteFile(Disk(name), bytes);
    for (const auto& [name, bytes] : kEarlierRelease) WriteFile(Disk(name), bytes);
  }

  // Runs install, answering as a user would: drive C, the path of the tool
  // where it is asked for (toolPath_), a key for every message (after
  // `atFailure` while a failed unpack is reported), N to the diskette
  // question (after `atQuestion`).
  int RunInstallAnswering(pc::headless::Setup setup, std::function<void()> atQuestion = nullptr,
                          std::function<void()> atFailure = nullptr) {
    setup.hostCwd = floppy_;
    setup.clock = {1991, 4, 4, 10, 30, 0, 0};
    seen_.clear();
    int answers = 0;
    bool pathTyped = false;
    pc::headless::OnWait([&] {
      const std::string row = pc::headless::RowText(pc::headless::CursorRow());
      seen_ += ScreenText();
      if (++answers > 40) return;  // then the keyboard ends
      if (row.find("Which Hard Disk to Use") != std::string::npos) {
        pc::headless::QueueKeys({keys::CharKey('c')});
      } else if (!pathTyped && ScreenText().find("press Enter to Abort.") != std::string::npos) {
        pc::headless::QueueEachKey(Type(toolPath_) + std::vector<uint16_t>{keys::kEnter});
        pathTyped = true;
      } else if (row.find("Reply Y or N") != std::string::npos) {
        if (atQuestion) atQuestion();
        pc::headless::QueueKeys({keys::CharKey('N')});
      } else {
        if (atFailure && ScreenText().find("Something went wrong") != std::string::npos) atFailure();
        pc::headless::QueueKeys({keys::kSpace});
      }
    });
    return Run(RunInstall, setup);
  }

  // Every file in the two directories is whole: the earlier release's, the
  // kit's, or an order form stamped from either; no new file is left half
  // written beside them; the user's files are as they were.
  void ExpectNothingDamaged(Stage stage) {
    std::map<std::string, std::set<std::string>> whole;
    for (const auto& [name, bytes] : kEarlierRelease) whole[name].insert(bytes);
    for (int k = 1; k <= kArchiveCount; ++k)
      for (const auto& [name, bytes] : ArchiveEntries(std::string(KIT_DIR) + "/" + ArchiveNames[k - 1]))
        whole[std::string(k <= kSlideArchives ? "KELVUE/" : "KELWORK/") + name].insert(bytes);
    for (const auto& [name, bytes] : ArchiveEntries(std::string(KIT_DIR) + "/TESTDATA.ZIP"))
      whole["KELWORK/" + name].insert(bytes);
    const std::string tool = ReadFile(std::string(KIT_DIR) + "/PKUNZIP.EXE");
    whole["KELWORK/PKUNZIP.EXE"].insert(tool);
    whole["KELVUE/PKUNZIP.EXE"].insert(tool);
    std::set<std::string> forms;
    for (const char* dir : {"KELVUE/", "KELWORK/"})
      for (const std::string& form : whole[std::string(dir) + kOrderFormName]) forms.insert(form);
    for (const char* dir : {"KELVUE/", "KELWORK/"})
      for (const std::string& form : forms) whole[std::string(dir) + kOrderFormName].insert(Stamped(form));

    for (const char* dir : {"KELVUE", "KELWORK"}) {
      for (const auto& entry : fs::directory_iterator(Disk(dir))) {
        const std::string name = std::string(dir) + "/" + entry.path().filename().string();
        if (kUsersFiles.count(name)) continue;
        const auto known = whole.find(name);
        ASSERT_NE(known, whole.end()) << Name(stage) << ": a file left that is no file of the kit: " << name;
        EXPECT_EQ(known->second.count(ReadFile(entry.path())), 1u) << Name(stage) << ": damaged " << name;
      }
    }
    for (const auto& [name, bytes] : kUsersFiles) EXPECT_EQ(ReadFile(Disk(name)), bytes) << Name(stage) << ": " << name;
  }

  SmallDisk disk_;
  std::string floppy_;
  size_t toolSize_ = 0;
  std::string toolPath_;  // typed when install finds no tool beside the archives
  std::string seen_;  // every screen the user saw
};

TEST_F(InstallDiskFaultTest, CleaningUpLeavesTheKitAndEveryFileALinkLeadsToAsTheyWere) {
  // The floppy is links to the kit's files; one more leads to a file of
  // nobody's test, kept without the owner's execute bit.
  char pattern[] = "/tmp/kelvue-outside-XXXXXX";
  const std::string outside = mkdtemp(pattern);
  WriteFile(outside + "/PLAIN.TXT", "plain data");
  chmod((outside + "/PLAIN.TXT").c_str(), 0640);
  fs::create_symlink(outside + "/PLAIN.TXT", floppy_ + "/PLAIN.TXT");
  auto mode = [](const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()); };
  std::map<std::string, unsigned> kit;
  for (const auto& entry : fs::directory_iterator(KIT_DIR)) kit[entry.path()] = mode(entry.path());
  TearDown();
  EXPECT_EQ(mode(outside + "/PLAIN.TXT"), 0640u) << std::oct << mode(outside + "/PLAIN.TXT");
  for (const auto& [path, bits] : kit) EXPECT_EQ(mode(path), bits) << path << std::oct << ": " << mode(path);
  fs::remove_all(outside);
  SetUp();  // for the framework's own TearDown
}

TEST_F(InstallDiskFaultTest, DiskFullWhileTheToolIsCopied) {
  // Room for one copy of the tool, not for two.
  const size_t pages = SmallDisk::Pages(toolSize_);
  struct Case {
    bool mounted;
  };
  std::vector<Case> cases = {{false}};
  if (SmallDisk::CanMount()) cases.push_back({true});
  for (const Case& c : cases) {
    pc::headless::Setup setup;
    setup.freeSpace['C'] = 40'000'000;
    if (c.mounted) ASSERT_TRUE(disk_.Mount(Root("disk"), (pages + 16) * SmallDisk::kPage));
    else setup.diskRoom = static_cast<int64_t>(toolSize_ + 20000);
    PutEarlierInstallation();
    EXPECT_EQ(RunInstallAnswering(setup), pc::kDiskWriteError) << c.mounted;
    EXPECT_NE(ScreenText().find(kDiskFullReport), std::string::npos) << ScreenText();
    EXPECT_EQ(ReadFile(Disk("KELWORK/PKUNZIP.EXE")), ReadFile(std::string(KIT_DIR) + "/PKUNZIP.EXE"));
    EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
    ExpectNothingDamaged(Stage::kCopyingTheTool);
    disk_.Unmount();
    fs::remove_all(Root("disk"));
  }
}

TEST_F(InstallDiskFaultTest, DiskFullWhileTheOrderFormIsStamped) {
  struct Case {
    bool mounted;
  };
  std::vector<Case> cases = {{false}};
  if (SmallDisk::CanMount()) cases.push_back({true});
  for (const Case& c : cases) {
    pc::headless::Setup setup;
    setup.freeSpace['C'] = 40'000'000;
    std::function<void()> fill;
    if (c.mounted) {
      ASSERT_TRUE(disk_.Mount(Root("disk"), 32u << 20));
      // The disk fills while the user reads the diskette question.
      fill = [this] { disk_.Fill(); };
    } else {
      // The unzip tool is not held to it: only the copies of the tool fit.
      setup.diskRoom = static_cast<int64_t>(2 * toolSize_);
    }
    PutEarlierInstallation();
    EXPECT_EQ(RunInstallAnswering(setup, fill), pc::kDiskWriteError) << c.mounted;
    EXPECT_NE(ScreenText().find(kDiskFullReport), std::string::npos) << ScreenText();
    EXPECT_EQ(seen_.find("Something went wrong"), std::string::npos);
    // Both forms are the kit's whole, not stamped: neither could be written.
    const std::string kitForm = ArchiveEntries(std::string(KIT_DIR) + "/" + ArchiveNames[0])[kOrderFormName];
    EXPECT_EQ(ReadFile(Disk("KELWORK/ORDERFRM.TXT")), kitForm) << c.mounted;
    EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")), kitForm) << c.mounted;
    ExpectNothingDamaged(Stage::kStamping);
    disk_.Unmount();
    fs::remove_all(Root("disk"));
  }
}

TEST_F(InstallDiskFaultTest, DiskFullWhileTheToolUnpacks) {
  if (!SmallDisk::CanMount()) GTEST_SKIP() << "the unzip tool is a program of its own: it needs a real small disk";
  // Room for the earlier installation, the two copies of the tool and half
  // of the slide-show program, the first file of the first archive: the disk
  // fills while the tool unpacks it.
  const size_t program = ArchiveEntries(std::string(KIT_DIR) + "/" + ArchiveNames[0])["KELSHOW"].size();
  ASSERT_GT(program, 0u);
  size_t pages = 2 * SmallDisk::Pages(toolSize_) + SmallDisk::Pages(program) / 2;
  for (const auto* files : {&kUsersFiles, &kEarlierRelease})
    for (const auto& [name, bytes] : *files) pages += SmallDisk::Pages(bytes.size());
  ASSERT_TRUE(disk_.Mount(Root("disk"), pages * SmallDisk::kPage));
  pc::headless::Setup setup;
  PutEarlierInstallation();
  // At the message the user makes room, and the install goes on.
  bool roomMade = false;
  const int code = RunInstallAnswering(setup, nullptr, [&] {
    if (!roomMade) roomMade = disk_.Resize(32u << 20);
  });
  EXPECT_TRUE(roomMade);
  // The failed archive is reported and listed as missing; the tool removed
  // its half-written file, and the rest of the kit is unpacked.
  EXPECT_NE(seen_.find("Something went wrong when unpacking KELMR31A.ZIP Press Any Key"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("the missing files are:\nKELMR31A.ZIP\n"), std::string::npos) << seen_;
  EXPECT_EQ(code, 0) << ScreenText();
  EXPECT_EQ(seen_.find("Something went wrong when unpacking KELMR31B.ZIP"), std::string::npos) << seen_;
  EXPECT_FALSE(fs::exists(Disk("KELVUE/KELSHOW")));
  EXPECT_TRUE(fs::exists(Disk("KELWORK/READ.ME")));
  ExpectNothingDamaged(Stage::kUnpacking);
}

TEST_F(InstallDiskFaultTest, FileSizeLimitWhileTheToolUnpacks) {
  // The user's own copy of the tool, on drive D: install copies nothing
  // before the tool runs. Over the limit: the slide-show program, not any
  // other file of the kit (the tool may be the larger program).
  fs::remove(floppy_ + "/PKUNZIP.EXE");
  fs::create_directories(Root("tools"));
  fs::create_symlink(std::string(KIT_DIR) + "/PKUNZIP.EXE", Root("tools/PKUNZIP.EXE"));
  fs::create_symlink(Root("tools"), Home(".dosdevices/d:"));
  toolPath_ = "D:\\PKUNZIP.EXE";
  size_t program = 0, largestOther = 0;
  for (const char* archive : ArchiveNames)
    for (const auto& [name, bytes] : ArchiveEntries(std::string(KIT_DIR) + "/" + archive)) {
      size_t& largest = name == "KELSHOW" ? program : largestOther;
      largest = std::max(largest, bytes.size());
    }
  ASSERT_GT(program, largestOther + 8192);
  PutEarlierInstallation();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (largestOther + program) / 2;
    setrlimit(RLIMIT_FSIZE, &limit);
    pc::headless::Setup setup;
    setup.freeSpace['C'] = 40'000'000;
    const int code = RunInstallAnswering(setup);
    const bool reported = seen_.find("Something went wrong when unpacking KELMR31A.ZIP") != std::string::npos;
    _exit(code == 0 && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed archive was not reported, or install did not finish";
  EXPECT_FALSE(fs::exists(Disk("KELVUE/KELSHOW")));
  ExpectNothingDamaged(Stage::kUnpackingOverTheLimit);
}

// A break while a child program runs: the child is stopped (asked first,
// killed when it does not listen) and the program ends with 255.
class ChildBreakTest : public HomeTest {};

TEST_F(ChildBreakTest, BreakWhileAChildRunsStopsItAndEndsWith255) {
  const std::string dir = Home();
  struct Case {
    const char* what;
    int signal;
    const char* script;  // the child: records its process id, then waits
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, "exec sleep 60"},
      {"SIGTERM", SIGTERM, "exec sleep 60"},
      {"SIGHUP", SIGHUP, "exec sleep 60"},
      {"SIGTERM to a child that will not stop", SIGTERM, "trap '' TERM; while :; do sleep 1; done"},
  };
  for (const Case& c : cases) {
    const std::string pidFile = dir + "/child.pid";
    fs::remove(pidFile);
    WriteFile(dir + "/SLOW.EXE", "#!/bin/sh\necho $$ >" + pidFile + ".new && mv " + pidFile + ".new " +
                                               pidFile + "\n" + c.script + "\n");
    chmod((dir + "/SLOW.EXE").c_str(), 0755);
    // The break comes from outside once the child is running.
    const pid_t self = getpid();
    const pid_t sender = fork();
    ASSERT_GE(sender, 0);
    if (sender == 0) {
      for (int i = 0; i < 1000 && !fs::exists(pidFile); ++i) usleep(10000);
      kill(self, c.signal);
      _exit(0);
    }
    pc::headless::Setup setup;
    setup.hostCwd = dir;
    bool returned = false;
    const int code = Run([&] {
      pc::RunChild("SLOW.EXE", "");
      returned = true;
    }, setup);
    waitpid(sender, nullptr, 0);
    EXPECT_EQ(code, pc::kUserBreak) << c.what;
    EXPECT_FALSE(returned) << c.what;
    const pid_t child = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    EXPECT_NE(kill(child, 0), 0) << c.what << ": the child is still running";
  }
}

// The end of keyboard input and a break at every question of install: it
// ends at once with 255; before the drive is taken nothing is written.
class InstallInputEndTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    fs::create_directories(Root("disk"));
    fs::create_directories(Root("floppy"));
    fs::create_directories(Home(".dosdevices"));
    fs::create_symlink(Root("disk"), Home(".dosdevices/c:"));
    fs::create_symlink(Root("floppy"), Home(".dosdevices/a:"));
    WriteFile(Root("floppy/KELMR31A.ZIP"), "");
  }

  // The stand-in tool beside the archives, a script ending with `status`.
  void Tool(int status) {
    WriteFile(Root("floppy/PKUNZIP.EXE"), "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    chmod(Root("floppy/PKUNZIP.EXE").c_str(), 0755);
  }
};

TEST_F(InstallInputEndTest, EveryQuestionEndsWith255) {
  enum class Ending { kEndOfInput, kBreak };
  struct Question {
    const char* what;
    int tool;                    // the stand-in's exit status; -1: no tool beside the archives
    std::vector<uint16_t> keys;  // from the start to the question
    const char* shows;           // on the screen at the question
    bool diskUntouched;
  };
  const std::vector<uint16_t> pages(4, keys::kSpace);
  auto then = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const uint16_t c = keys::CharKey('c'), y = keys::CharKey('Y');
  const Question questions[] = {
      {"explanation page 1", 0, {}, "Kelvane Software Ltd.", true},
      {"explanation page 4", 0, {keys::kSpace, keys::kSpace, keys::kSpace}, "NOTES:", true},
      {"drive question", 0, pages, "Which Hard Disk to Use (Reply C, D, etc.)", true},
      {"tool path", -1, then(pages, {c}), "press Enter to Abort.", false},
      {"failed unpack", 1, then(pages, {c}), "(when it asks for another disk) and we can try again.", false},
      {"diskette question", 0, then(pages, {c}), "Reply Y or N", false},
      {"insert next diskette", 0, then(pages, {c, y}), "Insert next diskette and press ANY KEY when ready", false},
  };
  for (const Question& q : questions) {
    for (const Ending ending : {Ending::kEndOfInput, Ending::kBreak}) {
      fs::remove_all(Root("disk"));
      fs::create_directories(Root("disk"));
      fs::remove(Root("floppy/PKUNZIP.EXE"));
      if (q.tool >= 0) Tool(q.tool);
      size_t waits = 0;
      bool reached = false;
      pc::headless::QueueEachKey(q.keys);
      pc::headless::OnWait([&] {
        if (waits++ != q.keys.size()) return;
        reached = ScreenText().find(q.shows) != std::string::npos;
        if (ending == Ending::kBreak) {
          pc::headless::SendBreak();
          pc::headless::QueueEachKey({keys::kEnter, keys::kEnter});
        }
      });
      pc::headless::Setup setup;
      setup.hostCwd = Root("floppy");
      setup.freeSpace['C'] = 40'000'000;
      const std::string what = std::string(q.what) + (ending == Ending::kBreak ? ", break" : ", end of input");
      EXPECT_EQ(Run(RunInstall, setup), pc::kUserBreak) << what;
      EXPECT_TRUE(reached) << what << "\n" << ScreenText();
      if (q.diskUntouched) {
        EXPECT_TRUE(fs::is_empty(Root("disk"))) << what;
      }
    }
  }
}
