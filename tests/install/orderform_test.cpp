// The order form stamped with the code of the install date, and the copy
// of a file that keeps its date and time.
#include <sys/stat.h>

#include <string>

#include "install_fixture.h"

// Checks the order code worked out from a date, the stamping of the order form, and the copy that
// keeps a file's time. The stamp and copy tests call install's functions in a session started by
// Run, then compare the files below Disk() with what they expect. Run hands back 0 when the
// function returned, or the error code that ended the program.
TEST(OrderCodes, YearMonthAndDayCharacters) {
  struct Case {
    int y, m, d;
    const char* code;
  };
  // Months and days run 1 to 9, then on from A: day 15 is F, day 31 is V. The years here give 0 up
  // to 1990, then follow the character codes from B for 1991: 2015 is B + 24 = Z, 2016 is [ and
  // 2026 is B + 35 = e.
  const Case cases[] = {{1991, 4, 4, "183-B44"},  {1991, 11, 15, "183-BBF"}, {1992, 12, 31, "183-CCV"},
                        {1990, 12, 31, "183-0CV"}, {1985, 1, 1, "183-011"},   {2015, 10, 9, "183-ZA9"},
                        {2016, 9, 10, "183-[9A"}, {2026, 12, 22, "183-eCM"}};
  for (const Case& c : cases) EXPECT_EQ(OrderCode(c.y, c.m, c.d), c.code) << c.y << "-" << c.m << "-" << c.d;
}

class StampTest : public InstallTest {
 protected:
  int Stamp() {
    return Run(
        [] {
          Install.DriveRoot = "C:\\";
          StampOrderForm();
        },
        setup_);
  }
};

TEST_F(StampTest, BothDirectoriesGetTheWorkingDirectorysFormStamped) {
  struct Case {
    const char* name;
    size_t workSize, slideSize;  // 0: no form there
    size_t wantSize;
    bool fromWork;
  };
  const Case cases[] = {
      {"both, different", 120, 300, 120, true},
      {"only in \\KELVUE", 0, 90, 90, false},
      {"shorter than the code's place", 53, 0, 53, true},
      {"code cut at the end", 57, 0, 57, true},
      {"longer than the buffer", 20000, 0, 20000, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(Disk());
    const std::string work = OrderForm(c.workSize, 'W'), slide = OrderForm(c.slideSize, 'S');
    if (c.workSize) WriteFile(Disk("KELWORK/ORDERFRM.TXT"), work);
    if (c.slideSize) WriteFile(Disk("KELVUE/ORDERFRM.TXT"), slide);
    // A directory without a form must still exist to take the copy.
    fs::create_directories(Disk("KELWORK"));
    fs::create_directories(Disk("KELVUE"));
    EXPECT_EQ(Stamp(), 0) << c.name;
    std::string want = c.fromWork ? work : slide;
    // A form that ends before the code's place stays as it is. Otherwise the code is cut to the
    // bytes left there, so the stamp never lengthens the form.
    if (want.size() > kStampOffset)
      want.replace(kStampOffset, std::min(kOrderCodeLength, want.size() - kStampOffset),
                   std::string("183-B44").substr(0, want.size() - kStampOffset));
    EXPECT_EQ(want.size(), c.wantSize);
    EXPECT_EQ(ReadFile(Disk("KELWORK/ORDERFRM.TXT")), want) << c.name;
    EXPECT_EQ(ReadFile(Disk("KELVUE/ORDERFRM.TXT")), want) << c.name;
  }
}

TEST_F(StampTest, NoFormNoStamp) {
  fs::create_directories(Disk("KELWORK"));
  fs::create_directories(Disk("KELVUE"));
  EXPECT_EQ(Stamp(), 0);
  EXPECT_TRUE(fs::is_empty(Disk("KELWORK")));
  EXPECT_TRUE(fs::is_empty(Disk("KELVUE")));
}

class CopyTest : public InstallTest {};

TEST_F(CopyTest, CopyKeepsTheBytesAndTheTimeInBufferSizedReads) {
  std::string bytes(70000, 0);
  // 32768 is a multiple of 256, so i * 7 alone would fill both full blocks alike; i / 251 makes
  // them differ, and a repeated block shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteFile(Disk("SRC.BIN"), bytes);
  SetTime(Disk("SRC.BIN"), 1990, 3, 2, 16, 25, 14);
  fs::create_directories(Disk("OUT"));
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\SRC.BIN", "C:\\OUT\\COPY.BIN"); }, setup_), 0);
  EXPECT_EQ(pc::headless::Recorded().blockReads, 4);  // 32768, 32768, 4464, 0
  EXPECT_EQ(ReadFile(Disk("OUT/COPY.BIN")), bytes);
  EXPECT_TRUE(SameTime(ModTime(Disk("OUT/COPY.BIN")), ModTime(Disk("SRC.BIN"))));
  // A program copied keeps able to run.
  WriteFile(Disk("TOOL.EXE"), "#!/bin/sh\n");
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\TOOL.EXE", "C:\\OUT\\TOOL.EXE"); }, setup_), 0);
  struct stat st {};
  ASSERT_EQ(stat(Disk("OUT/TOOL.EXE").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST_F(CopyTest, CopyOntoItselfLeavesTheFileIntact) {
  // Drive D leads to the same directory as C, so the third pair names one file in two ways that
  // comparing the text would miss.
  fs::create_symlink(disk_, Home(".dosdevices/d:"));
  WriteFile(Disk("KIT/PKUNZIP.EXE"), std::string(50000, 'p'));
  SetTime(Disk("KIT/PKUNZIP.EXE"), 1990, 3, 2, 16, 25, 14);
  const auto before = ModTime(Disk("KIT/PKUNZIP.EXE"));
  const std::pair<const char*, const char*> copies[] = {
      {"C:\\KIT\\PKUNZIP.EXE", "C:\\KIT\\PKUNZIP.EXE"},
      {"C:\\KIT\\PKUNZIP.EXE", "c:\\kit\\pkunzip.exe"},
      {"D:\\KIT\\PKUNZIP.EXE", "C:\\KIT\\..\\KIT\\PKUNZIP.EXE"},
  };
  for (const auto& [from, to] : copies) {
    // Before C++20 a lambda cannot capture structured bindings, hence the named copies.
    const std::string source = from, destination = to;
    EXPECT_EQ(Run([&] { CopyFileKeepTime(source, destination); }, setup_), 0) << to;
    EXPECT_EQ(ReadFile(Disk("KIT/PKUNZIP.EXE")), std::string(50000, 'p')) << to;
    EXPECT_TRUE(SameTime(ModTime(Disk("KIT/PKUNZIP.EXE")), before)) << to;
  }
}

TEST_F(CopyTest, CopyOfAMissingSourceEndsTheInstall) {
  EXPECT_EQ(Run([] { CopyFileKeepTime("C:\\NONE.EXE", "C:\\COPY.EXE"); }, setup_), pc::kFileNotFound);
  // A failed copy must not leave an empty destination behind.
  EXPECT_FALSE(fs::exists(Disk("COPY.EXE")));
}
