// The printer: each printout reaches the lpt1 entry as it is then (a file,
// a device, a FIFO, a program), whole and locked; a printer that stalls,
// fails or fills the disk ends the printout, and a break always answers.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/fileprint.h"
#include "console/keyboard.h"
#include "pc/pc.h"
#include "program_test.h"

namespace keys = pc::keys;

namespace {

constexpr const char* kDeviceErrorLine = " ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?";
constexpr const char* kBreakLine = " ERROR CODE 255 = CTRL-BREAK WAS PRESSED";

}  // namespace

class PrinterTest : public ProgramTest {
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
};

TEST_F(PrinterTest, PrinterAppendsToLpt1AndReportsDeviceErrors) {
  int ok = -1;
  Run([&] {
    pc::Check(pc::PrinterWrite("page 1\r\n\f"));
    ok = pc::PrinterFlush();
  }, In());
  EXPECT_EQ(ok, 0);
  Run([] { pc::Check(pc::PrinterWrite("page 2")); }, In());
  EXPECT_EQ(ReadFile(Home("LPT1.PRN")), "page 1\r\n\fpage 2");

  mkdir(Home(".dosdevices").c_str(), 0755);
  ASSERT_EQ(mkfifo(Root("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(Root("fifo").c_str(), Home(".dosdevices/lpt1").c_str()), 0);
  int offLine = 0;
  Run([&] { offLine = pc::PrinterWrite("x"); }, In());
  EXPECT_EQ(offLine, pc::kDeviceWriteFault);  // nobody reads the pipe

  unlink(Home(".dosdevices/lpt1").c_str());
  ASSERT_EQ(symlink("/dev/full", Home(".dosdevices/lpt1").c_str()), 0);
  EXPECT_EQ(Run([] {
              pc::Check(pc::PrinterWrite("paper out"));
              pc::Check(pc::PrinterFlush());
            }, In()),
            160);
}

TEST_F(PrinterTest, EachPrintoutReachesTheLpt1EntryAsItIsThen) {
  mkdir(Home(".dosdevices").c_str(), 0755);
  ASSERT_EQ(symlink(Root("first.prn").c_str(), Home(".dosdevices/lpt1").c_str()), 0);
  const std::string script = Root("printer.sh");
  WriteFile(script, "#!/bin/sh\ncat > " + Root("piped.prn") + "\n");
  chmod(script.c_str(), 0755);
  int status[3] = {-1, -1, -1};
  bool relinked = true;
  const auto pointAt = [&](const std::string& target) {
    unlink(Home(".dosdevices/lpt1").c_str());
    relinked = relinked && symlink(target.c_str(), Home(".dosdevices/lpt1").c_str()) == 0;
  };
  Run([&] {
    pc::Check(pc::PrinterWrite("one"));
    status[0] = pc::PrinterClose();
    pointAt(Root("second.prn"));
    pc::Check(pc::PrinterWrite("two"));
    status[1] = pc::PrinterClose();
    pointAt(script);
    pc::Check(pc::PrinterWrite("three"));
    status[2] = pc::PrinterClose();
  }, In());
  ASSERT_TRUE(relinked);
  EXPECT_EQ(status[0], 0);
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(status[2], 0);
  EXPECT_EQ(ReadFile(Root("first.prn")), "one");
  EXPECT_EQ(ReadFile(Root("second.prn")), "two");
  EXPECT_EQ(ReadFile(Root("piped.prn")), "three");
}

TEST_F(PrinterTest, EachPrintoutReachesTheEntryAsItIsThen) {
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

TEST_F(PrinterTest, FifoReaderSeesTheEndOfEachPrintout) {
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

TEST_F(PrinterTest, StalledPrinterAnswersBreaksWith255) {
  ASSERT_EQ(mkfifo(Root("printer").c_str(), 0600), 0);
  PrinterIs(Root("printer"));
  WriteFile(Home("KELVUE/DOC.TXT"), DocumentLines(20000));  // far more than a pipe holds
  struct Case {
    const char* what;
    bool sendBreak;  // else Ctrl-C is typed while the printer waits
  };
  for (const Case c : {Case{"SIGTERM", true}, Case{"Ctrl-C", false}}) {
    // The printer is on line but takes nothing.
    const int reader = open(Root("printer").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    pc::headless::QueueKeys({keys::CharKey('Y')});
    if (!c.sendBreak) pc::headless::QueueKeys({keys::CtrlKey('C')});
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

TEST_F(PrinterTest, FileSizeLimitEndsThePrintoutWith160AndNeverKills) {
  WriteFile(Home("KELVUE/DOC.TXT"), DocumentLines(2000));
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

TEST_F(PrinterTest, PrinterProgramTakesEachPrintoutOnItsInput) {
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

TEST_F(PrinterTest, PrinterProgramThatStallsStillAnswersABreak) {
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
// neither the program nor anything it started is left running, whether it
// heeds SIGTERM or not.
TEST_F(PrinterTest, PrinterProgramThatNeverEndsIsStoppedAfterABreak) {
  struct Case {
    const char* what;
    const char* waits;  // shell text run once the printout is read; $! is the child to watch, or empty
  };
  const Case cases[] = {
      {"the program itself waits", "exec sleep 30"},
      {"a command it started waits", "sleep 30 & echo $! >CHILD; wait"},
      {"it and its command ignore SIGTERM", "trap '' TERM; sleep 30 & echo $! >CHILD; wait"},
  };
  // Gone, or a zombie that only its new parent has still to reap.
  const auto ended = [](pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string field, name, state;
      if (!(stat >> field >> name >> state) || state == "Z") return true;
      usleep(10000);
    }
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pidFile = Root("lp.pid"), childFile = Root("lp.child");
    unlink(pidFile.c_str());
    unlink(childFile.c_str());
    std::string waits = c.waits;
    if (const size_t at = waits.find("CHILD"); at != std::string::npos) waits.replace(at, 5, childFile);
    Script(Root("lp"), "cat >/dev/null; echo $$ >" + pidFile + ".new && mv " + pidFile + ".new " + pidFile +
                           "; " + waits);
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
    EXPECT_TRUE(ended(std::stoi(ReadFile(pidFile)))) << "the printer program is still running";
    if (std::filesystem::exists(childFile)) {
      EXPECT_TRUE(ended(std::stoi(ReadFile(childFile)))) << "a command the printer program started is still running";
    }
  }
}

// A printer program has no terminal to write on: it starts in a session of
// its own (no /dev/tty) and with no descriptor but its input and output.
TEST_F(PrinterTest, PrinterProgramRunsWithoutTheTerminal) {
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
TEST_F(PrinterTest, APrintoutWaitsForTheEntryAnotherPrintoutHolds) {
  WriteFile(Home("KELVUE/DOC.TXT"), DocumentLines(3));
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
      if (c.ending == kCtrlCTyped) pc::headless::QueueKeys({keys::CtrlKey('C')});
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
