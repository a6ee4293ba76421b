// Any bytes as an archive unpacked into an empty folder: nothing may land
// outside it, nothing it leaves is a link, and every name it writes shows as
// it is (UTF-8 without control characters).
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/pkunzip/names.h"
#include "tools/pkunzip/unpack.h"

namespace fs = std::filesystem;

namespace {

char gRoot[] = "/tmp/kelvue-unzip-fuzz-XXXXXX";

const fs::path& Root() {
  static const fs::path root = [] {
    if (!mkdtemp(gRoot)) std::abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(gRoot, ec);
    });
    return fs::path(gRoot);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path archive = Root() / "ARCHIVE.ZIP", out = Root() / "out";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out);
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  pkunzip::Options options;
  options.overwrite = true;
  options.quiet = true;
  pkunzip::Unpack(archive.string(), "ARCHIVE.ZIP", out.string(), options);
  // Only the archive and the folder stand beside each other.
  for (const auto& entry : fs::directory_iterator(Root()))
    if (entry.path() != archive && entry.path() != out) std::abort();
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (entry.is_symlink()) std::abort();
    const std::string name = entry.path().filename().string();
    if (pkunzip::Printable(name) != name) std::abort();
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) == 0 && (st.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWOTH))) std::abort();
  }
  return 0;
}
