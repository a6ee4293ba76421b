// The emulated PC: key decoding, drives and paths, files, error codes, the
// termination chain, the heap, child programs, the printer and the renderer.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>
#include <regex>

#include "harness.h"
#include "pc/keydecode.h"
#include "pc/pc.h"
#include "pc/render.h"
#include "pc/terminfo.h"

namespace keys = pc::keys;

// --- Key decoding -----------------------------------------------------------

struct KeyCase {
  const char* bytes;
  uint16_t key;
};

TEST(KeyDecode, RealTerminalSequencesBecomeBiosKeyWords) {
  const KeyCase cases[] = {
      {"a", 0x1E61},          {"A", 0x1E41},          {"1", 0x0231},          {" ", 0x3920},
      {"\r", keys::kEnter},   {"\t", keys::kTab},     {"\x7f", keys::kBackspace}, {"\x08", keys::kBackspace},
      {"\x03", 0x2E03},       {"\x13", 0x1F13},       {"\x1b[Z", keys::kShiftTab},
      {"\x1bOP", keys::F(1)}, {"\x1bOS", keys::F(4)}, {"\x1b[11~", keys::F(1)}, {"\x1b[14~", keys::F(4)},
      {"\x1b[[A", keys::F(1)}, {"\x1b[[E", keys::F(5)}, {"\x1b[15~", keys::F(5)}, {"\x1b[17~", keys::F(6)},
      {"\x1b[18~", keys::F(7)}, {"\x1b[19~", keys::F(8)}, {"\x1b[20~", keys::F(9)}, {"\x1b[21~", keys::F(10)},
      {"\x1b[H", keys::kHome}, {"\x1bOH", keys::kHome}, {"\x1b[1~", keys::kHome}, {"\x1b[7~", keys::kHome},
      {"\x1b[F", keys::kEnd},  {"\x1bOF", keys::kEnd},  {"\x1b[4~", keys::kEnd},  {"\x1b[8~", keys::kEnd},
      {"\x1b[A", keys::kUp},   {"\x1bOA", keys::kUp},   {"\x1b[B", keys::kDown}, {"\x1b[C", keys::kRight},
      {"\x1b[D", keys::kLeft}, {"\x1b[5~", keys::kPgUp}, {"\x1b[6~", keys::kPgDn}, {"\x1b[2~", keys::kIns},
      {"\x1b[3~", keys::kDel}, {"\x1b[1;5D", keys::kCtrlLeft}, {"\x1b[5D", keys::kCtrlLeft},
      {"\x1bO5D", keys::kCtrlLeft}, {"\x1b[1;5C", keys::kCtrlRight}, {"\x1b[1;2A", keys::kUp},
      {"\xc3\xa9", 0x0082},   {"\xe2\x96\x91", 0x00B0},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false);
    EXPECT_EQ(r.status, pc::DecodeStatus::kAccepted) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, std::strlen(c.bytes)) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.key, c.key) << "input " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecode, ALatin1TerminalSendsOneBytePerCharacter) {
  struct Case {
    const char* bytes;
    pc::DecodeStatus status;
    uint16_t key;
  };
  const Case cases[] = {
      {"\xe9", pc::DecodeStatus::kAccepted, 0x0082},  // e acute
      {"\xfc", pc::DecodeStatus::kAccepted, 0x0081},  // u umlaut
      {"\xbd", pc::DecodeStatus::kAccepted, 0x00AB},  // one half
      {"\x85", pc::DecodeStatus::kRejected, 0},       // a C1 control
      {"\xa4", pc::DecodeStatus::kRejected, 0},       // the currency sign: not on the PC
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false, pc::Charset::kLatin1);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, 1u) << testing::PrintToString(c.bytes);
    if (c.status == pc::DecodeStatus::kAccepted) {
      EXPECT_EQ(r.key, c.key) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(KeyDecode, AltKeysAreKeysOfTheirOwn) {
  const KeyCase cases[] = {
      {"\x1bq", 0x1000},       {"\x1b" "A", 0x1E00},    {"\x1b" "1", 0x7800},    {"\x1b" "0", 0x8100},
      {"\x1b=", 0x8300},       {"\x1b ", 0x3900},       {"\x1b\r", 0x1C00},      {"\x1b\x7f", 0x0E00},
      {"\x1b\t", 0xA500},      {"\x1b[1;3A", 0x9800},   {"\x1b\x1b[A", 0x9800},  {"\x1b[5;3~", 0x9900},
      {"\x1b\x1bOP", 0x6800},  {"\x1b[1;3P", 0x6800},   {"\x1b[3;3~", 0xA300},   {"\x1b\x1b[6~", 0xA100},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false);
    EXPECT_EQ(r.status, pc::DecodeStatus::kAccepted) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, std::strlen(c.bytes)) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.key, c.key) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.key & 0xFF, 0) << "an Alt key has no character: " << testing::PrintToString(c.bytes);
  }
}

