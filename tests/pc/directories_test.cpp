// DOS directory entries: renaming a file and removing a directory, with the
// codes DOS gives when either is refused.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "pc/pc.h"

// Renames files and removes directories in a session of their own for each case, then checks the
// returned code and the files left on the disk. Every case rebuilds its files first, so none
// depends on what an earlier one moved or removed.
class DirectoriesTest : public HomeTest {};

TEST_F(DirectoriesTest, RenameKeepsAFileOnItsDriveAndNeverOverAnother) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    int code;
    const char* after;  // the file under its new name, below the home
  };
  const Case cases[] = {
      {"a free name", "OLD.TXT", "new.txt", pc::kOk, "new.txt"},
      {"into another directory", "OLD.TXT", "SUB\\OLD.TXT", pc::kOk, "SUB/OLD.TXT"},
      {"over another file", "OLD.TXT", "OTHER.TXT", pc::kAccessDenied, "OLD.TXT"},
      {"a missing file", "NONE.TXT", "NEW.TXT", pc::kFileNotFound, "OLD.TXT"},
      {"to another drive", "OLD.TXT", "D:\\OLD.TXT", pc::kNotSameDrive, "OLD.TXT"},
      {"out of a directory that takes no changes", "LOCKED\\IN.TXT", "IN.TXT", pc::kAccessDenied, "LOCKED/IN.TXT"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Home());
    WriteFile(Home("OLD.TXT"), "old");
    WriteFile(Home("OTHER.TXT"), "other");
    WriteFile(Home("LOCKED/IN.TXT"), "old");
    std::filesystem::create_directories(Home("SUB"));
    std::filesystem::create_directories(Root("ddrive"));
    std::filesystem::create_directories(Home(".dosdevices"));
    // Drive D is a directory outside the home, so the rename is refused for the drive letter even
    // where both lie on one file system.
    std::filesystem::create_directory_symlink(Root("ddrive"), Home(".dosdevices/d:"));
    chmod(Home("LOCKED").c_str(), 0555);
    int code = -1;
    Run([&] { code = pc::Rename(c.from, c.to); }, In());
    // Writable again, or the next case's remove_all could not delete IN.TXT.
    chmod(Home("LOCKED").c_str(), 0755);
    EXPECT_EQ(code, c.code) << c.what;
    // OLD.TXT and IN.TXT both hold "old", so one check finds the file whether it moved or stayed.
    EXPECT_EQ(ReadFile(Home(c.after)), "old") << c.what;
    EXPECT_EQ(ReadFile(Home("OTHER.TXT")), "other") << c.what;
  }
}

TEST_F(DirectoriesTest, RemoveDirTakesOnlyAnEmptyDirectoryThatIsNotCurrent) {
  struct Case {
    const char* what;
    const char* name;
    int code;
    bool gone;  // C:\WORK\EMPTY after
  };
  // WORK is the current directory and not empty either; its case expects the code for the current
  // directory, so that check has to win over the one for contents.
  const Case cases[] = {
      {"an empty directory", "EMPTY", pc::kOk, true},
      {"by its full name, in other letters", "C:\\work\\empty", pc::kOk, true},
      {"one that holds a file", "FULL", pc::kAccessDenied, false},
      {"the current directory", "C:\\WORK", pc::kCurrentDirectory, false},
      {"a file", "FILE.TXT", pc::kPathNotFound, false},
      {"a missing one", "NONE", pc::kPathNotFound, false},
      {"no name", "", pc::kPathNotFound, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Home("WORK"));
    std::filesystem::create_directories(Home("WORK/EMPTY"));
    WriteFile(Home("WORK/FULL/KEPT.TXT"), "kept");
    WriteFile(Home("WORK/FILE.TXT"), "file");
    int code = -1;
    // The session starts in WORK, which makes the bare names relative to it and C:\WORK the
    // current directory.
    Run([&] { code = pc::RemoveDir(c.name); }, In("WORK"));
    EXPECT_EQ(code, c.code) << c.what;
    // Only EMPTY may go; a refused call must leave it, the file in FULL and WORK itself in place.
    EXPECT_EQ(!std::filesystem::exists(Home("WORK/EMPTY")), c.gone) << c.what;
    EXPECT_EQ(ReadFile(Home("WORK/FULL/KEPT.TXT")), "kept") << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(Home("WORK"))) << c.what;
  }
}
