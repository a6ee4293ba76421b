// Where install takes the kit from: the directory it starts in, as a
// source directory every kit file's name can be built from.
#include <gtest/gtest.h>

#include <string>

#include "install/install.h"

TEST(SourceDir, SourceDirOfARootAndOfASubdirectory) {
  EXPECT_EQ(SourceDirOf("A:\\"), "A:\\");
  EXPECT_EQ(SourceDirOf("C:\\DIST"), "C:\\DIST\\");
  EXPECT_EQ(SourceDirOf("C:\\DIST\\SUB"), "C:\\DIST\\SUB\\");
}

// velnora-install starts install only where every name it builds from its
// source directory reaches the file: within a path, and whole after the
// tool's command tail is split at blanks.
TEST(SourceDir, FitsOnlyWhereEveryKitFileIsReached) {
  const std::string longest = "Z:\\" + std::string(64, 'D');  // 67 characters
  const struct {
    std::string dir;
    bool fits;
  } cases[] = {
      {"A:\\", true},           {longest, true},           {longest + "D", false},
      {"C:\\MY KIT", true},     {"C:\\MY  KIT", false},   {"C:\\MY\tKIT", false},
      {std::string(81, 'D'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceDirFits(c.dir), c.fits) << c.dir;
    if (c.fits) {
      EXPECT_LE(SourceDirOf(c.dir).size() + std::string("TESTDATA.ZIP").size(), kPathMax) << c.dir;
    }
  }
}
