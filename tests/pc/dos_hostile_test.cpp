// The PC against what a hostile user hands it: files that are not files,
// links that lead off the drive, files over 4 GiB, read errors, printers
// that are moved, stall, fail or are programs, and long work that must keep
// its screen on the terminal.
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>

#include "console/fileprint.h"
#include "console/keyboard.h"
#include "console/pager.h"
#include "console/screen.h"
#include "program_test.h"
#include "install/install.h"
#include "local_time.h"
#include "pc/machine.h"
#include "show/docbrowser.h"
#include "show/startup.h"

namespace keys = pc::keys;

namespace {

constexpr const char* kDeviceErrorLine = " ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?";
constexpr const char* kBreakLine = " ERROR CODE 255 = CTRL-BREAK WAS PRESSED";
constexpr uint16_t kCtrlC = 0x2E03;

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " of the document\r\n";
  return text;
}

}  // namespace

class HostileTest : public ProgramTest {
 protected:
  // Points lpt1 at `target`.
  void PrinterIs(const std::string& target) {
    mkdir(Home(".dosdevices").c_str(), 0755);
    unlink(Home(".dosdevices/lpt1").c_str());
    ASSERT_EQ(symlink(target.c_str(), Home(".dosdevices/lpt1").c_str()), 0);
  }

  // Makes an executable script at `path`.
  static void Script(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }

  // A unix socket bound at `path` (closed again; the entry stays).
  static void Socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
};

// --- Files that are not files ------------------------------------------------------

