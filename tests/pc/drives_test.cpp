// DOS drives and paths: the drive map, current directories, names found
// whatever their case, and the drives there are without a map.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "harness.h"
#include "pc/pc.h"

class DrivesTest : public HomeTest {};

TEST_F(DrivesTest, DriveMapCurrentDirectoryAndCaseInsensitiveNames) {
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

TEST_F(DrivesTest, DefaultDrivesAreHomeAndRoot) {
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

// Only an absolute HOME is the home: a relative one would put drive C, the
// drive map and the printer file somewhere else after every change of
// directory, so it counts as not set, as an empty one does.
TEST_F(DrivesTest, HomeIsAnAbsoluteHomeElseThePasswordEntry) {
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  const std::string entry = pw->pw_dir, home = Home();
  struct Case {
    const char* home;  // nullptr: not set
    std::string expected;
  };
  const Case cases[] = {
      {home.c_str(), home},
      {"home", entry},
      {"./home", entry},
      {"", entry},
      {nullptr, entry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home ? c.home : "(not set)");
    const std::string value = c.home ? c.home : "";
    if (c.home) setenv("HOME", value.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(pc::HomeDir(), c.expected);
  }
}
