// The build's check of the catalogue: a section whose slides come to print
// another number of pages fails it, in one line naming both counts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sources.h"

namespace slidec {
namespace {

TEST(CatalogueCheck, ASourceThatPrintsOneMorePageFailsTheBuild) {
  std::string pattern = (fs::path(::testing::TempDir()) / "cataloguecheck-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "KELVUE");
  fs::create_directories(dir / "slides");
  for (const auto& entry : fs::directory_iterator(KELVUE_DIR))
    if (entry.path().extension() == ".STX") fs::copy_file(entry.path(), dir / "KELVUE" / entry.path().filename());
  const auto check = [&](std::string* err) {
    const std::string command = std::string(CATALOGUE_CHECK) + " " + (dir / "KELVUE").string() + " " +
                                (dir / "slides").string() + " 2>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    *err = ReadFile(dir / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string err;
  EXPECT_EQ(check(&err), 0);
  EXPECT_EQ(err, "");

  // 45 more lines of text on the first slide of section 1 (3 pages).
  std::string source = ReadFile(fs::path(SLIDES_DIR) / "KSMAIN.slides");
  const size_t text = source.find("\n@text\n");
  ASSERT_NE(text, std::string::npos);
  source.insert(text + 7, Lines(45, "more text"));
  const fs::path changed = dir / "slides" / "KSMAIN.slides";
  std::ofstream(changed, std::ios::binary) << source;
  const std::string compile =
      std::string(SLIDEC_BIN) + " compile " + changed.string() + " " + (dir / "KELVUE").string();
  ASSERT_EQ(std::system(compile.c_str()), 0);
  EXPECT_EQ(check(&err), 1);
  EXPECT_EQ(err, changed.string() + ": prints 4 pages, the catalogue says 3\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace slidec