// The terminal's suspend and quit keys, as `stty` names them, mean something
// only when typed: alone in what one read brings. Ctrl-C is never one.
TEST(KeyDecode, TheTerminalsSuspendAndQuitKeysOnlyWhenTyped) {
  using K = pc::SignalKey;
  const pc::SignalKeys usual{26, 28}, moved{20, -1}, none{};
  struct Case {
    std::string read;
    pc::SignalKeys keys;
    K key;
  };
  const Case cases[] = {
      {"\x1a", usual, K::kSuspend},
      {"\x1c", usual, K::kQuit},
      {"\x03", usual, K::kNone},
      {"\x1a", none, K::kNone},
      {std::string(1, '\0'), none, K::kNone},  // Ctrl-@ is no disabled character
      {"\x14", moved, K::kSuspend},  // stty susp ^T
      {"\x1a", moved, K::kNone},
      {"\x1c", moved, K::kNone},  // stty quit undef
      // Within a paste, or with keys typed while the program was busy.
      {"abc\x1a", usual, K::kNone},
      {"\x1a\x1a", usual, K::kNone},
      {"\x1c\r", usual, K::kNone},
      {"\x1b\x1a", usual, K::kNone},  // Alt-Ctrl-Z
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::SignalKeyOf(c.read, c.keys), c.key) << "read " << testing::PrintToString(c.read);
  EXPECT_TRUE(pc::IsSignalCharacter(26, usual));
  EXPECT_TRUE(pc::IsSignalCharacter(28, usual));
  EXPECT_FALSE(pc::IsSignalCharacter(3, usual));
  EXPECT_FALSE(pc::IsSignalCharacter(26, moved));
  EXPECT_FALSE(pc::IsSignalCharacter(0, none));
}

// Bytes that are not all one key: what the first decision takes, and how long
// it is. `ended`: no more bytes are coming soon.
struct DecodeCase {
  std::string bytes;
  bool ended;
  pc::DecodeStatus status;
  size_t length;
  uint16_t key;
};

TEST(KeyDecode, UnaskedStringsMouseReportsAndCutSequences) {
  using S = pc::DecodeStatus;
  const std::string endless(10000, 'x');
  const DecodeCase cases[] = {
      // Esc is felt alone only when nothing follows.
      {"\x1b", false, S::kNeedMore, 0, 0},
      {"\x1b", true, S::kAccepted, 1, keys::kEsc},
      {"\x1b\x1b", true, S::kAccepted, 1, keys::kEsc},
      {"\x1b\x1bq", false, S::kAccepted, 1, keys::kEsc},
      {"\x1b[1;5", false, S::kNeedMore, 0, 0},
      // ESC and an introducer alone at the pause: that Alt key.
      {"\x1b[", true, S::kAccepted, 2, 0x1A00},
      {"\x1bO", true, S::kAccepted, 2, 0x1800},
      {"\x1b]", true, S::kAccepted, 2, 0x1B00},
      // A sequence cut off by a pause is dropped, never typed.
      {"\x1b[1;5", true, S::kRejected, 5, 0},
      {"\x1b[200~", false, S::kRejected, 6, 0},
      {"\x1b[I", false, S::kRejected, 3, 0},
      // Strings the terminal sends: OSC, DCS, APC, PM, SOS, ended by BEL or ST.
      {"\x1b]11;rgb:0000/0000/0000\a", false, S::kRejected, 24, 0},
      {"\x1b]0;title\x1b\\", false, S::kRejected, 11, 0},
      {"\x1bP1$r0m\x1b\\", false, S::kRejected, 9, 0},
      {"\x1b_Gi=1;OK\x1b\\", false, S::kRejected, 11, 0},
      {"\x1b^private\x1b\\", false, S::kRejected, 11, 0},
      {"\x1bXsos\x1b\\", false, S::kRejected, 7, 0},
      {"\x1b]0;ti", false, S::kNeedMore, 0, 0},
      {"\x1b]0;ti\x1b", false, S::kNeedMore, 0, 0},
      {"\x1b]0;never ended", true, S::kRejected, 15, 0},
      {"\x1b]0;t\x1bq", false, S::kRejected, 5, 0},  // another ESC cancels it
      {"\x1b]0;t" + endless, false, S::kRejected, 4096, 0},
      // Mouse reports, old style (three bytes, UTF-8 positions) and SGR.
      {"\x1b[M !!", false, S::kRejected, 6, 0},
      {"\x1b[M`AB", false, S::kRejected, 6, 0},
      {"\x1b[M \xc4\x80!", false, S::kRejected, 7, 0},
      {"\x1b[M !", false, S::kNeedMore, 0, 0},
      {"\x1b[<0;12;5M", false, S::kRejected, 10, 0},
      {"\x1b[<64;120;40m", false, S::kRejected, 13, 0},
      // Numbers are capped: no parameter wraps round to a key.
      {"\x1b[4294967297~", false, S::kRejected, 13, 0},
      {"\x1b[" + std::string(1000, '1'), false, S::kRejected, 128, 0},
      {"\x1bO" + std::string(1000, '5'), false, S::kRejected, 128, 0},
      // A control inside a sequence ends it and is a key of its own.
      {"\x1b[1\x03", false, S::kRejected, 3, 0},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, c.ended);
    const std::string shown = testing::PrintToString(c.bytes.substr(0, 40)) + (c.ended ? " (ended)" : "");
    EXPECT_EQ(r.status, c.status) << "input " << shown;
    if (c.status == S::kNeedMore) continue;
    EXPECT_EQ(r.length, c.length) << "input " << shown;
    if (c.status == S::kAccepted) {
      EXPECT_EQ(r.key, c.key) << "input " << shown;
    }
  }
}

class PcTest : public HomeTest {};

