// What the headless tests share: a temporary home (and with it drives C:
// and LPT1) for every test, so that no test touches the real home
// directory; the screen as rows; the tones sounded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "pc/headless.h"
#include "pc/keys.h"

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvue-test-XXXXXX";
    root_ = mkdtemp(pattern);
    home_ = root_ + "/home";
    std::filesystem::create_directories(home_);
    if (const char* h = std::getenv("HOME")) savedHome_ = h;
    setenv("HOME", home_.c_str(), 1);
    pc::headless::ClearInput();
  }

  void TearDown() override {
    std::error_code ec;
    // A test may leave folders it cannot enter or empty; they are opened up
    // before removal. Only real folders: permissions() follows a symbolic
    // link, and a link may lead to the kit or anywhere outside the tree.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
      if (entry.symlink_status(ec).type() == std::filesystem::file_type::directory)
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
    if (savedHome_.empty()) unsetenv("HOME");
    else setenv("HOME", savedHome_.c_str(), 1);
  }

  // Runs a program headless (hides testing::Test::Run).
  static int Run(std::function<void()> program, const pc::headless::Setup& setup = {}) {
    return pc::headless::Run(std::move(program), setup);
  }

  // A setup that starts in `dir` below the home directory (drive C:).
  pc::headless::Setup In(const std::string& dir = "") const {
    pc::headless::Setup s;
    s.hostCwd = home_ + (dir.empty() ? "" : "/" + dir);
    std::filesystem::create_directories(s.hostCwd);
    return s;
  }

  std::string Home(const std::string& rel = "") const { return rel.empty() ? home_ : home_ + "/" + rel; }
  std::string Root(const std::string& rel = "") const { return rel.empty() ? root_ : root_ + "/" + rel; }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string root_, home_, savedHome_;
};

// A document of `count` lines "line N of the document", CR LF each.
inline std::string DocumentLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " of the document\r\n";
  return text;
}

// A document of `count` lines "L00001" ..., CR LF each: 8 bytes a line.
inline std::string NumberedLines(int count) {
  std::string text;
  char line[16];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "L%05d\r\n", i);
    text += line;
  }
  return text;
}

// The keys that type `text`.
inline std::vector<uint16_t> Type(std::string_view text) {
  std::vector<uint16_t> keys;
  for (const char ch : text) keys.push_back(pc::keys::CharKey(static_cast<unsigned char>(ch)));
  return keys;
}

// Keys one batch after another.
inline std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The visible page, rows 1 to `last`, each as text without trailing blanks.
inline std::vector<std::string> ScreenRows(int last = pc::kRows) {
  std::vector<std::string> rows;
  for (int r = 1; r <= last; ++r) rows.push_back(pc::headless::RowText(r));
  return rows;
}

// The visible page's rows as their CP437 cells, 80 a row.
inline std::vector<std::string> ScreenCells() {
  std::vector<std::string> rows;
  for (int r = 1; r <= pc::kRows; ++r) rows.push_back(pc::headless::Row(r));
  return rows;
}

// Rows of one more screen after those of the screens before.
inline void AddRows(std::vector<std::string>& screens, const std::vector<std::string>& rows) {
  screens.insert(screens.end(), rows.begin(), rows.end());
}

// The page down to its last row that shows anything.
inline std::vector<std::string> Screen() {
  std::vector<std::string> rows = ScreenRows();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The page as one text, a line a row.
inline std::string ScreenText() {
  std::string text;
  for (const std::string& row : ScreenRows()) text += row + "\n";
  return text;
}

// Some row of the page shows `text`.
inline bool ScreenShows(std::string_view text) {
  const std::vector<std::string> rows = ScreenRows();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// The tones of `hz` lasting `ms` sounded in the run so far (or the last).
inline int TonesOf(int hz, long ms) {
  const auto& tones = pc::headless::Recorded().tones;
  return static_cast<int>(
      std::count_if(tones.begin(), tones.end(), [&](const auto& t) { return t.hz == hz && t.durationMs == ms; }));
}

// Keys refused in the run so far (or the last): each gets Buzz's tone.
inline int Beeps() { return TonesOf(kBuzzHz, kBuzzMs); }
