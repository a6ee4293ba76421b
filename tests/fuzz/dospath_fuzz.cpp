// The drive map and DOS path resolution on any names. Lines of the input:
// up to three "entry=target" lines make the drive map (~/.dosdevices), the
// rest are DOS paths to change to, look up and open.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_home.h"

namespace {

// Runs arbitrary names through the drive map and the DOS path calls. Each input is split at line
// feeds: early lines holding an equals sign become symbolic links in .dosdevices, and other lines
// of up to 300 bytes collect in gPaths. UsePaths takes no arguments and reads that shared list
// inside the headless run, so links and list must be complete before the run starts.
std::vector<std::string> gPaths;

void UsePaths() {
  for (const std::string& path : gPaths) {
    std::string text, host;
    int attributes = 0;
    pc::GetAttributes(path, &attributes);
    pc::HostPath(path, &host);
    pc::File f;
    pc::Assign(f, path);
    pc::SetFileMode(pc::kReadOnly);
    if (pc::ResetText(f) == pc::kOk) {
      pc::ReadLineFrom(f, &text, 80);
      pc::Close(f);
    }
    // A change that succeeds stays in force, so relative names later in the list start from the
    // new directory.
    pc::ChangeDir(path);
    pc::GetDir(0, &text);
    pc::DiskFree(path.empty() ? 0 : path[0]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string& home = fuzz::Home();
  static const bool tree = [&] {
    fs::create_directories(home + "/KELVUE/Sub");
    fs::create_directories(home + "/other/Dir");
    fuzz::WriteFile(home + "/KELVUE/Read.Me", "text\r\n");
    return true;
  }();
  (void)tree;
  const std::string devices = home + "/.dosdevices";
  std::error_code ec;
  // Links from the previous input must go, or the drive map would depend on more than this input.
  fs::remove_all(devices, ec);
  fs::create_directories(devices);

  std::string input(reinterpret_cast<const char*>(data), size);
  gPaths.clear();
  int entries = 0;
  size_t start = 0;
  // The test includes the end position, so "a\n" gives "a" and an empty path.
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    const size_t eq = line.find('=');
    if (entries < 3 && eq != std::string::npos && eq > 0 && line.find('\0') == std::string::npos) {
      const std::string name = line.substr(0, eq), target = line.substr(eq + 1);
      if (name != "." && name != ".." && name.find('/') == std::string::npos)
        [[maybe_unused]] int r = symlink((target.empty() || target[0] != '/' ? home + "/" + target : target).c_str(),
                                         (devices + "/" + name).c_str());
      // Refused names such as "." also use up one of the three entries.
      ++entries;
    } else if (line.size() <= 300) {
      gPaths.push_back(line);
    }
    start = end + 1;
  }
  pc::headless::Run(UsePaths, fuzz::InHome());
  return 0;
}