TEST_F(PcTest, KeysArriveInBatchesAndTypeAheadCanBeFlushed) {
  pc::headless::QueueInput("\x1b[Ax");
  pc::headless::QueueKeys({keys::kEnter});
  std::vector<uint16_t> got;
  EXPECT_EQ(Run([&] {
              got.push_back(pc::ReadKey());  // Up; 'x' stays typed ahead
              pc::FlushKeys();
              got.push_back(pc::ReadKey());
              pc::ReadKey();  // no more input: ends as a break
            }),
            255);
  EXPECT_EQ(got, (std::vector<uint16_t>{keys::kUp, keys::kEnter}));
}

// A paste that overflows the 15-key buffer goes whole, with the keys typed
// before it: the program answers the next key at once.
TEST_F(PcTest, APasteBeyondTheTypeAheadBufferIsDroppedWithOneBeep) {
  pc::headless::QueueInput(std::string(500, 'x'));
  pc::headless::QueueKeys({keys::kEsc});
  int taken = 0;
  EXPECT_EQ(Run([&] {
              while (pc::ReadKey() != keys::kEsc) {
                ++taken;
                pc::Delay(500);  // each one rejected with the pager's half-second tone
              }
            }),
            0);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(pc::headless::Recorded().bells, 1);
  EXPECT_EQ(pc::headless::Recorded().clockMs, 0);
}

// --- Drives, paths and files -------------------------------------------------

TEST_F(PcTest, DriveMapCurrentDirectoryAndCaseInsensitiveNames) {
  WriteFile(Root("ddrive/Reports/Jan.TXT"), "jan");
  mkdir(Home(".dosdevices").c_str(), 0755);
  ASSERT_EQ(symlink(Root("ddrive").c_str(), Home(".dosdevices/d:").c_str()), 0);
  std::string cwd, dDir, afterUp, found;
  int missingDrive = 0, missingPath = 0, missingFile = 0, dirAsFile = 0;
  char drive = 0;
  EXPECT_EQ(Run(
                [&] {
                  pc::GetDir(0, &cwd);
                  pc::Check(pc::ChangeDir("d:\\REPORTS"));
                  drive = pc::CurrentDrive();
                  pc::GetDir('D', &dDir);
                  pc::Check(pc::ChangeDir("..\\..\\..\\reports"));  // never above the root
                  pc::GetDir(0, &afterUp);
                  pc::File f;
                  pc::Assign(f, "jan.txt");
                  pc::Check(pc::ResetText(f));
                  pc::Check(pc::ReadLineFrom(f, &found, 255));
                  pc::Check(pc::Close(f));
                  missingDrive = pc::ChangeDir("Q:\\");
                  pc::Assign(f, "C:\\NOWHERE\\X.TXT");
                  missingPath = pc::Reset(f, 1);
                  pc::Assign(f, "C:\\KELVUE\\X.TXT");
                  missingFile = pc::Reset(f, 1);
                  pc::Assign(f, "C:\\KELVUE");
                  dirAsFile = pc::Reset(f, 1);
                },
                In("KELVUE")),
            0);
  EXPECT_EQ(cwd, "C:\\KELVUE");
  EXPECT_EQ(drive, 'D');
  EXPECT_EQ(dDir, "D:\\Reports");
  EXPECT_EQ(afterUp, "D:\\Reports");
  EXPECT_EQ(found, "jan");
  EXPECT_EQ(missingDrive, pc::kInvalidDrive);
  EXPECT_EQ(missingPath, pc::kPathNotFound);
  EXPECT_EQ(missingFile, pc::kFileNotFound);
  EXPECT_EQ(dirAsFile, pc::kAccessDenied);
}

TEST_F(PcTest, DefaultDrivesAreHomeAndRoot) {
  std::string zDir, host;
  int64_t freeOnQ = 0;
  Run([&] {
    pc::Check(pc::ChangeDir("Z:\\TMP"));
    pc::GetDir(0, &zDir);
    pc::Check(pc::HostPath("C:\\NEW.TXT", &host));
    freeOnQ = pc::DiskFree('Q');
  }, In());
  EXPECT_EQ(zDir, "Z:\\tmp");
  EXPECT_EQ(host, Home("NEW.TXT"));  // a new file keeps the spelling it is given
  EXPECT_EQ(freeOnQ, -1);
}

TEST_F(PcTest, TextLinesEndAtCrAndTheTextAtCtrlZ) {
  struct Case {
    const char* bytes;
    size_t size;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"one\r\ntwo\r\n", 10, {"one", "two"}},
      {"bare\nlf\r\nlast", 13, {"bare\nlf", "last"}},
      {"a\rb\r\n", 5, {"a", "b"}},
      {"kept\r\n\x1a" "after\r\n", 14, {"kept"}},
      {"", 0, {}},
      {"\r\n", 2, {""}},
  };
  for (const auto& c : cases) {
    WriteFile(Home("T.TXT"), std::string(c.bytes, c.size));
    std::vector<std::string> lines;
    Run([&] {
      pc::File f;
      pc::Assign(f, "T.TXT");
      pc::Check(pc::ResetText(f, 4));  // a tiny buffer: lines cross refills
      while (!pc::Eof(f)) {
        std::string line;
        pc::Check(pc::ReadLineFrom(f, &line, 255));
        lines.push_back(line);
      }
      pc::Check(pc::Close(f));
    }, In());
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(std::string(c.bytes, c.size));
  }
  WriteFile(Home("T.TXT"), longLine + "\r\nnext\r\n");
  std::vector<std::string> lines;
  Run([&] {
    pc::File f;
    pc::Assign(f, "T.TXT");
    pc::Check(pc::ResetText(f));
    while (!pc::Eof(f)) {
      std::string line;
      pc::Check(pc::ReadLineFrom(f, &line, 255));
      lines.push_back(line);
    }
  }, In());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], longLine.substr(0, 255));
  EXPECT_EQ(lines[1], "next");
}