TEST_F(HostileTest, FifoDeviceAndSocketAreRefusedAtOnceAsADirectoryIs) {
  ASSERT_EQ(mkfifo(Home("FIFO.TXT").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Home("ZERO.TXT").c_str()), 0);
  Socket(Home("SOCK.TXT"));
  std::filesystem::create_directories(Home("DIR.TXT"));
  struct Open {
    const char* how;
    int (*open)(pc::File&);
  };
  const Open opens[] = {
      {"Reset", [](pc::File& f) { return pc::Reset(f, 1); }},
      {"Reset read-only",
       [](pc::File& f) {
         pc::SetFileMode(pc::kReadOnly);
         const int err = pc::Reset(f, 1);
         pc::SetFileMode(pc::kReadWrite);
         return err;
       }},
      {"ResetText", [](pc::File& f) { return pc::ResetText(f); }},
      {"AppendText", [](pc::File& f) { return pc::AppendText(f); }},
      {"Rewrite", [](pc::File& f) { return pc::Rewrite(f, 1); }},
      {"RewriteText", [](pc::File& f) { return pc::RewriteText(f); }},
  };
  for (const char* name : {"FIFO.TXT", "fifo.txt", "ZERO.TXT", "SOCK.TXT", "DIR.TXT", "Z:\\DEV\\TTY"}) {
    for (const auto& o : opens) {
      int code = -1;
      Run([&] {
        pc::File f;
        pc::Assign(f, name);
        code = o.open(f);
      }, In());
      EXPECT_EQ(code, pc::kAccessDenied) << name << " by " << o.how;
    }
  }
  // Nothing was emptied or replaced on the way.
  struct stat st;
  ASSERT_EQ(stat(Home("FIFO.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostileTest, DocumentsThatAreNotFilesAreMissingToTheBrowserAndFatalWhenOpened) {
  std::filesystem::create_directories(Home("KELVUE"));
  ASSERT_EQ(mkfifo(Home("KELVUE/ORDERFRM.TXT").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Home("KELVUE/QUICKSTR.TXT").c_str()), 0);
  // F1 ORDERFRM: display (missing, any key); F2 QUICKSTR: print (missing,
  // any key); Esc, Esc.
  pc::headless::QueueEachKey({keys::kSpace, keys::F(1), keys::F(1), keys::kSpace, keys::F(2), keys::F(2),
                              keys::kSpace, keys::kEsc});
  std::vector<std::string> missing;
  pc::headless::OnWait([&] {
    if (pc::headless::RowText(2) == " is missing. PRESS ANY KEY TO RETURN") missing.push_back(pc::headless::RowText(1));
  });
  EXPECT_EQ(Run([] {
              SetColourScheme(5, 15, 11);
              DocumentationBrowser();
            }, In("KELVUE")),
            0);
  EXPECT_EQ(missing, (std::vector<std::string>{" File ORDERFRM.TXT", " File QUICKSTR.TXT"}));
  EXPECT_EQ(ReadFile(Home("LPT1.PRN")), "");

  // Handed over directly, the pager and the file printer end with 5.
  struct Case {
    const char* what;
    void (*program)();
  };
  const Case cases[] = {
      {"show FIFO", [] { ShowTextFile("ORDERFRM.TXT"); }},
      {"show /dev/zero", [] { ShowTextFile("QUICKSTR.TXT"); }},
      {"print FIFO", [] { PrintTextFile("ORDERFRM.TXT"); }},
      {"print /dev/zero", [] { PrintTextFile("QUICKSTR.TXT"); }},
  };
  for (const auto& c : cases) {
    pc::headless::QueueEachKey({keys::kSpace});
    static void (*program)() = nullptr;
    program = c.program;
    EXPECT_EQ(Run([] {
                InitScreen();
                program();
              }, In("KELVUE")),
              pc::kAccessDenied)
        << c.what;
    EXPECT_EQ(pc::headless::RowText(5), " ERROR CODE 5 = FILE ACCESS DENIED") << c.what;
  }
}

// --- Links that lead off the drive -------------------------------------------------

namespace {

// All a program could change of a file besides its bytes.
struct FileState {
  std::string bytes;
  mode_t mode = 0;
  struct timespec modified {}, changed {};
  std::map<std::string, std::string> attributes;  // extended attributes
  bool exists = false;
};

FileState StateOf(const std::string& path) {
  FileState s;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mode = st.st_mode;
  s.modified = st.st_mtim;
  s.changed = st.st_ctim;
  std::ifstream in(path, std::ios::binary);
  s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  char names[1024];
  const ssize_t n = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(names + i)) + 1) {
    char value[256];
    const ssize_t len = getxattr(path.c_str(), names + i, value, sizeof value);
    s.attributes[names + i] = len >= 0 ? std::string(value, static_cast<size_t>(len)) : "?";
  }
  return s;
}

bool operator==(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool operator==(const FileState& a, const FileState& b) {
  return a.bytes == b.bytes && a.mode == b.mode && a.modified == b.modified && a.changed == b.changed &&
         a.attributes == b.attributes && a.exists == b.exists;
}

}  // namespace

TEST_F(HostileTest, NothingIsChangedThroughALinkToAFileOutsideTheDrive) {
  // KELWORK\README30.TXT on drive C leads to a file of the user's outside
  // the drive (read-only, or not), dated 1990, with a DOS attribute of its own.
  const std::string target = Root("outside/README30.TXT"), link = Home("KELWORK/README30.TXT");
  auto makeTarget = [&](mode_t mode) {
    std::filesystem::remove(target);
    WriteFile(target, "the user's own notes\r\n");
    setxattr(target.c_str(), "user.DOSATTRIB", "0x21", 4, 0);  // where the file system keeps them
    const time_t when = LocalTime(1990, 3, 14, 9, 5);
    const struct timespec old[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, target.c_str(), old, 0);
    chmod(target.c_str(), mode);
  };
  constexpr const char* kName = "README30.TXT";
  auto openWith = [](int fileMode, int (*open)(pc::File&)) {
    pc::File f;
    pc::Assign(f, kName);
    pc::SetFileMode(fileMode);
    const int err = open(f);
    pc::SetFileMode(pc::kReadWrite);
    if (err == pc::kOk) pc::Close(f);
    return err;
  };
  struct Case {
    const char* what;
    std::function<int()> operation;
    int code;
    bool linkRemoved;
  };
  const Case cases[] = {
      {"SetAttributes none", [] { return pc::SetAttributes(kName, 0); }, pc::kOk, false},
      {"SetAttributes read-only, hidden, system",
       [] { return pc::SetAttributes(kName, pc::kAttrReadOnly | pc::kAttrHidden | pc::kAttrSystem); }, pc::kOk, false},
      {"SetFileTime on the file read through the link",
       [] {
         pc::File f;
         pc::Assign(f, kName);
         pc::SetFileMode(pc::kReadOnly);
         int err = pc::Reset(f, 1);
         pc::SetFileMode(pc::kReadWrite);
         if (err == pc::kOk) err = pc::SetFileTime(f, {2001, 2, 3, 4, 5, 6, 0});
         pc::Close(f);
         return err;
       },
       pc::kOk, false},
      {"Reset read and write", [&] { return openWith(pc::kReadWrite, [](pc::File& f) { return pc::Reset(f, 1); }); },
       pc::kAccessDenied, false},
      {"Rewrite", [&] { return openWith(pc::kReadWrite, [](pc::File& f) { return pc::Rewrite(f, 1); }); },
       pc::kAccessDenied, false},
      {"AppendText", [&] { return openWith(pc::kReadWrite, [](pc::File& f) { return pc::AppendText(f); }); },
       pc::kAccessDenied, false},
      {"install's DeleteListedFile", [] {
         DeleteListedFile(kName);
         return pc::kOk;
       },
       pc::kOk, true},
      {"CreateNew", [&] { return openWith(pc::kReadWrite, [](pc::File& f) { return pc::CreateNew(f, 1); }); },
       pc::kFileExists, false},
      // A new file put in its place replaces the link alone, as Erase removes it.
      {"ReplaceFile", [] {
         pc::File f;
         pc::Assign(f, "NEW.TMP");
         pc::Check(pc::Rewrite(f, 1));
         pc::Check(pc::Close(f));
         return pc::ReplaceFile("NEW.TMP", kName);
       },
       pc::kOk, true},
  };
  for (const mode_t mode : {0444, 0644}) {
    for (const Case& c : cases) {
      makeTarget(mode);
      const FileState before = StateOf(target);
      ASSERT_EQ(before.mode & 07777, mode);
      std::filesystem::remove(link);
      std::filesystem::create_directories(Home("KELWORK"));
      ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
      int code = -1;
      EXPECT_EQ(Run([&] { code = c.operation(); }, In("KELWORK")), 0) << c.what;
      EXPECT_EQ(code, c.code) << c.what << std::oct << ", target " << mode;
      EXPECT_TRUE(StateOf(target) == before) << c.what << std::oct << ": the file outside the drive (" << mode
                                             << ") was changed";
      EXPECT_EQ(std::filesystem::is_symlink(link), !c.linkRemoved) << c.what;
    }
  }

  // A link that leads nowhere yet: creating the file is refused, not done
  // outside the drive.
  const std::string nowhere = Root("outside/NEW.TXT");
  ASSERT_EQ(symlink(nowhere.c_str(), Home("KELWORK/NEW.TXT").c_str()), 0);
  for (const bool text : {false, true}) {
    int code = -1;
    Run([&] {
      pc::File f;
      pc::Assign(f, "NEW.TXT");
      code = text ? pc::RewriteText(f) : pc::Rewrite(f, 1);
    }, In("KELWORK"));
    EXPECT_EQ(code, pc::kAccessDenied) << (text ? "RewriteText" : "Rewrite");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
  }
}

// --- Big files and read errors --------------------------------------------------------

TEST_F(HostileTest, SparseFileOverFourGigabytesHasItsSizeSeeksAndReads) {
  constexpr int64_t kSize = (5LL << 30) + 12;  // 5 GiB and three records of 4
  {
    const int fd = open(Home("BIG.DAT").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    if (ftruncate(fd, kSize - 12) != 0 || pwrite(fd, "ABCDEFGHIJKL", 12, kSize - 12) != 12) {
      close(fd);
      GTEST_SKIP() << "this file system cannot hold a 5 GiB sparse file";
    }
    close(fd);
  }
  int64_t records = 0, posAfter = 0;
  char got[9] = {};
  size_t done = 0;
  int pastEnd = 0;
  EXPECT_EQ(Run([&] {
              pc::File f;
              pc::Assign(f, "BIG.DAT");
              pc::Check(pc::Reset(f, 4));
              pc::Check(pc::FileSize(f, &records));
              pc::Check(pc::Seek(f, records - 2));
              pc::Check(pc::BlockRead(f, got, 2, &done));
              pc::Check(pc::FilePos(f, &posAfter));
              pastEnd = pc::BlockRead(f, got, 1, nullptr);
              pc::Check(pc::Close(f));
            }, In()),
            0);
  EXPECT_EQ(records, kSize / 4);
  EXPECT_EQ(done, 2u);
  EXPECT_STREQ(got, "EFGHIJKL");
  EXPECT_EQ(posAfter, kSize / 4);
  EXPECT_EQ(pastEnd, pc::kDiskReadError);
}

TEST_F(HostileTest, ReadErrorFoundByEofIsReportedNotTakenAsTheEnd) {
  // The process's own memory reads as a regular file that fails at once.
  std::vector<int> codes;
  bool eofFirst = true;
  EXPECT_EQ(Run([&] {
              pc::File f;
              pc::Assign(f, "Z:\\PROC\\SELF\\MEM");
              pc::Check(pc::ResetText(f));
              eofFirst = pc::Eof(f);
              while (!pc::Eof(f)) {
                std::string line;
                codes.push_back(pc::ReadLineFrom(f, &line, 255));
              }
              pc::Check(pc::Close(f));
            }, In()),
            0);
  EXPECT_FALSE(eofFirst);
  EXPECT_EQ(codes, (std::vector<int>{pc::kDiskReadError}));  // reported once, then the end

  // Checked, as the file printer reads, it ends the program with 100.
  pc::headless::QueueEachKey({keys::kSpace});
  EXPECT_EQ(Run([] {
              InitScreen();
              PrintTextFile("Z:\\PROC\\SELF\\MEM");
            }, In()),
            pc::kDiskReadError);
  EXPECT_EQ(pc::headless::RowText(5), " ERROR CODE 100 = DISK READ ERROR");
}

// --- The printer ----------------------------------------------------------------------

TEST_F(HostileTest, EachPrintoutReachesTheEntryAsItIsThen) {
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace});
  int moved = -1, removed = -1;
  Run([&] {
    pc::Check(pc::PrinterWrite("job 1\f"));
    pc::Check(pc::PrinterClose());
    pc::ReadKey();
    moved = rename(Home("LPT1.PRN").c_str(), Home("JOB1.PRN").c_str());
    pc::Check(pc::PrinterWrite("job 2\f"));
    pc::Check(pc::PrinterClose());
    pc::ReadKey();
    removed = unlink(Home("LPT1.PRN").c_str());
    pc::Check(pc::PrinterWrite("job 3\f"));
    pc::Check(pc::PrinterClose());
  }, In());
  ASSERT_EQ(moved, 0);
  ASSERT_EQ(removed, 0);
  EXPECT_EQ(ReadFile(Home("JOB1.PRN")), "job 1\f");
  EXPECT_EQ(ReadFile(Home("LPT1.PRN")), "job 3\f");
}

TEST_F(HostileTest, FifoReaderSeesTheEndOfEachPrintout) {
  ASSERT_EQ(mkfifo(Root("printer").c_str(), 0600), 0);
  PrinterIs(Root("printer"));
  const int reader = open(Root("printer").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // At each wait: what arrived, and whether the writer had gone (end of
  // file) rather than merely paused.
  std::vector<std::pair<std::string, bool>> jobs;
  pc::headless::OnWait([&] {
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(reader, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    jobs.emplace_back(got, n == 0);
  });
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace});
  Run([] {
    for (const char* job : {"job 1\f", "job 2\f"}) {
      pc::Check(pc::PrinterWrite(job));
      pc::Check(pc::PrinterClose());
      pc::ReadKey();
    }
  }, In());
  close(reader);
  using Job = std::pair<std::string, bool>;
  EXPECT_EQ(jobs, (std::vector<Job>{{"job 1\f", true}, {"job 2\f", true}}));
}

TEST_F(HostileTest, StalledPrinterAnswersBreaksWith255) {
  ASSERT_EQ(mkfifo(Root("printer").c_str(), 0600), 0);
  PrinterIs(Root("printer"));
  WriteFile(Home("KELVUE/DOC.TXT"), Lines(20000));  // far more than a pipe holds
  struct Case {
    const char* what;
    bool sendBreak;  // else Ctrl-C is typed while the printer waits
  };
  for (const Case c : {Case{"SIGTERM", true}, Case{"Ctrl-C", false}}) {
    // The printer is on line but takes nothing.
    const int reader = open(Root("printer").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    pc::headless::QueueKeys({keys::CharKey('Y')});
    if (!c.sendBreak) pc::headless::QueueKeys({kCtrlC});
    pc::headless::QueueKeys({keys::kSpace});  // for the fatal-error screen
    std::vector<std::string> rowsWhileWaiting;
    pc::headless::OnPrinterWait([&] {
      if (rowsWhileWaiting.empty()) rowsWhileWaiting = {pc::headless::RowText(12), pc::headless::RowText(14)};
      if (c.sendBreak) pc::headless::SendBreak();
    });
    EXPECT_EQ(Run([] {
                InitScreen();
                PrintTextFile("DOC.TXT");
              }, In("KELVUE")),
              pc::kUserBreak)
        << c.what;
    close(reader);
    EXPECT_GE(pc::headless::Recorded().printerWaits, 1) << c.what;
    EXPECT_EQ(pc::headless::RowText(5), kBreakLine) << c.what;
    // The notice on how to stop the print was on the screen while it waited.
    EXPECT_EQ(rowsWhileWaiting, (std::vector<std::string>{"If you wish to stop the print before it is finished just switch off",
                                                          "will be done."}))
        << c.what;
  }
}

TEST_F(HostileTest, FileSizeLimitEndsThePrintoutWith160AndNeverKills) {
  WriteFile(Home("KELVUE/DOC.TXT"), Lines(2000));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    pc::headless::QueueEachKey({keys::CharKey('Y'), keys::kSpace});
    const int code = Run([] {
      InitScreen();
      PrintTextFile("DOC.TXT");
    }, In("KELVUE"));
    _exit(code == pc::kDeviceWriteFault && pc::headless::RowText(5) == kDeviceErrorLine ? 160 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 160);
  EXPECT_EQ(std::filesystem::file_size(Home("LPT1.PRN")), 4096u);
}

TEST_F(HostileTest, PrinterProgramTakesEachPrintoutOnItsInput) {
  const std::string log = Root("spooled.txt");
  struct Case {
    const char* what;
    std::string body;
    int closeResult;
    std::string spooled;
  };
  const Case cases[] = {
      {"spooler", "echo start >>" + log + "; exec cat >>" + log, 0, "start\njob 1\fstart\njob 2\f"},
      {"fails after reading", "cat >>" + log + "; exit 3", 160, "job 1\fjob 2\f"},
      {"killed", "kill -9 $$", 160, ""},
  };
  // Started by a parent that ignores SIGCHLD, the program still sees its
  // printer program's status.
  signal(SIGCHLD, SIG_IGN);
  for (const auto& c : cases) {
    std::filesystem::remove(log);
    WriteFile(log, "");
    Script(Root("lp"), c.body);
    PrinterIs(Root("lp"));
    std::vector<int> results;
    Run([&] {
      for (const char* job : {"job 1\f", "job 2\f"}) {
        const int write = pc::PrinterWrite(job);
        const int close = pc::PrinterClose();
        results.push_back(write ? write : close);
      }
    }, In());
    EXPECT_EQ(results, (std::vector<int>{c.closeResult, c.closeResult})) << c.what;
    EXPECT_EQ(ReadFile(log), c.spooled) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Home("LPT1.PRN"))) << c.what;
  }

  // A capture file that merely has its execute bits set stays a file.
  WriteFile(Root("capture.prn"), "old\f");
  chmod(Root("capture.prn").c_str(), 0755);
  PrinterIs(Root("capture.prn"));
  EXPECT_EQ(Run([] {
              pc::Check(pc::PrinterWrite("new\f"));
              pc::Check(pc::PrinterClose());
            }, In()),
            0);
  EXPECT_EQ(ReadFile(Root("capture.prn")), "old\fnew\f");
}

