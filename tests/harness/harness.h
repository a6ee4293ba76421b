// A temporary home (and with it drives C: and LPT1) for every test, so that
// no test touches the real home directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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
