// Disks that fill up under the slide show: the printer capture mid-print and
// KELSHOW.CFG. Each case runs on a real small disk where one can be mounted
// and on the headless backend's full disk always.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/fileprint.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "faults_disk.h"
#include "program_test.h"
#include "show/printcodes.h"

namespace keys = pc::keys;

namespace {

constexpr size_t kDiskBytes = 64 * 1024;
constexpr const char* kDeviceErrorLine = " ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?";
constexpr const char* kDiskFullLine = " ERROR CODE 101 = DISK WRITE ERROR (IS DISK FULL?)";

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " of the document\r\n";
  return text;
}

// The kinds of full disk a case runs on.
enum class Disk { kMounted, kInjected };

const char* Name(Disk d) { return d == Disk::kMounted ? "small tmpfs" : "headless full disk"; }

}  // namespace

class DiskFaultTest : public ProgramTest {
 protected:
  void TearDown() override {
    disk_.Unmount();
    HomeTest::TearDown();
  }

  // The kinds of small disk that can be had here.
  static std::vector<Disk> Disks() {
    if (SmallDisk::CanMount()) return {Disk::kMounted, Disk::kInjected};
    return {Disk::kInjected};
  }

  void PrinterIs(const std::string& target) {
    mkdir(Home(".dosdevices").c_str(), 0755);
    unlink(Home(".dosdevices/lpt1").c_str());
    ASSERT_EQ(symlink(target.c_str(), Home(".dosdevices/lpt1").c_str()), 0);
  }

  // Prints KELVUE\DOC.TXT with the file printer; the exit code.
  int PrintDocument(const pc::headless::Setup& setup) {
    pc::headless::QueueEachKey({keys::CharKey('Y'), keys::kSpace});
    return Run([] {
      InitScreen();
      PrintTextFile("DOC.TXT");
    }, setup);
  }

  SmallDisk disk_;
};

TEST_F(DiskFaultTest, PrinterCaptureFillsMidPrintWith160AndKeepsWhatWasWritten) {
  WriteFile(Home("KELVUE/DOC.TXT"), Lines(5000));
  // The printout as a disk with room takes it.
  ASSERT_EQ(PrintDocument(In("KELVUE")), 0);
  const std::string whole = ReadFile(Home("LPT1.PRN"));
  ASSERT_GT(whole.size(), 2 * kDiskBytes);

  const std::string earlier = "AN EARLIER PRINTOUT\r\n\f";
  for (const Disk d : Disks()) {
    pc::headless::Setup setup = In("KELVUE");
    std::string capture;
    size_t room = 0;
    if (d == Disk::kMounted) {
      ASSERT_TRUE(disk_.Mount(Root("disk"), kDiskBytes));
      capture = Root("disk/LPT1.PRN");
      room = kDiskBytes - earlier.size();
    } else {
      capture = Root("LPT1.PRN");
      room = 40000;
      setup.diskRoom = static_cast<int64_t>(room);
    }
    WriteFile(capture, earlier);
    PrinterIs(capture);
    EXPECT_EQ(PrintDocument(setup), pc::kDeviceWriteFault) << Name(d);
    EXPECT_EQ(pc::headless::RowText(5), kDeviceErrorLine) << Name(d);
    // The earlier printout and every byte that reached the disk stay.
    EXPECT_EQ(ReadFile(capture), earlier + whole.substr(0, room)) << Name(d);
    disk_.Unmount();
  }
}

TEST_F(DiskFaultTest, CodesFileOnAFullDiskKeepsTheOldOneAndLeavesNoNewFile) {
  std::string mine(50, '\0');
  mine[0] = 1;
  mine[1] = 7;
  struct Case {
    Disk disk;
    int64_t room;  // injected: bytes the disk still takes
  };
  std::vector<Case> cases;
  for (const Disk d : Disks()) {
    if (d == Disk::kMounted) cases.push_back({d, -1});
    else for (const int64_t room : {0, 20}) cases.push_back({d, room});  // nothing, or part of the record
  }
  for (const Case& c : cases) {
    pc::headless::Setup setup = In("KELVUE");
    if (c.disk == Disk::kMounted) {
      ASSERT_TRUE(disk_.Mount(Home("KELVUE"), kDiskBytes));
      WriteFile(Home("KELVUE/KELSHOW.CFG"), mine);
      disk_.Fill();
    } else {
      WriteFile(Home("KELVUE/KELSHOW.CFG"), mine);
      setup.diskRoom = c.room;
    }
    // Count 1 of the reset becomes 2, then End saves.
    pc::headless::QueueEachKey({keys::CtrlKey('Y'), keys::CharKey('2'), keys::kEnd, keys::kSpace});
    const int code = Run([] {
      InitScreen();
      SetColourScheme(5, 15, 11);
      PrinterCodeSettings();
    }, setup);
    EXPECT_EQ(code, pc::kDiskWriteError) << Name(c.disk) << " " << c.room;
    EXPECT_EQ(pc::headless::RowText(5), kDiskFullLine) << Name(c.disk) << " " << c.room;
    EXPECT_EQ(ReadFile(Home("KELVUE/KELSHOW.CFG")), mine) << Name(c.disk) << " " << c.room;
    EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.$$$"))) << Name(c.disk) << " " << c.room;
    disk_.Unmount();
  }
}
