// DOS file attributes, and time stamps kept to the nanosecond.
#include <string>

#include "harness.h"
#include "pc/pc.h"

// Sets attributes and a time stamp on a file inside a session, reads both back there, and compares
// them once the session has ended.
class AttributesTest : public HomeTest {};

TEST_F(AttributesTest, AttributesAndTimeStampsKeepFullPrecision) {
  WriteFile(Home("A.DAT"), "x");
  int attr = 0;
  pc::DateTime stamp;
  Run([&] {
    pc::Check(pc::SetAttributes("A.DAT", pc::kAttrHidden | pc::kAttrSystem | pc::kAttrArchive));
    pc::Check(pc::GetAttributes("a.dat", &attr));
    pc::File f;
    pc::Assign(f, "A.DAT");
    pc::Check(pc::Reset(f, 1));
    pc::Check(pc::SetFileTime(f, {1991, 4, 4, 10, 30, 15, 123456789}));
    pc::Check(pc::Close(f));
    // Opened afresh, so that the stamp read is the one the file kept after Close, down to the
    // nanosecond, not one remembered by the open file.
    pc::Check(pc::Reset(f, 1));
    pc::Check(pc::GetFileTime(f, &stamp));
    pc::Check(pc::Close(f));
  }, In());
  EXPECT_EQ(attr, pc::kAttrHidden | pc::kAttrSystem | pc::kAttrArchive);
  EXPECT_EQ(stamp.year, 1991);
  EXPECT_EQ(stamp.month, 4);
  EXPECT_EQ(stamp.day, 4);
  EXPECT_EQ(stamp.hour, 10);
  EXPECT_EQ(stamp.minute, 30);
  EXPECT_EQ(stamp.second, 15);
  EXPECT_EQ(stamp.nanosecond, 123456789);
}
