// --help and --version, answered one way by every program of the kit, the
// DOS programs and the build tools alike: on standard output, before the
// terminal is touched. Header only, so a tool takes it without the PC; the
// target pc_usage brings it with KIT_VERSION, the project's version.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifndef KIT_VERSION
#error "KIT_VERSION comes with the target pc_usage"
#endif

namespace pc {

inline constexpr std::string_view kKitVersion = KIT_VERSION;

// The name a program was started by: argv[0] without its folder, or
// `fallback` when argv[0] is empty.
inline std::string CommandName(const char* argv0, std::string_view fallback) {
  const std::string_view started = argv0 ? argv0 : "";
  const std::string_view name = started.substr(started.rfind('/') + 1);
  return std::string(name.empty() ? fallback : name);
}

// When argv[1] is --help or --version: writes `usage`, or "NAME VERSION"
// (NAME as CommandName gives it), on standard output and returns the exit
// status, 0, or 1 when standard output could not take it. -1 for any other
// command line, which keeps its meaning.
inline int AnswerHelpOrVersion(int argc, char** argv, std::string_view usage, std::string_view name) {
  if (argc < 2) return -1;
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else if (std::strcmp(word, "--version") == 0) {
    const std::string line = CommandName(argv[0], name) + " " + std::string(kKitVersion) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  } else {
    return -1;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace pc
