// DOS files against what a hostile user hands the PC: files that are not
// files, links that lead off the drive, files over 4 GiB and read errors.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/fileprint.h"
#include "console/keyboard.h"
#include "console/pager.h"
#include "console/screen.h"
#include "install/install.h"
#include "local_time.h"
#include "program_test.h"
#include "show/docbrowser.h"

namespace keys = pc::keys;

// Sets up hostile entries on the host, runs pc calls or whole screens against them inside Run, and
// then judges from the host side what was returned, shown or changed. Run gives back the program's
// exit code, so a pc::Check that fails inside it shows up as a result other than 0. The open tests
// expect a refusal by code, the link tests compare a snapshot of the target taken before and
// after, and the last two follow 64-bit offsets and a failing read through the file calls.
class HostileTest : public ProgramTest {
 protected:
  // A unix socket bound at `path` (closed again; the entry stays).
  static void Socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts zeroed and the last byte is left out of the copy, so the path ends in a NUL.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // ASSERT_EQ returns from the function it stands in, which is why this helper returns void; a
    // failure is recorded, but the calling test goes on.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
};

// --- Files that are not files ------------------------------------------------------

TEST_F(HostileTest, FifoDeviceAndSocketAreRefusedAtOnceAsADirectoryIs) {
  ASSERT_EQ(mkfifo(Home("FIFO.TXT").c_str(), 0600), 0);
  // /dev/zero never reaches an end, so code that read it as a file would not come back.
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
         // The mode is set apart from the file and takes effect at Reset, so it is put back at
         // once; otherwise later opens would be read-only too.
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
  // Six names by six ways to open make 36 runs. fifo.txt reaches the same FIFO through the search
  // that ignores case, and Z:\DEV\TTY reaches a device through the drive that stands for the
  // host's root.
  for (const char* name : {"FIFO.TXT", "fifo.txt", "ZERO.TXT", "SOCK.TXT", "DIR.TXT", "Z:\\DEV\\TTY"}) {
    for (const auto& o : opens) {
      // No DOS code is -1, so a run that ends before the open fails the check. A plain blocking
      // open of a FIFO for reading waits for a writer, so a lost type check may show as a hang
      // instead of a wrong code.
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
  // A Rewrite that removed the entry and made a new file would have left a regular file under this
  // name.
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
    // Row 2 is matched first, so row 1 gives a file name only while the message is on the screen.
    if (pc::headless::RowText(2) == " is missing. PRESS ANY KEY TO RETURN") missing.push_back(pc::headless::RowText(1));
  });
  EXPECT_EQ(Run([] {
              SetColourScheme(5, 15, 11);
              DocumentationBrowser();
            }, In("KELVUE")),
            0);
  EXPECT_EQ(missing, (std::vector<std::string>{" File ORDERFRM.TXT", " File QUICKSTR.TXT"}));
  // The print request for QUICKSTR must be turned down before a byte goes to the printer file.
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
    // A static needs no capture, so the lambda given to Run can stay without one. It is assigned
    // on a line of its own because a static's initialiser runs only once, not on every turn of the
    // loop.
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
  // The change time moves with the mode, the owner and the extended attributes as well as with the
  // bytes, and utimensat cannot set it back, so it betrays even a change that was undone. The
  // access time is left out, as mere reading may move it.
  struct timespec modified {}, changed {};
  std::map<std::string, std::string> attributes;  // extended attributes
  bool exists = false;
};

// stat follows links, so the state is that of the file a link leads to. A file that is not there
// gives the default state with exists false.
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
  // The names come back to back, each ended by a NUL. A failure gives -1, so the loop makes no
  // turn and the map stays empty.
  const ssize_t n = listxattr(path.c_str(), names, sizeof names);
  // Steps over a name and its NUL: "user.DOSATTRIB" has 14 characters, so the next name starts at
  // 15.
  for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(names + i)) + 1) {
    char value[256];
    const ssize_t len = getxattr(path.c_str(), names + i, value, sizeof value);
    // A value that cannot be read is noted as "?", so the attribute's name still counts in the
    // comparison.
    s.attributes[names + i] = len >= 0 ? std::string(value, static_cast<size_t>(len)) : "?";
  }
  return s;
}

