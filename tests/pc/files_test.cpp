// DOS file input and output: text lines, the error codes of failures, new
// files in folders that take none, and a new file only where none was.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "pc/pc.h"

// Works on files in a scratch drive C through the pc calls and checks the results against the
// host's view of the same files. Text tests send lines through a buffer of 4 bytes, so that line
// ends fall across its edges. Failure codes are gathered inside Run and compared afterwards, since
// a call wrapped in pc::Check would end the program at the first error. Settings that outlast a
// call, such as the file mode and the size limit, are put back before the next step.
class FilesTest : public HomeTest {};

TEST_F(FilesTest, TextLinesEndAtCrAndTheTextAtCtrlZ) {
  struct Case {
    const char* bytes;
    size_t size;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'x');
  // A CR ends a line and an LF right after it is skipped, while an LF alone is part of the line. A
  // lone CR LF is one empty line, but an empty file has none. The literal with \x1a is split
  // because the "a" of "after" would be read as another hex digit.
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
      // With "one\r\ntwo\r\n" the first fill is "one\r" and the second "\ntwo", so the LF to skip
      // arrives only with the next refill.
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
  // Of the 300 characters, 255 are kept; the other 45 must be dropped with their line, or they
  // would come back as a line before "next".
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

// Lines written end in CR LF; a file appended to goes on after its last line.
TEST_F(FilesTest, TextLinesWrittenReadBackAsWritten) {
  Run([&] {
    pc::File f;
    pc::Assign(f, "T.TXT");
    pc::Check(pc::RewriteText(f, 4));  // a tiny buffer: lines cross flushes
    pc::Check(pc::WriteLineTo(f, "first line"));
    pc::Check(pc::WriteLineTo(f, ""));
    pc::Check(pc::Close(f));
    // The file keeps its name after Close, so it can be opened again without another Assign.
    pc::Check(pc::AppendText(f));
    // WriteTo ends no line, so the next call goes on in the same one.
    pc::Check(pc::WriteTo(f, "last"));
    pc::Check(pc::WriteLineTo(f, " line"));
    pc::Check(pc::Close(f));
  }, In());
  EXPECT_EQ(ReadFile(Home("T.TXT")), "first line\r\n\r\nlast line\r\n");
}

TEST_F(FilesTest, FailuresCarryTheirDosCodes) {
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
    // The same file that was refused a moment ago opens now, because the mode asks for reading
    // only.
    codes["open read-only for reading"] = pc::Reset(f, 1);
    pc::Check(pc::Close(f));
    pc::SetFileMode(pc::kReadWrite);
    codes["erase read-only"] = pc::Erase("RO.DAT");
    codes["erase missing"] = pc::Erase("NONE.DAT");
    // f was closed after the read-only open and has not been opened since, hence 103.
    codes["close unopened"] = pc::Close(f);
    pc::Assign(f, "RW.DAT");
    pc::Check(pc::Reset(f, 4));
    char buf[8];
    // Two records of 4 ask for 8 bytes, but the file has 6. Without a count to report that in, the
    // call fails with 100.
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
    // Only the soft limit is lowered, so the process may raise it again. Of the three bytes two
    // fit, and the incomplete write has to come back as 101.
    small.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &small);
    codes["disk full"] = pc::BlockWrite(f, "xyz", 3, nullptr);
    // The limit holds for the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    pc::Check(pc::Close(f));
    pc::Assign(f, "Z:\\DEV\\FULL");
    // The device is refused with 5 when it is opened, not with 101 at a later write.
    codes["device as a file"] = pc::Rewrite(f, 1);
    codes["make existing dir"] = pc::MakeDir("C:\\");
  }, In());
  const std::map<std::string, int> expected = {
      {"rewrite read-only", 5}, {"open read-only for writing", 5}, {"open read-only for reading", 0},
      {"erase read-only", 5},   {"erase missing", 2},              {"close unopened", 103},
      {"read past the end", 100}, {"write to input", 105},          {"disk full", 101},
      {"device as a file", 5},    {"make existing dir", 5},
  };
  // Whole maps are compared, so a step that was left out fails as a wrong code does.
  EXPECT_EQ(codes, expected);
}

// The host lets the superuser create files here despite mode 0555, so the refusal must come from
// looking at the mode bits, not from a failed host call alone.
TEST_F(FilesTest, DirectoryWithoutWriteBitsRefusesNewFilesForEveryUser) {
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
TEST_F(FilesTest, CreateNewMakesOnlyAFileThatWasNotThere) {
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
    // Each case starts from an empty folder, so nothing a former case put there can decide the
    // result.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.put();
    std::map<std::string, std::string> before;
    // Notes every name and the bytes of regular files. Others get an empty string, as reading the
    // FIFO would block.
    for (const auto& e : std::filesystem::directory_iterator(dir))
      before[e.path().filename()] = e.is_regular_file() ? ReadFile(e.path()) : "";
    int code = -1;
    std::string back;
    Run([&] {
      pc::File f;
      pc::Assign(f, std::string("C:\\NEW\\") + c.name);
      code = pc::CreateNew(f, 2);
      // Leaves only the lambda; the refused cases are judged below by what the folder holds.
      if (code != pc::kOk) return;
      pc::Check(pc::BlockWrite(f, "abcd", 2, nullptr));
      // Records are 2 bytes long, so record 1 starts at byte 2 and the read gives "cd". This also
      // shows that the new file is open for reading as well as writing.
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
    // Creating through the dangling link would have made its target.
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
  // The write bits come back before the checks, so that an ordinary user can empty the folder
  // again.
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(code, pc::kAccessDenied);
  EXPECT_FALSE(std::filesystem::exists(dir + "/FRESH.DAT"));
}
