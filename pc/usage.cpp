// --help and --version, answered before the terminal is taken.
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/pc.h"

namespace pc {

// Looks at argv[1] only. Returns -1 when it is neither option, 0 when the answer was written and 1
// when stdout reported an error.
int AnswerHelpOrVersion(int argc, char** argv, std::string_view usage, std::string_view version) {
  if (argc < 2) return -1;
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else if (std::strcmp(word, "--version") == 0) {
    std::string name = argv[0] ? argv[0] : "program";
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // The precision bounds the view, which need not end in a null.
    std::printf("%s %.*s\n", name.c_str(), static_cast<int>(version.size()), version.data());
  } else {
    return -1;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace pc