// Nanoseconds count too: a change within the same second would otherwise pass unseen.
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
  // Makes the target anew for each case. The order matters: writing would reset the 1990 date, so
  // the date comes after it, and the mode comes last because a read-only file would refuse an
  // ordinary user the write and the attribute.
  auto makeTarget = [&](mode_t mode) {
    std::filesystem::remove(target);
    WriteFile(target, "the user's own notes\r\n");
    setxattr(target.c_str(), "user.DOSATTRIB", "0x21", 4, 0);  // where the file system keeps them
    // With a date this old, any write to the target moves the modification time visibly to the
    // present.
    const time_t when = LocalTime(1990, 3, 14, 9, 5);
    const struct timespec old[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, target.c_str(), old, 0);
    chmod(target.c_str(), mode);
  };
  // A constexpr pointer can be used in the lambdas below that capture nothing.
  constexpr const char* kName = "README30.TXT";
  // Opens the file under the given mode, puts the mode back whatever came of it, and closes only
  // what was opened. The result is that of the open.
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
    // Some operations capture openWith, so a plain function pointer would not do here.
    std::function<int()> operation;
    int code;
    bool linkRemoved;
  };
  // The code is what the program is told, linkRemoved what becomes of the link. Attribute and time
  // changes report success although the target stays as it was; opening for writing is refused
  // with access denied; deleting and replacing act on the link itself.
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
         // Close runs whether or not the open worked, and its result is dropped so that err keeps
         // the first failure.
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
         // There is no code to look at here; that the link is gone shows that the deletion took
         // place.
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
  // A read-only target might be protected by its host mode alone. The writable one, 0644, shows
  // that the refusal comes from its place outside the drive.
  for (const mode_t mode : {0444, 0644}) {
    for (const Case& c : cases) {
      makeTarget(mode);
      const FileState before = StateOf(target);
      // The mask drops the file type bits: 0100444 becomes 0444. This makes sure the mode took
      // before it is relied on.
      ASSERT_EQ(before.mode & 07777, mode);
      // remove takes the link, not its target. The ReplaceFile case leaves a regular file here,
      // and symlink fails on a name that is taken.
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
    // A create that followed the link would have made this file, even if an error was returned
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
  }
}

// --- Big files and read errors --------------------------------------------------------

TEST_F(HostileTest, SparseFileOverFourGigabytesHasItsSizeSeeksAndReads) {
  // 5368709132 bytes, or 1342177283 records of 4: the byte offsets do not fit in 32 bits.
  constexpr int64_t kSize = (5LL << 30) + 12;  // 5 GiB and three records of 4
  {
    const int fd = open(Home("BIG.DAT").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate leaves a hole of 5 GiB that takes next to no disk space, and pwrite puts the only
    // real data, the last 12 bytes, behind it.
    if (ftruncate(fd, kSize - 12) != 0 || pwrite(fd, "ABCDEFGHIJKL", 12, kSize - 12) != 12) {
      // GTEST_SKIP leaves the test at once, so the descriptor is closed first.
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
              // Two records before the end is byte 5368709124, 4 bytes into the letters, so the
              // read starts at E and takes 8 bytes. The ninth byte of got stays 0 and ends the
              // string.
              pc::Check(pc::Seek(f, records - 2));
              pc::Check(pc::BlockRead(f, got, 2, &done));
              pc::Check(pc::FilePos(f, &posAfter));
              // The position is now at the end. With no count to put a short read in, BlockRead
              // returns it as an error.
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
              // Eof has to read ahead to answer. When that read fails it says false, so that the
              // loop is entered and ReadLineFrom can hand over the error; after that it must say
              // true, or the loop would not end.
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
