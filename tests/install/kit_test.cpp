// The real kit installed headless with the real unzip tool: a new user,
// then an earlier installation renewed with the user's files kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "archive_entries.h"
#include "install_fixture.h"

namespace {

// The installed product leaves a fifth of the room install asks for to the
// user's first payroll files.
constexpr int64_t kInstalledAtMost = kSpaceThreshold * 4 / 5;

constexpr int64_t kStatBlock = 512;  // the unit of st_blocks

// The room the files below `dir` take on the disk.
int64_t RoomTaken(const std::string& dir) {
  int64_t room = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      room += std::max<int64_t>(st.st_size, static_cast<int64_t>(st.st_blocks) * kStatBlock);
  }
  return room;
}

}  // namespace

class KitTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    if (!fs::exists(std::string(KIT_DIR) + "/PKUNZIP.EXE")) GTEST_SKIP() << "no kit in " << KIT_DIR;
    fs::remove(Home(".dosdevices/a:"));
    fs::create_symlink(KIT_DIR, Home(".dosdevices/a:"));
    setup_.hostCwd = KIT_DIR;
  }

  // Every file the kit ships, where install puts it, with the bytes it
  // must have there.
  static std::map<std::string, std::string> Shipped() {
    std::map<std::string, std::string> files;
    for (int k = 1; k <= kArchiveCount; ++k)
      for (auto& [name, bytes] : ArchiveEntries(std::string(KIT_DIR) + "/" + ArchiveNames[k - 1]))
        files[std::string(k <= kSlideArchives ? "KELVUE/" : "KELWORK/") + name] = bytes;
    // Both forms are the working directory's, stamped for 4 April 1991.
    std::string form = files.at("KELWORK/ORDERFRM.TXT");
    form.replace(kStampOffset, kOrderCodeLength, "183-B44");
    files["KELWORK/ORDERFRM.TXT"] = files["KELVUE/ORDERFRM.TXT"] = form;
    return files;
  }
};

TEST_F(KitTest, InstallOverAnEarlierInstallationRenewsTheKitAndKeepsTheUsersFiles) {
  // A new user: everything unpacked, the sample data with it.
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Something went wrong"));
  const auto shipped = Shipped();
  ASSERT_GT(shipped.size(), 30u);
  for (const auto& [name, bytes] : shipped) EXPECT_EQ(ReadFile(Disk(name)), bytes) << name;
  EXPECT_EQ(ReadFile(Disk("KELWORK/KELMAR.DTA")), ArchiveEntries(std::string(KIT_DIR) + "/TESTDATA.ZIP")["KELMAR.DTA"]);
  EXPECT_EQ(access(Disk("KELVUE/KELSHOW").c_str(), X_OK), 0);
  EXPECT_FALSE(fs::exists(Disk("KELVUE/PKUNZIP.EXE")));
  // The room check tells the truth: the product fits with room to spare
  // (the sanitizer build's programs carry their instrumentation).
  if (!KIT_SANITIZED) {
    EXPECT_LE(RoomTaken(Disk("KELVUE")) + RoomTaken(Disk("KELWORK")), kInstalledAtMost);
  }
  // The files keep the times they were packed with (to the two seconds an
  // archive keeps).
  for (const char* name : {"KSMAIN.SCN", "WHATSNEW.TXT"})
    EXPECT_LE(std::abs(ModTime(Disk(std::string("KELVUE/") + name)).tv_sec -
                       ModTime(std::string(KELVUE_DIR) + "/" + name).tv_sec), 2) << name;

  // The user works with it; an older release left files of its own.
  const std::map<std::string, std::string> users = {
      {"KELWORK/KELMAR.DTA", "my employees"}, {"KELWORK/KELMAR.CNF", "my settings"},
      {"KELWORK/KELFED.CNF", "my tables"},    {"KELWORK/GLPAY.TXT", "my journal"},
      {"KELWORK/KELMAR.EXE", "the program"},  {"KELVUE/KELSHOW.CFG", "my printer codes"}};
  std::map<std::string, struct timespec> times;
  for (const auto& [name, text] : users) {
    WriteFile(Disk(name), text);
    SetTime(Disk(name), 1990, 3, 14, 9, 5, 0);
    times[name] = ModTime(Disk(name));
  }
  for (const char* name : {"KELVUE/KELSHOW", "KELVUE/KSMAIN.SCN", "KELWORK/READ.ME", "KELVUE/ORDERFRM.TXT"})
    WriteFile(Disk(name), "older release");
  chmod(Disk("KELVUE/KSMAIN.SCN").c_str(), 0444);
  for (const char* name : {"KELVUE/KELSHOW.EXE", "KELVUE/KSPRINT.STX", "KELWORK/KELMAR.DOC"})
    WriteFile(Disk(name), "older release");

  pc::headless::ClearInput();
  EXPECT_EQ(RunInstallWith(Then(Pages(), {{Ch('c')}})), 0);
  EXPECT_FALSE(Shown("Something went wrong"));
  for (const auto& [name, bytes] : shipped) EXPECT_EQ(ReadFile(Disk(name)), bytes) << name;
  for (const auto& [name, text] : users) {
    EXPECT_EQ(ReadFile(Disk(name)), text) << name;
    EXPECT_TRUE(SameTime(ModTime(Disk(name)), times[name])) << name;
  }
  for (const char* name : {"KELVUE/KELSHOW.EXE", "KELVUE/KSPRINT.STX", "KELWORK/KELMAR.DOC"})
    EXPECT_FALSE(fs::exists(Disk(name))) << name;
  EXPECT_EQ(access(Disk("KELVUE/KELSHOW").c_str(), X_OK), 0);
}
