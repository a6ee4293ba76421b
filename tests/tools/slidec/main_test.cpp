// slidec's command line: compile, decompile, pages and check, their errors
// and the files it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sources.h"
#include "tools/slidec/decompile.h"

namespace slidec {
namespace {

// Runs the built slidec through the shell, as a user would, on files in a directory of the test's
// own. Put writes an input and returns its path for the command line; Run returns the exit status
// and keeps what was printed.
class SlidecCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("slidec_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short can leave its directory behind, and old files there would upset the
    // checks that an output does not exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs slidec with `args` (or `args` as the whole command); its output lands in out_ and err_.
  int Run(const std::string& args, bool slidec = true) {
    // The two capture files are overwritten by the next call, so out_ and err_ must be checked
    // before Run is called again. Standard input is empty, so a command that reads it gets end of
    // file instead of waiting for the terminal.
    const std::string command = (slidec ? std::string(SLIDEC_BIN) + " " : "") + args + " >" + (dir_ / "out").string() +
                                " 2>" + (dir_ / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    out_ = ReadFile(dir_ / "out");
    err_ = ReadFile(dir_ / "err");
    // A command that did not exit normally gives -1, which matches none of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Put(const std::string& name, const std::string& data) {
    // The temporary stream closes at the end of this statement, so the data is in the file before
    // its path is handed to a command.
    std::ofstream(dir_ / name, std::ios::binary) << data;
    return (dir_ / name).string();
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(SlidecCli, CompileNamesOutputsAfterTheStemInCapitals) {
  const std::string source = Put("ksdemo.slides", Demo());
  // Nothing has made the KELVUE directory yet, so compile has to create it as well as the two
  // files.
  ASSERT_EQ(Run("compile " + source + " " + (dir_ / "KELVUE").string()), 0) << err_;
  const Pair expected = Compile(ParseClean(Demo()));
  // Compared inside EXPECT_TRUE so that a failure does not print the 8000 bytes of two screens.
  EXPECT_TRUE(ReadFile(dir_ / "KELVUE" / "KSDEMO.SCN") == expected.scn);
  EXPECT_EQ(ReadFile(dir_ / "KELVUE" / "KSDEMO.STX"), expected.stx);

  ASSERT_EQ(Run("decompile " + (dir_ / "KELVUE" / "KSDEMO.SCN").string() + " " +
                (dir_ / "KELVUE" / "KSDEMO.STX").string() + " " + (dir_ / "back.slides").string()),
            0)
      << err_;
  EXPECT_EQ(Compile(ParseClean(ReadFile(dir_ / "back.slides"))).stx, expected.stx);
}

TEST_F(SlidecCli, ErrorsGoToStderrAndWriteNothing) {
  const std::string source = Put("bad.slides", "@slide A\n@screen\n");
  EXPECT_EQ(Run("compile " + source + " " + dir_.string()), 1);
  EXPECT_EQ(err_, source + ":2: @screen has 0 rows; a screen has 25\n");
  EXPECT_FALSE(fs::exists(dir_ / "BAD.SCN"));
  EXPECT_FALSE(fs::exists(dir_ / "BAD.STX"));
  // Five bytes are not a whole number of 4000-byte screens, so the pair is refused and no source
  // is written.
  EXPECT_EQ(Run("decompile " + Put("X.SCN", "short") + " " + Put("X.STX", "Screenfile A\r\n") + " " +
                (dir_ / "x.slides").string()),
            1);
  EXPECT_FALSE(fs::exists(dir_ / "x.slides"));
}

TEST_F(SlidecCli, UsageErrorsExitWith2) {
  const std::string source = Put("ksdemo.slides", Demo());
  // Status 2 is for a command line slidec cannot use: no command, a missing argument, a page count
  // that is no number, an unknown command. Faults found in the files themselves exit with 1.
  for (const std::string& args : {std::string(), std::string("compile ") + source, std::string("pages"),
                                  std::string("check ") + source + " one", std::string("build x y")}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(err_.find("usage: slidec"), std::string::npos);
  }
}

// Hostile inputs and outputs: each refused at once with one line, and
// nothing it names is replaced or read without end.
TEST_F(SlidecCli, RefusesWhatIsNoSectionFileAndWritesNoInputOrDevice) {
  const std::string d = dir_.string() + "/";
  const Pair demo = Compile(ParseClean(Demo()));
  const std::string scn = Put("KS.SCN", demo.scn), stx = Put("KS.STX", demo.stx);
  Put("ks.slides", Demo());
  const std::string source = Put("SELF.STX", Demo());  // a source whose .STX would be itself
  // Opening a FIFO normally waits for the other end, and here neither FIFO has one. A slidec that
  // simply opened them would hang.
  ASSERT_EQ(mkfifo((d + "in.SCN").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((d + "out.png").c_str(), 0644), 0);
  // 5 << 30 is 5368709120, the size the error quotes. It does not fit in a 32-bit int, hence the
  // uintmax_t.
  fs::resize_file(Put("huge.STX", ""), (uintmax_t{5} << 30));  // sparse: nothing is written
  // One screen more than allowed: 1000 * 4000 is 4000000 bytes, against a limit of 999 * 4000 =
  // 3996000.
  fs::resize_file(Put("BIG.SCN", ""), 1000 * 4000);
  // The \r here and the newline that Lines adds make the CR LF of a .STX line.
  Put("M.STX", Lines(1000, "Screenfile \r"));
  struct Case {
    std::string args;
    int status;
    std::string error;  // the whole of stderr
  };
  const Case cases[] = {
      {"render " + d + "in.SCN 1 " + d + "o.png", 1, "slidec: " + d + "in.SCN: not a regular file\n"},
      {"pages /dev/zero", 1, "slidec: /dev/zero: not a regular file\n"},
      {"decompile " + scn + " /dev/zero " + d + "z.slides", 1, "slidec: /dev/zero: not a regular file\n"},
      {"check " + d + " 1", 1, "slidec: " + d + ": not a regular file\n"},
      {"pages " + d + "huge.STX", 1,
       "slidec: " + d + "huge.STX: 5368709120 bytes, more than the 16777216 bytes a section's file may have\n"},
      {"decompile " + d + "BIG.SCN " + stx + " " + d + "z.slides", 1,
       "slidec: " + d + "BIG.SCN: 4000000 bytes, more than the 3996000 bytes a section's file may have\n"},
      {"decompile " + Put("E.SCN", "") + " " + d + "M.STX " + d + "z.slides", 1,
       d + "M.STX: 1000 marker lines; slidec takes at most 999 slides a section (the slide show reads 99)\n"},
      {"pages " + d + "none.STX", 1, "slidec: " + d + "none.STX: No such file or directory\n"},
      // Every whole number that names no slide is told so; only other words get the usage.
      {"render " + d + "KS 3 " + d + "o.png", 1, "slidec: " + scn + ": has no slide 3\n"},
      {"render " + d + "KS 0 " + d + "o.png", 1, "slidec: " + scn + ": has no slide 0\n"},
      {"render " + d + "KS -1 " + d + "o.png", 1, "slidec: " + scn + ": has no slide -1\n"},
      {"render " + d + "KS 99999999999999999999 " + d + "o.png", 1,
       "slidec: " + scn + ": has no slide 99999999999999999999\n"},
      // Outputs: never an input, and a FIFO or a device is written as it stands.
      {"render " + scn + " 1 " + scn, 1, "slidec: " + scn + ": is the input itself; name another output\n"},
      {"decompile " + scn + " " + stx + " " + stx, 1, "slidec: " + stx + ": is the input itself; name another output\n"},
      {"compile " + source + " " + d, 1, "slidec: " + d + "SELF.STX: is the input itself; name another output\n"},
      {"render " + scn + " 1 " + d + "out.png", 1, "slidec: " + d + "out.png: no program is reading this FIFO\n"},
      {"decompile " + scn + " " + stx + " /dev/null", 0, ""},
  };
  for (const Case& c : cases) {
    // If slidec hangs, timeout stops it after 10 seconds and exits with 124, so the case fails on
    // its status instead of blocking the whole run.
    EXPECT_EQ(Run("timeout 10 " + std::string(SLIDEC_BIN) + " " + c.args, false), c.status) << c.args;
    EXPECT_EQ(err_, c.error) << c.args;
  }
  EXPECT_EQ(Run("render " + d + "KS x " + d + "o.png"), 2);
  // Checked once after all the cases: the inputs hold their old bytes, and the FIFOs and the
  // device have not been replaced by regular files.
  EXPECT_TRUE(ReadFile(scn) == demo.scn);
  EXPECT_EQ(ReadFile(stx), demo.stx);
  EXPECT_EQ(ReadFile(source), Demo());
  EXPECT_TRUE(fs::is_fifo(d + "in.SCN"));
  EXPECT_TRUE(fs::is_fifo(d + "out.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists(d + "o.png"));
  EXPECT_FALSE(fs::exists(d + "z.slides"));
  EXPECT_FALSE(fs::exists(d + "SELF.SCN"));  // nothing of a pair is written when one file is refused
  // No file with .part- in its name may be left behind, whether the run was refused or succeeded.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(SlidecCli, PagesAndCheck) {
  const std::string source = Put("ksdemo.slides", Demo());
  // The marker is not counted in the lines column, so this slide is listed with 54 lines.
  const std::string stx = Put("OTHER.STX", "Screenfile A\r\n" + Lines(54, "x\r"));
  ASSERT_EQ(Run("pages " + source + " " + stx), 0) << err_;
  EXPECT_EQ(out_, source + "\n  slide  lines  note\n      1      6  MAIN MENU\n      2      2  PLEASE WAIT\n  1 page\n" +
                      stx + "\n  slide  lines  note\n      1     54  A\n  1 page\nall: 2 pages\n");
  EXPECT_EQ(Run("check " + source + " 1"), 0) << err_;
  EXPECT_EQ(Run("check " + source + " 3"), 1);
  EXPECT_EQ(err_, source + ": prints 1 binder page, not 3\n");

  // Text under the prompt is reported, and the check still passes.
  const std::string hidden = Put("ksbottom.slides", BottomRows(std::string(60, ' ') + "TOTAL", ""));
  EXPECT_EQ(Run("check " + hidden + " 1"), 0) << err_;
  EXPECT_EQ(err_, hidden + ":25: warning: slide 1, row 23: the prompt hides \"     TOTAL            \" (columns 56-77)\n");
  EXPECT_EQ(out_, hidden + ": 1 page, ok\n");
}

}  // namespace
}  // namespace slidec