TEST_F(HostileTest, PrinterProgramThatStallsStillAnswersABreak) {
  Script(Root("lp"), "exec sleep 30");
  PrinterIs(Root("lp"));
  pc::headless::OnPrinterWait([] { pc::headless::SendBreak(); });
  const std::string page(1 << 20, 'x');
  EXPECT_EQ(Run([&] {
              pc::Check(pc::PrinterWrite(page));
              pc::Check(pc::PrinterClose());
            }, In()),
            pc::kUserBreak);
  EXPECT_GE(pc::headless::Recorded().printerWaits, 1);
}

// A printer program that takes the whole printout and then never ends: a
// break while it is waited for ends the program without a second break, and
// the program is not left running.
TEST_F(HostileTest, PrinterProgramThatNeverEndsIsStoppedAfterABreak) {
  const std::string pidFile = Root("lp.pid");
  Script(Root("lp"), "cat >/dev/null; echo $$ >" + pidFile + ".new && mv " + pidFile + ".new " + pidFile +
                         "; exec sleep 30");
  PrinterIs(Root("lp"));
  int breaks = 0;
  pc::headless::OnPrinterWait([&] {
    if (std::filesystem::exists(pidFile) && breaks++ == 0) pc::headless::SendBreak();
  });
  EXPECT_EQ(Run([&] {
              pc::Check(pc::PrinterWrite("job 1\f"));
              pc::Check(pc::PrinterClose());
            }, In()),
            pc::kUserBreak);
  EXPECT_EQ(breaks, 1);
  const pid_t lp = std::stoi(ReadFile(pidFile));
  EXPECT_NE(kill(lp, 0), 0) << "the printer program is still running";
}

