// The names tried for a new file: the name itself, then its stem ending in
// 1 to 99, each a DOS name of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "console/newfile.h"

// Every name tried for a new file is a DOS name of its own in the same
// folder, with the same extension.
TEST(NewFileNames, AHundredDistinctDosNames) {
  for (const std::string name : {"C:\\KELWORK\\~PKUNZIP.EXE", "KELSHOW.$$$", "C:\\~A.TXT", "~NOEXT"}) {
    const size_t start = name.find_last_of("\\") + 1;
    const size_t dot = std::min(name.find('.', start), name.size());
    std::set<std::string> seen;
    for (int n = 0; n < kNewFileNames; ++n) {
      const std::string numbered = NumberedName(name, n);
      EXPECT_TRUE(seen.insert(numbered).second) << numbered;
      EXPECT_EQ(numbered.substr(0, start), name.substr(0, start)) << numbered;
      const size_t numberedDot = std::min(numbered.find('.', start), numbered.size());
      EXPECT_LE(numberedDot - start, 8u) << numbered;
      EXPECT_EQ(numbered.substr(numberedDot), name.substr(dot)) << numbered;
      EXPECT_EQ(numbered[start], name[start]) << numbered;
    }
  }
  EXPECT_EQ(NumberedName("C:\\KELWORK\\~PKUNZIP.EXE", 1), "C:\\KELWORK\\~PKUNZI1.EXE");
  EXPECT_EQ(NumberedName("KELSHOW.$$$", 12), "KELSHO12.$$$");
}