TEST_F(PcTest, FailuresCarryTheirDosCodes) {
  WriteFile(Home("RO.DAT"), "abc");
  WriteFile(Home("RW.DAT"), "abcdef");
  std::map<std::string, int> codes;
  Run([&] {
    pc::Check(pc::SetAttributes("RO.DAT", pc::kAttrReadOnly));
    pc::File f;
    pc::Assign(f, "RO.DAT");
    codes["rewrite read-only"] = pc::Rewrite(f, 1);
    codes["open read-only for writing"] = pc::Reset(f, 1);
    pc::SetFileMode(pc::kReadOnly);
    codes["open read-only for reading"] = pc::Reset(f, 1);
    pc::Check(pc::Close(f));
    pc::SetFileMode(pc::kReadWrite);
    codes["erase read-only"] = pc::Erase("RO.DAT");
    codes["erase missing"] = pc::Erase("NONE.DAT");
    codes["close unopened"] = pc::Close(f);
    pc::Assign(f, "RW.DAT");
    pc::Check(pc::Reset(f, 4));
    char buf[8];
    codes["read past the end"] = pc::BlockRead(f, buf, 2, nullptr);
    pc::Check(pc::Close(f));
    pc::Assign(f, "RW.DAT");
    pc::Check(pc::ResetText(f));
    codes["write to input"] = pc::WriteTo(f, "x");
    pc::Check(pc::Close(f));
    pc::Assign(f, "FULL.DAT");
    pc::Check(pc::Rewrite(f, 1));
    // A disk that holds two more bytes: the file-size limit stands in for it.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &small);
    codes["disk full"] = pc::BlockWrite(f, "xyz", 3, nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    pc::Check(pc::Close(f));
    pc::Assign(f, "Z:\\DEV\\FULL");
    codes["device as a file"] = pc::Rewrite(f, 1);
    codes["make existing dir"] = pc::MakeDir("C:\\");
  }, In());
  const std::map<std::string, int> expected = {
      {"rewrite read-only", 5}, {"open read-only for writing", 5}, {"open read-only for reading", 0},
      {"erase read-only", 5},   {"erase missing", 2},              {"close unopened", 103},
      {"read past the end", 100}, {"write to input", 105},          {"disk full", 101},
      {"device as a file", 5},    {"make existing dir", 5},
  };
  EXPECT_EQ(codes, expected);
}

TEST_F(PcTest, DirectoryWithoutWriteBitsRefusesNewFilesForEveryUser) {
  std::filesystem::create_directories(Home("LOCKED"));
  chmod(Home("LOCKED").c_str(), 0555);
  int code = 0;
  Run([&] {
    pc::File f;
    pc::Assign(f, "C:\\LOCKED\\NEW.DAT");
    code = pc::Rewrite(f, 1);
  }, In());
  EXPECT_EQ(code, pc::kAccessDenied);
}

// DOS "create new file": a name that holds anything is refused with 80 and
// what is there is never opened; a free name is created, empty, and takes
// records as Rewrite's file does.
TEST_F(PcTest, CreateNewMakesOnlyAFileThatWasNotThere) {
  struct Case {
    const char* what;
    std::function<void()> put;  // what stands at C:\NEW\ before
    const char* name;
    int code;
  };
  const std::string dir = Home("NEW");
  const Case cases[] = {
      {"a free name", [] {}, "FRESH.DAT", pc::kOk},
      {"a file of that name", [&] { WriteFile(dir + "/MINE.DAT", "mine"); }, "MINE.DAT", pc::kFileExists},
      {"a file of that name in other case", [&] { WriteFile(dir + "/mine.dat", "mine"); }, "MINE.DAT",
       pc::kFileExists},
      {"a read-only file", [&] {
         WriteFile(dir + "/MINE.DAT", "mine");
         chmod((dir + "/MINE.DAT").c_str(), 0444);
       }, "MINE.DAT", pc::kFileExists},
      {"a link that leads nowhere", [&] { symlink((dir + "/GONE.DAT").c_str(), (dir + "/LINK.DAT").c_str()); },
       "LINK.DAT", pc::kFileExists},
      {"a folder", [&] { std::filesystem::create_directories(dir + "/SUB.DAT"); }, "SUB.DAT", pc::kFileExists},
      {"a FIFO", [&] { mkfifo((dir + "/PIPE.DAT").c_str(), 0644); }, "PIPE.DAT", pc::kFileExists},
      {"a missing folder on the way", [] {}, "NONE\\NEW.DAT", pc::kPathNotFound},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.put();
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      before[e.path().filename()] = e.is_regular_file() ? ReadFile(e.path()) : "";
    int code = -1;
    std::string back;
    Run([&] {
      pc::File f;
      pc::Assign(f, std::string("C:\\NEW\\") + c.name);
      code = pc::CreateNew(f, 2);
      if (code != pc::kOk) return;
      pc::Check(pc::BlockWrite(f, "abcd", 2, nullptr));
      pc::Check(pc::Seek(f, 1));
      char two[2];
      pc::Check(pc::BlockRead(f, two, 1, nullptr));
      back.assign(two, 2);
      pc::Check(pc::Close(f));
    }, In());
    EXPECT_EQ(code, c.code) << c.what;
    if (code == pc::kOk) {
      EXPECT_EQ(back, "cd") << c.what;
      EXPECT_EQ(ReadFile(dir + "/" + c.name), "abcd") << c.what;
      continue;
    }
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      after[e.path().filename()] = e.is_regular_file() ? ReadFile(e.path()) : "";
    EXPECT_EQ(after, before) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir + "/GONE.DAT")) << c.what;
  }
  // A folder that takes no new file, for every user.
  chmod(dir.c_str(), 0555);
  int code = -1;
  Run([&] {
    pc::File f;
    pc::Assign(f, "C:\\NEW\\FRESH.DAT");
    code = pc::CreateNew(f, 1);
  }, In());
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(code, pc::kAccessDenied);
  EXPECT_FALSE(std::filesystem::exists(dir + "/FRESH.DAT"));
}