// A printer program has no terminal to write on: it starts in a session of
// its own (no /dev/tty) and with no descriptor but its input and output.
TEST_F(HostileTest, PrinterProgramRunsWithoutTheTerminal) {
  const int inherited = open(Root("leaked").c_str(), O_CREAT | O_WRONLY, 0600);  // no O_CLOEXEC
  ASSERT_GE(inherited, 0);
  const std::string log = Root("session.txt");
  Script(Root("lp"), "cat >/dev/null; read -r stat </proc/$$/stat; set -- $stat; echo \"$1 $6 $7\" >" + log +
                         "; [ -e /proc/$$/fd/" + std::to_string(inherited) + " ] && echo inherited >>" + log +
                         "; exit 0");
  PrinterIs(Root("lp"));
  EXPECT_EQ(Run([] {
              pc::Check(pc::PrinterWrite("job 1\f"));
              pc::Check(pc::PrinterClose());
            }, In()),
            0);
  close(inherited);
  std::istringstream seen(ReadFile(log));
  std::string pid, session, terminal, more;
  seen >> pid >> session >> terminal >> more;
  EXPECT_EQ(session, pid) << "not a session of its own";
  EXPECT_EQ(terminal, "0") << "the printer program has a controlling terminal";
  EXPECT_EQ(more, "") << "a descriptor of the program came along";
}

