// The install program, headless: drive C and drive A are temporary folders,
// the unzip tool is a stand-in that records how it was started (or the real
// tool on the real kit), and the screen is read at every wait for a key.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "install/install.h"
#include "local_time.h"
#include "pc/keys.h"

namespace fs = std::filesystem;
namespace keys = pc::keys;

inline uint16_t Ch(char c) { return keys::CharKey(static_cast<unsigned char>(c)); }

// What the program left when it ended, seen from the termination chain.
struct EndState {
  std::string dir;
  int mode = -1;
};
inline EndState Ended;
inline pc::ExitProcedure PreviousExit = nullptr;

inline void RecordEnd() {
  pc::GetDir(0, &Ended.dir);
  Ended.mode = pc::VideoGetMode();
  pc::SetExitProc(PreviousExit);
}

inline void InstallWithEndRecorded() {
  PreviousExit = pc::GetExitProc();
  pc::SetExitProc(RecordEnd);
  RunInstall();
}

inline void SetTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  const time_t when = LocalTime(year, month, day, hour, minute, second);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline struct timespec ModTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

inline bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An order form of `size` bytes: its first line, then the place of the code
// at bytes 53 to 59, then filler.
inline std::string OrderForm(size_t size, char fill = '.', const std::string& lineEnd = "\r\n") {
  std::string form = "ORDER FORM -- VELNORA (tm) PAYROLL 3.10" + lineEnd + "Order code: 183-???   (written in)";
  form.resize(std::max(size, form.size()), fill);
  form.resize(size);
  return form;
}

class InstallTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    disk_ = Root("disk");
    floppy_ = Root("floppy");
    fs::create_directories(disk_);
    fs::create_directories(floppy_);
    fs::create_directories(Home(".dosdevices"));
    fs::create_symlink(disk_, Home(".dosdevices/c:"));
    fs::create_symlink(floppy_, Home(".dosdevices/a:"));
    setup_.hostCwd = floppy_;
    setup_.clock = {1991, 4, 4, 10, 30, 0, 0};
    setup_.freeSpace['C'] = 40'000'000;
    Ended = {};
  }

  std::string Disk(const std::string& rel = "") const { return rel.empty() ? disk_ : disk_ + "/" + rel; }
  std::string Floppy(const std::string& rel = "") const { return rel.empty() ? floppy_ : floppy_ + "/" + rel; }

  // The stand-in unzip tool as PKUNZIP.EXE in `dir`, dated 2 March 1990.
  static void PutTool(const std::string& dir) {
    fs::create_directories(dir);
    fs::copy_file(FAKE_UNZIP, dir + "/PKUNZIP.EXE", fs::copy_options::overwrite_existing);
    SetTime(dir + "/PKUNZIP.EXE", 1990, 3, 2, 16, 25, 14);
  }

  // Archive k (1-5) for the stand-in tool: it writes FROM_k.TXT, plus the
  // lines given.
  static void PutArchive(const std::string& dir, int k, const std::string& lines = "") {
    WriteFile(dir + "/" + ArchiveNames[k - 1], "FROM_" + std::to_string(k) + ".TXT archive " + std::to_string(k) +
                                                   "\n" + lines);
  }

  void PutWholeKit(const std::string& dir) {
    PutTool(dir);
    PutArchive(dir, 1, "KELSHOW slide show\nORDERFRM.TXT " + OrderForm(100, 'A', "; ") + "\n");
    for (int k = 2; k <= 5; ++k) PutArchive(dir, k, k == 3 ? "ORDERFRM.TXT " + OrderForm(100, 'C', "; ") + "\n" : "");
    WriteFile(dir + "/TESTDATA.ZIP", "KELMAR.DTA sample data\nKELMAR.CNF sample settings\n");
  }

  // Runs install with one key (or one line) per wait; every screen the
  // user saw while it waited is kept. A line is typed a key at a time, as a
  // person types it, so the PC's 15-key buffer never fills.
  int RunInstallWith(const std::vector<std::vector<uint16_t>>& batches) {
    for (const auto& batch : batches) pc::headless::QueueEachKey(batch);
    screens_.clear();
    cursors_.clear();
    pc::headless::OnWait([this] {
      screens_.push_back(ScreenText());
      cursors_.emplace_back(pc::headless::CursorCol(), pc::headless::CursorRow());
      if (onWait_) onWait_();
    });
    return Run(InstallWithEndRecorded, setup_);
  }

  static std::vector<std::vector<uint16_t>> Pages() { return {{keys::kSpace}, {keys::kSpace}, {keys::kSpace}, {keys::kSpace}}; }

  static std::vector<std::vector<uint16_t>> Then(std::vector<std::vector<uint16_t>> first,
                                                 const std::vector<std::vector<uint16_t>>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  }

  static std::vector<uint16_t> Line(const std::string& text) {
    return Type(text) + std::vector<uint16_t>{keys::kEnter};
  }

  bool Shown(const std::string& text) const {
    return std::any_of(screens_.begin(), screens_.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; }) ||
           ScreenText().find(text) != std::string::npos;
  }

  // The screen at the wait that first showed `text`.
  std::string ScreenWith(const std::string& text) const {
    for (const auto& s : screens_)
      if (s.find(text) != std::string::npos) return s;
    return {};
  }

  std::vector<std::string> UnzipLog() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Home("unzip.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // "DIR -o A:\NAME" for each start: the folder below drive C and the tail.
  std::vector<std::string> Starts() const {
    std::vector<std::string> out;
    for (const auto& line : UnzipLog()) {
      const size_t blank = line.find(' ');
      const size_t tail = line.find(" -o ");
      std::string dir = line.substr(0, blank);
      if (dir.compare(0, disk_.size(), disk_) == 0) dir = "C:" + dir.substr(disk_.size());
      out.push_back(dir + (tail == std::string::npos ? "" : line.substr(tail)));
    }
    return out;
  }

  std::string disk_, floppy_;
  pc::headless::Setup setup_;
  std::vector<std::string> screens_;
  std::vector<std::pair<int, int>> cursors_;
  std::function<void()> onWait_;
};