TEST_F(PcTest, AttributesAndTimeStampsKeepFullPrecision) {
  WriteFile(Home("A.DAT"), "x");
  int attr = 0;
  pc::DateTime stamp;
  Run([&] {
    pc::Check(pc::SetAttributes("A.DAT", pc::kAttrHidden | pc::kAttrSystem | pc::kAttrArchive));
    pc::Check(pc::GetAttributes("a.dat", &attr));
    pc::File f;
    pc::Assign(f, "A.DAT");
    pc::Check(pc::Reset(f, 1));
    pc::Check(pc::SetFileTime(f, {1991, 4, 4, 10, 30, 15, 123456789}));
    pc::Check(pc::Close(f));
    pc::Check(pc::Reset(f, 1));
    pc::Check(pc::GetFileTime(f, &stamp));
    pc::Check(pc::Close(f));
  }, In());
  EXPECT_EQ(attr, pc::kAttrHidden | pc::kAttrSystem | pc::kAttrArchive);
  EXPECT_EQ(stamp.year, 1991);
  EXPECT_EQ(stamp.month, 4);
  EXPECT_EQ(stamp.day, 4);
  EXPECT_EQ(stamp.hour, 10);
  EXPECT_EQ(stamp.minute, 30);
  EXPECT_EQ(stamp.second, 15);
  EXPECT_EQ(stamp.nanosecond, 123456789);
}

// --- Termination chain, run-time errors and the heap -------------------------

namespace {

struct Seen {
  int code = -1;
  bool located = false;
  uint16_t segment = 0, offset = 0;
  std::vector<char> order;
};
Seen seen;
pc::ExitProcedure savedExit = nullptr;

void FirstHandler() {
  seen.order.push_back('A');
  seen.code = pc::ExitCode();
  seen.located = pc::ErrorLocation(&seen.segment, &seen.offset);
}

void SecondHandler() {
  seen.order.push_back('B');
  pc::SetExitProc(savedExit);
}

void FailOpening() {
  pc::SetExitProc(FirstHandler);
  pc::File f;
  pc::Assign(f, "MISSING.DAT");
  pc::Check(pc::Reset(f, 1));
}

}  // namespace

TEST_F(PcTest, EveryEndRunsTheChainWithCodeAndLocation) {
  seen = {};
  EXPECT_EQ(Run(FailOpening, In()), 2);
  EXPECT_EQ(seen.code, 2);
  ASSERT_TRUE(seen.located);
  const uint16_t seg = seen.segment, ofs = seen.offset;
  // The same failure in the same build is found at the same place.
  seen = {};
  Run(FailOpening, In());
  EXPECT_EQ(seen.segment, seg);
  EXPECT_EQ(seen.offset, ofs);
  // The run time reports what no handler cleared.
  EXPECT_EQ(pc::headless::RowText(1).rfind("Runtime error 2 at ", 0), 0u) << pc::headless::RowText(1);

  seen = {};
  EXPECT_EQ(Run([] {
              pc::SetExitProc(FirstHandler);
              savedExit = pc::GetExitProc();
              pc::SetExitProc(SecondHandler);
              pc::Halt(255);
            }),
            255);
  EXPECT_EQ(seen.order, (std::vector<char>{'B', 'A'}));
  EXPECT_FALSE(seen.located);

  seen = {};
  EXPECT_EQ(Run([] { pc::SetExitProc(FirstHandler); }), 0);
  EXPECT_EQ(seen.code, 0);
}

TEST_F(PcTest, HeapOverflowIsRunTimeError203AndReleaseFreesToTheMark) {
  auto setup = In();
  setup.heapLimit = 10000;
  size_t afterRelease = 0;
  EXPECT_EQ(Run([&] {
              const pc::HeapMark mark = pc::MarkHeap();
              pc::GetMem(6000);
              pc::ReleaseHeap(mark);
              afterRelease = pc::MemAvail();
              pc::GetMem(6000);
              pc::GetMem(6000);
            }, setup),
            203);
  EXPECT_EQ(afterRelease, 10000u);
}