// Several programs print to one entry: each printout holds it locked from
// its first byte to its end, and one that finds it locked waits with its
// notice on the screen, as for a busy printer, breakable as a stalled one.
TEST_F(HostileTest, APrintoutWaitsForTheEntryAnotherPrintoutHolds) {
  WriteFile(Home("KELVUE/DOC.TXT"), Lines(3));
  ASSERT_EQ(mkfifo(Root("printer").c_str(), 0600), 0);
  enum Ending { kReleased, kBreak, kCtrlCTyped };
  struct Case {
    const char* what;
    std::string entry;
    Ending ending;
  };
  const Case cases[] = {
      {"file, released", Root("shared.prn"), kReleased},
      {"file, SIGTERM while waiting", Root("shared.prn"), kBreak},
      {"file, Ctrl-C while waiting", Root("shared.prn"), kCtrlCTyped},
      {"FIFO, released", Root("printer"), kReleased},
  };
  constexpr int kWaitsBeforeTheEnding = 3;
  const std::string other = "the other program's printout\f";
  for (const Case& c : cases) {
    std::filesystem::remove(Root("shared.prn"));
    WriteFile(Root("shared.prn"), "");
    PrinterIs(c.entry);
    // The other program: for the FIFO also the reader.
    const int held = open(c.entry.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0) << c.what;
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0) << c.what;
    pc::headless::QueueKeys({keys::CharKey('Y')});
    int waits = 0;
    std::vector<std::string> rowsWhileWaiting;
    pc::headless::OnPrinterWait([&] {
      if (rowsWhileWaiting.empty()) rowsWhileWaiting = {pc::headless::RowText(12), pc::headless::RowText(14)};
      if (++waits != kWaitsBeforeTheEnding) return;
      if (c.ending == kBreak) pc::headless::SendBreak();
      if (c.ending == kCtrlCTyped) pc::headless::QueueKeys({kCtrlC});
      if (c.ending != kReleased) pc::headless::QueueKeys({keys::kSpace});  // for the fatal-error screen
      if (c.ending == kReleased) {
        ASSERT_EQ(write(held, other.data(), other.size()), static_cast<ssize_t>(other.size()));
        flock(held, LOCK_UN);
      }
    });
    const int code = Run([] {
      InitScreen();
      PrintTextFile("DOC.TXT");
    }, In("KELVUE"));
    std::string printed;
    char buf[4096];
    ssize_t n;
    if (c.entry == Root("printer")) {
      while ((n = read(held, buf, sizeof buf)) > 0) printed.append(buf, static_cast<size_t>(n));
    } else {
      printed = ReadFile(c.entry);
    }
    close(held);
    EXPECT_EQ(rowsWhileWaiting, (std::vector<std::string>{"If you wish to stop the print before it is finished just switch off",
                                                          "will be done."}))
        << c.what;
    if (c.ending == kReleased) {
      EXPECT_EQ(code, 0) << c.what;
      EXPECT_GE(waits, kWaitsBeforeTheEnding) << c.what;
      // Whole, after the other printout.
      EXPECT_EQ(printed.substr(0, other.size()), other) << c.what;
      EXPECT_NE(printed.find("line 3 of the document", other.size()), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(code, pc::kUserBreak) << c.what;
      EXPECT_EQ(waits, kWaitsBeforeTheEnding) << c.what;
      EXPECT_EQ(pc::headless::RowText(5), kBreakLine) << c.what;
      EXPECT_EQ(printed, "") << c.what;
    }
  }

  // A printout holds its entry from the first bytes written to its end.
  PrinterIs(Root("shared.prn"));
  const auto heldElsewhere = [&] {
    const int fd = open(Root("shared.prn").c_str(), O_RDONLY);
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
  };
  std::vector<bool> locked;
  EXPECT_EQ(Run([&] {
              pc::Check(pc::PrinterWrite(std::string(100000, 'x')));  // more than the printer's buffer
              locked.push_back(heldElsewhere());
              pc::Check(pc::PrinterClose());
              locked.push_back(heldElsewhere());
            }, In()),
            0);
  EXPECT_EQ(locked, (std::vector<bool>{true, false}));
}

