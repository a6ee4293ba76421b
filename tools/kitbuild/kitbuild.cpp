// kitbuild: packs files into one archive of the distribution kit, each under
// its own name, with its date and time and its Unix permissions (so that the
// slide-show program keeps its execute bit when it is unpacked).
//
//   kitbuild ARCHIVE FILE...
#include <zip.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/usage.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitbuild ARCHIVE FILE...\n"
    "Writes ARCHIVE (replacing it) with every FILE under its own name, keeping\n"
    "its date and time and its permission bits (never set-user-ID, set-group-ID,\n"
    "sticky or writable for others).\n";

// Bits an unpacked file may get: read and execute for all, write for the owner.
constexpr mode_t kShippedBits = 0755;
constexpr int kExternalShift = 16;  // Unix mode in the high half of the external attributes

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Fail(const std::string& what, zip_t* archive) {
  std::fprintf(stderr, "kitbuild: %s\n", what.c_str());
  if (archive) zip_discard(archive);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, "kitbuild"); status >= 0) return status;
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int err = 0;
  zip_t* archive = zip_open(argv[1], ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, err);
    const std::string message = std::string(argv[1]) + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    return Fail(message, nullptr);
  }
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(path + ": not a regular file", archive);
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (!source) return Fail(path + ": " + zip_strerror(archive), archive);
    const zip_int64_t index = zip_file_add(archive, BaseName(path).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return Fail(path + ": " + zip_strerror(archive), archive);
    }
    const zip_uint32_t mode = S_IFREG | (st.st_mode & kShippedBits);
    if (zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << kExternalShift) != 0 ||
        zip_file_set_mtime(archive, index, st.st_mtime, 0) != 0 ||
        zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9) != 0)
      return Fail(path + ": " + zip_strerror(archive), archive);
  }
  if (zip_close(archive) != 0) return Fail(std::string(argv[1]) + ": " + zip_strerror(archive), archive);
  // libzip gives a new archive the execute bit of its temporary file; an
  // archive is data, readable by all.
  if (chmod(argv[1], 0644) != 0) {
    std::fprintf(stderr, "kitbuild: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