TEST_F(PcTest, UserBreakEndsWith255WithoutLocation) {
  pc::headless::OnWait([] { pc::headless::SendBreak(); });
  seen = {};
  EXPECT_EQ(Run([] {
              pc::SetExitProc(FirstHandler);
              pc::ReadKey();
            }),
            255);
  EXPECT_EQ(seen.code, 255);
  EXPECT_FALSE(seen.located);
}

// --- Child programs ----------------------------------------------------------

TEST_F(PcTest, ChildStartsDirectlyInTheCurrentDirectory) {
  mkdir(Home(".dosdevices").c_str(), 0755);
  ASSERT_EQ(symlink(CHILD_PROBE_DIR, Home(".dosdevices/e:").c_str()), 0);
  std::filesystem::create_directories(Home("WORK"));
  const std::string out = Root("args.txt");
  pc::ChildResult done, missing;
  Run([&] {
    pc::Check(pc::ChangeDir("C:\\WORK"));
    done = pc::RunChild("E:\\child_probe", " " + out + " 7 -o a;b $HOME *  x");
    missing = pc::RunChild("E:\\NOSUCH.EXE", " -o");
  }, In());
  EXPECT_EQ(done.startError, 0);
  EXPECT_TRUE(done.normal);
  EXPECT_EQ(done.exitCode, 7);
  // Blanks split the tail; nothing in it is interpreted.
  EXPECT_EQ(ReadFile(out), Home("WORK") + "\n-o\na;b\n$HOME\n*\nx\n");
  EXPECT_EQ(missing.startError, pc::kFileNotFound);
}

// --- Printer ------------------------------------------------------------------

TEST_F(PcTest, PrinterAppendsToLpt1AndReportsDeviceErrors) {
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

TEST_F(PcTest, EachPrintoutReachesTheLpt1EntryAsItIsThen) {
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

// --- The renderer ---------------------------------------------------------------

TEST(Render, OnlyChangedCellsAreWritten) {
  pc::Frame frame;
  for (int i = 0; i < 2000; ++i) {
    frame.cells[2 * i] = static_cast<uint8_t>('A' + i % 26);
    frame.cells[2 * i + 1] = static_cast<uint8_t>(0x1F);
  }
  pc::RenderState state;
  std::string first;
  pc::RenderFrame(state, frame, {}, first);
  EXPECT_GT(first.size(), 2000u);

  std::string unchanged;
  pc::RenderFrame(state, frame, {}, unchanged);
  EXPECT_EQ(unchanged, "");

  frame.cells[2 * (80 * 10 + 40)] = 0xC9;  // one cell: a frame corner
  std::string one;
  pc::RenderFrame(state, frame, {}, one);
  EXPECT_EQ(one, "\x1B[11;41H\xE2\x95\x94\x1B[1H");
}

// A small terminal of the xterm kind, enough to replay what the renderer
// writes: cursor moves, erases in the current background, colours, the
// line-drawing set, auto-wrap.
struct VtCell {
  std::string glyph = " ";
  int fg = 39, bg = 49;
  bool bold = false, blink = false, reverse = false;
};

struct Vt {
  VtCell cells[25][80];
  int row = 0, col = 0;
  bool wrapPending = false, lineDrawing = false;
  bool utf8 = true;  // else one byte is one glyph
  VtCell pen;
  std::string error;

  void Put(const std::string& glyph) {
    if (wrapPending) {
      wrapPending = false;
      col = 0;
      if (++row == 25) {
        error = "wrote past the last row";
        row = 24;
      }
    }
    VtCell c = pen;
    c.glyph = glyph;
    cells[row][col] = c;
    if (col == 79) wrapPending = true;
    else ++col;
  }

  void Erase(int from, int to) {
    for (int c = from; c <= std::min(to, 79); ++c) {
      cells[row][c] = VtCell{};
      cells[row][c].bg = pen.bg;  // bce
    }
  }

  void Sgr(const std::vector<int>& ps) {
    for (const int p : ps) {
      if (p == 0) pen = VtCell{};
      else if (p == 1) pen.bold = true;
      else if (p == 22) pen.bold = false;
      else if (p == 5) pen.blink = true;
      else if (p == 25) pen.blink = false;
      else if (p == 7) pen.reverse = true;
      else if (p == 27) pen.reverse = false;
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) pen.fg = p;
      else if (p >= 40 && p <= 47) pen.bg = p;
      else error = "unexpected SGR " + std::to_string(p);
    }
  }

  void Feed(std::string_view in) {
    for (size_t i = 0; i < in.size();) {
      const auto b = static_cast<unsigned char>(in[i]);
      if (b == 0x1B && i + 2 < in.size() && in[i + 1] == '(') {
        lineDrawing = in[i + 2] == '0';
        i += 3;
      } else if (b == 0x1B && i + 1 < in.size() && in[i + 1] == '[') {
        size_t j = i + 2;
        std::vector<int> ps{0};
        bool any = false;
        for (; j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';'); ++j) {
          if (in[j] == ';') ps.push_back(0);
          else ps.back() = ps.back() * 10 + (in[j] - '0'), any = true;
        }
        const char f = in[j];
        const int n = std::max(ps[0], 1);
        if (f == 'H') {
          row = n - 1;
          col = ps.size() > 1 ? std::max(ps[1], 1) - 1 : 0;
          wrapPending = false;
        } else if (f == 'C') {
          col = std::min(col + n, 79);
          wrapPending = false;
        } else if (f == 'X') {
          Erase(col, col + n - 1);
        } else if (f == 'K') {
          Erase(col, 79);
        } else if (f == 'm') {
          Sgr(any ? ps : std::vector<int>{0});
        } else {
          error = std::string("unexpected CSI final ") + f;
        }
        i = j + 1;
      } else if (b < 0x20 || b == 0x7F) {
        error = "unexpected control " + std::to_string(b);
        ++i;
      } else {
        size_t len = 1;
        if (!utf8) len = 1;
        else if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        const std::string glyph(in.substr(i, len));
        Put(lineDrawing && len == 1 && b != ' ' ? "acs:" + glyph : glyph);
        i += len;
      }
    }
  }
};