// --- Long work shows its screen ---------------------------------------------------------

// A break from outside or Ctrl-C typed while a long document is measured
// ends the program there, within a few looks at the screen, not once the
// whole file has been read: also in a file that is one line of many MB.
TEST_F(HostileTest, BreakWhileALongDocumentIsMeasuredEndsItAtOnce) {
  struct Case {
    const char* what;
    std::string text;
    bool typed;
  };
  const Case cases[] = {
      {"many lines, break from outside", Lines(300000), false},
      {"many lines, Ctrl-C typed", Lines(300000), true},
      {"one long line", std::string(16 << 20, 'x'), false},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    WriteFile(Home("KELVUE/DOC.TXT"), c.text);
    auto setup = In("KELVUE");
    setup.operationMs = 10;
    int presentsAtBreak = -1;
    pc::headless::OnPresent([&] {
      if (presentsAtBreak >= 0 ||
          pc::headless::RowText(3) != "Hold on a second while file contents are determined ...")
        return;
      presentsAtBreak = pc::headless::Recorded().presents;
      if (c.typed) pc::detail::PushKey(kCtrlC);
      else pc::headless::SendBreak();
    });
    EXPECT_EQ(Run([] { PrintTextFile("DOC.TXT"); }, setup), pc::kUserBreak) << c.what;
    ASSERT_GE(presentsAtBreak, 0) << c.what;
    EXPECT_LE(pc::headless::Recorded().presents - presentsAtBreak, 3) << c.what;
    EXPECT_EQ(pc::headless::Recorded().waits, 0) << c.what;
  }
}

