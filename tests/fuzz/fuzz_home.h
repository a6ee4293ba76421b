// What every fuzz target shares: one temporary home (drive C: and LPT1) for
// the whole run, and the input written where the program looks for it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "pc/headless.h"

namespace fuzz {

inline char gFuzzRoot[] = "/tmp/kelvue-fuzz-XXXXXX";

inline const std::string& Home() {
  static const std::string home = [] {
    if (!mkdtemp(gFuzzRoot)) std::abort();
    std::string dir = std::string(gFuzzRoot) + "/home";
    std::filesystem::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(gFuzzRoot, ec);
    });
    return dir;
  }();
  return home;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A headless run in the home directory (drive C:, its root).
inline pc::headless::Setup InHome() {
  pc::headless::Setup setup;
  setup.hostCwd = Home();
  setup.heapLimit = 4u << 20;
  return setup;
}

}  // namespace fuzz