int AnsiColour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// How cell (col, row) of a colour-mode frame must look on the terminal.
VtCell Expected(const pc::Frame& f, int col, int row, const pc::RenderCaps& caps) {
  const uint8_t ch = f.cells[(row * 80 + col) * 2], attr = f.cells[(row * 80 + col) * 2 + 1];
  VtCell c;
  c.bg = 40 + AnsiColour((attr >> 4) & 7);
  if (ch == ' ' || ch == 0 || ch == 255) return c;  // a blank shows its background only
  const int fg = attr & 15;
  c.fg = (caps.colours16 && (fg & 8) ? 90 : 30) + AnsiColour(fg & 7);
  c.bold = !caps.colours16 && (fg & 8);
  c.blink = attr & 0x80;
  if (caps.lineDrawing[ch]) {
    c.glyph = std::string("acs:") + caps.lineDrawing[ch];
  } else {
    c.glyph.clear();
    pc::AppendGlyph(c.glyph, ch, caps.charset);
  }
  return c;
}

// Random pages in the manner of payroll screens: runs of one colour, long
// blanks, frames and shades, and the same page again with a few changes.
pc::Frame RandomPage(std::mt19937& rng, const pc::Frame* base) {
  static constexpr uint8_t kGlyphs[] = {' ', ' ', ' ', 'A', 'z', '7', 0xC9, 0xCD, 0xBA, 0xB0, 0xB1, 0xDB, 0x18, 0x82, 0};
  static constexpr uint8_t kAttrs[] = {0x1F, 0x1E, 0x17, 0x70, 0x4F, 0x0A, 0x9E, 0x30, 0x5F, 0x0F};
  pc::Frame f = base ? *base : pc::Frame{};
  const int runs = base ? 6 : 120;
  for (int r = 0; r < runs; ++r) {
    const int start = static_cast<int>(rng() % 2000);
    const int length = 1 + static_cast<int>(rng() % 60);
    const uint8_t attr = kAttrs[rng() % std::size(kAttrs)];
    const bool blanks = rng() % 2;
    for (int i = start; i < std::min(2000, start + length); ++i) {
      f.cells[2 * i] = blanks ? ' ' : kGlyphs[rng() % std::size(kGlyphs)];
      f.cells[2 * i + 1] = attr;
    }
  }
  f.cursorCol = static_cast<int>(rng() % 80);
  f.cursorRow = static_cast<int>(rng() % 25);
  return f;
}