TEST_F(HostileTest, LongWorkShowsItsScreenWithoutWaiting) {
  WriteFile(Home("KELVUE/DOC.TXT"), Lines(60000));  // about 2 MB
  pc::headless::QueueEachKey({keys::CharKey('Y')});
  auto setup = In("KELVUE");
  setup.operationMs = 10;
  const auto documentSize = std::filesystem::file_size(Home("KELVUE/DOC.TXT"));
  bool measuringShown = false, printingShown = false;
  pc::headless::OnPresent([&] {
    // The notice while the file is measured, before its estimate is known.
    if (pc::headless::RowText(3) == "Hold on a second while file contents are determined ..." &&
        pc::headless::RowText(5).empty())
      measuringShown = true;
    // The notice while the printout is under way.
    std::error_code ec;
    const auto printed = std::filesystem::file_size(Home("LPT1.PRN"), ec);
    if (pc::headless::RowText(12).rfind("If you wish to stop the print", 0) == 0 && !ec && printed < documentSize)
      printingShown = true;
  });
  EXPECT_EQ(Run([] { PrintTextFile("DOC.TXT"); }, setup), 0);
  EXPECT_TRUE(measuringShown);
  EXPECT_TRUE(printingShown);
  EXPECT_EQ(pc::headless::Recorded().waits, 1);  // the Y/N question only
}
