// Child programs: started directly, never through a shell.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "harness.h"
#include "pc/pc.h"

// Starts a probe program from drive E, which the drive map links to CHILD_PROBE_DIR, and reads
// back from a host file what the child received.
class ExecTest : public HomeTest {};

TEST_F(ExecTest, ChildStartsDirectlyInTheCurrentDirectory) {
  mkdir(Home(".dosdevices").c_str(), 0755);
  ASSERT_EQ(symlink(CHILD_PROBE_DIR, Home(".dosdevices/e:").c_str()), 0);
  std::filesystem::create_directories(Home("WORK"));
  const std::string out = Root("args.txt");
  pc::ChildResult done, missing;
  Run([&] {
    pc::Check(pc::ChangeDir("C:\\WORK"));
    // The probe takes the output file first and its exit code, 7, second; it writes its directory,
    // then the remaining arguments one a line.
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