TEST(Render, WhatTheTerminalShowsIsThePageForEveryKindOfTerminal) {
  struct Case {
    const char* name;
    pc::RenderCaps caps;
  };
  pc::RenderCaps utf8;
  pc::RenderCaps erasing;
  erasing.erase = true;
  pc::RenderCaps ascii;
  ascii.erase = true;
  ascii.colours16 = false;
  ascii.charset = pc::Charset::kAscii;
  pc::UseLineDrawing(ascii, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1B(0", "\x1B(B");
  pc::RenderCaps latin1 = ascii;
  latin1.charset = pc::Charset::kLatin1;
  pc::UseLineDrawing(latin1, "", "", "");
  const Case cases[] = {{"UTF-8, 16 colours", utf8},
                        {"UTF-8, erases in colour", erasing},
                        {"ASCII with line drawing, 8 colours", ascii},
                        {"Latin-1 without line drawing", latin1}};
  for (const auto& c : cases) {
    std::mt19937 rng(1990);
    for (int show = 0; show < 20; ++show) {
      pc::RenderState state;
      Vt vt;
      vt.utf8 = c.caps.charset == pc::Charset::kUtf8;
      pc::Frame page = RandomPage(rng, nullptr);
      for (int step = 0; step < 8; ++step) {
        std::string out;
        pc::RenderFrame(state, page, c.caps, out);
        vt.Feed(out);
        ASSERT_EQ(vt.error, "") << c.name;
        // Only bytes the terminal shows: ASCII, or Latin-1 without its controls.
        const unsigned char top = c.caps.charset == pc::Charset::kAscii ? 0x80 : 0xA0;
        if (c.caps.charset != pc::Charset::kUtf8) {
          for (const char byte : out) {
            const auto u = static_cast<unsigned char>(byte);
            ASSERT_TRUE(u < 0x80 || u >= top) << c.name << ": byte " << int(u);
          }
        }
        EXPECT_FALSE(vt.lineDrawing) << c.name << ": the line-drawing set is left on after a page";
        for (int row = 0; row < 25; ++row)
          for (int col = 0; col < 80; ++col) {
            const VtCell want = Expected(page, col, row, c.caps);
            const VtCell& got = vt.cells[row][col];
            const bool blank = want.glyph == " ";
            ASSERT_TRUE(got.glyph == want.glyph && got.bg == want.bg &&
                        (blank || (got.fg == want.fg && got.bold == want.bold && got.blink == want.blink)))
                << c.name << ", page " << show << "." << step << ", cell " << col + 1 << "," << row + 1
                << ": shows " << testing::PrintToString(got.glyph) << " " << got.fg << "/" << got.bg << ", wants "
                << testing::PrintToString(want.glyph) << " " << want.fg << "/" << want.bg;
          }
        ASSERT_EQ(vt.col, page.cursorCol) << c.name;
        ASSERT_EQ(vt.row, page.cursorRow) << c.name;
        page = RandomPage(rng, &page);
      }
    }
  }
}

TEST(Render, ErasesCutTheBytesOfBlankRuns) {
  pc::Frame page;
  for (int i = 0; i < 2000; ++i) {
    page.cells[2 * i] = ' ';
    page.cells[2 * i + 1] = 0x1F;
  }
  std::memcpy(&page.cells[2 * 80 * 3], "T\x1F" "i\x1Ft\x1Fl\x1F" "e\x1F", 10);
  pc::RenderCaps caps;
  std::string plain, erased;
  pc::RenderState a, b;
  pc::RenderFrame(a, page, caps, plain);
  caps.erase = true;
  pc::RenderFrame(b, page, caps, erased);
  EXPECT_GT(plain.size(), 2000u);
  EXPECT_LT(erased.size(), 300u);
  EXPECT_NE(erased.find("\x1B[K"), std::string::npos);
}

TEST(Render, TerminalsWithFewColoursShowBrightAsBoldAndHighlightsInReverse) {
  pc::Frame page;
  const uint8_t cells[] = {'B', 0x1E, 'H', 0x30, 'N', 0x17};  // yellow on blue, black on cyan, grey on blue
  std::memcpy(page.cells.data(), cells, sizeof cells);
  pc::RenderCaps eight;
  eight.colours16 = false;
  std::string out;
  pc::RenderState st;
  pc::RenderFrame(st, page, eight, out);
  EXPECT_NE(out.find("\x1B[0;1;33;44mB"), std::string::npos) << testing::PrintToString(out);
  EXPECT_FALSE(std::regex_search(out, std::regex("[[;]9[0-7][;m]"))) << "no bright colour codes: "
                                                                     << testing::PrintToString(out);

  pc::RenderCaps mono;
  mono.monochrome = true;
  out.clear();
  st = pc::RenderState{};
  pc::RenderFrame(st, page, mono, out);
  EXPECT_NE(out.find("\x1B[0;1mB\x1B[22;7mH\x1B[27mN"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find(";3"), std::string::npos) << "no colour is sent: " << testing::PrintToString(out);
}

TEST(Render, LineDrawingOnlyWithPrintableLettersTheTerminalHas) {
  pc::RenderCaps caps;
  // Upper-left corner to a byte beyond ASCII (an ANSI console), horizontal to 'q'.
  pc::UseLineDrawing(caps, "l\xDAqq", "\x0E", "\x0F");
  EXPECT_EQ(caps.lineDrawing[0xC9], 0);
  EXPECT_EQ(caps.lineDrawing[0xC4], 'q');
  EXPECT_EQ(caps.lineDrawing[0xCD], 'q');
  EXPECT_EQ(caps.lineDrawing['q'], 0);
  for (int ch = 0; ch < 256; ++ch) {
    const auto stand = static_cast<unsigned char>(pc::kCp437ToAscii[ch]);
    EXPECT_TRUE(stand >= 0x20 && stand < 0x7F) << "CP437 " << ch;
  }
}

// --- The terminal's description ---------------------------------------------------

TEST(TermInfo, TerminalsThatCannotPlaceTheCursorAreKnownAsSuch) {
  struct Case {
    const char* term;
    bool canAddress;
  };
  const Case cases[] = {
      {"xterm-256color", true}, {"dumb", false},       {"", false},
      {"xterm-nowhere-known", true}, {"frobnicator", false},
  };
  const char* saved = std::getenv("TERM");
  const std::string savedTerm = saved ? saved : "";
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    EXPECT_EQ(pc::detail::QueryTermInfo(-1).canAddress, c.canAddress) << "TERM=" << c.term;
  }
  if (saved) setenv("TERM", savedTerm.c_str(), 1);
  else unsetenv("TERM");
}

TEST(TermInfo, TheLocaleSaysWhatTheTerminalShows) {
  struct Case {
    const char* lang;
    pc::Charset charset;
  };
  const Case cases[] = {{"C", pc::Charset::kAscii}, {"POSIX", pc::Charset::kAscii},
                        {"C.UTF-8", pc::Charset::kUtf8}, {"xx_NOWHERE.UTF-8", pc::Charset::kAscii}};
  const char* keep[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* k : keep)
    if (const char* v = std::getenv(k)) saved.emplace_back(k, v);
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  for (const auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(pc::detail::LocaleCharset(), c.charset) << "LANG=" << c.lang;
  }
  unsetenv("LANG");
  for (const auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
}
