// Video memory and the text console: clearing to the end of a line inside a
// window, and the BIOS teletype service.
#include <string>

#include "harness.h"
#include "pc/pc.h"

class VideoTest : public HomeTest {};

namespace {

// Every cell of page 0 holds `ch` in `attr`.
void FillScreen(uint8_t ch, uint8_t attr) {
  uint8_t* page = pc::VideoPage(0);
  for (int i = 0; i < 80 * pc::kRows; ++i) {
    page[2 * i] = ch;
    page[2 * i + 1] = attr;
  }
}

}  // namespace

// The line is cleared from the cursor to the window's right edge in the text
// colours; the cells left of the cursor and outside the window stay, and so
// does the cursor.
TEST_F(VideoTest, ClrEolClearsFromTheCursorToTheWindowsEdge) {
  int x = 0, y = 0;
  Run([&] {
    FillScreen('#', 0x70);
    pc::Window(11, 3, 40, 10);
    pc::GotoXY(5, 2);
    pc::TextColor(14);
    pc::TextBackground(1);
    pc::ClrEol();
    x = pc::WhereX();
    y = pc::WhereY();
  });
  EXPECT_EQ(pc::headless::Row(4), std::string(14, '#') + std::string(26, ' ') + std::string(40, '#'));
  EXPECT_EQ(pc::headless::Row(3), std::string(80, '#'));
  EXPECT_EQ(pc::headless::AttrAt(14, 4), 0x70);
  EXPECT_EQ(pc::headless::AttrAt(15, 4), 0x1E);
  EXPECT_EQ(pc::headless::AttrAt(40, 4), 0x1E);
  EXPECT_EQ(pc::headless::AttrAt(41, 4), 0x70);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
}

// Teletype output writes at the cursor keeping each cell's attribute, wraps
// at the right edge, scrolls at the bottom (the new line in the attribute of
// the bottom row's first cell), acts on BS, CR and BEL, and is a BIOS call
// each time.
TEST_F(VideoTest, TeletypeWritesWrapsAndScrollsKeepingTheCellsAttributes) {
  int col = 0, row = 0;
  long calls = 0;
  const std::string text = "abxy\bq\rz\a";
  Run([&] {
    FillScreen('.', 0x1F);
    pc::VideoPage(0)[2 * 80 * (pc::kRows - 1) + 1] = 0x4E;
    pc::VideoSetCursor(0, 78, pc::kRows - 1);
    const long before = pc::VideoBiosCalls();
    for (const char ch : text) pc::VideoTeletype(static_cast<uint8_t>(ch));
    calls = pc::VideoBiosCalls() - before;
    pc::VideoGetCursor(0, &col, &row);
  });
  EXPECT_EQ(pc::headless::Row(24), std::string(78, '.') + "ab");
  EXPECT_EQ(pc::headless::Row(25), "zq" + std::string(78, ' '));
  EXPECT_EQ(pc::headless::AttrAt(80, 24), 0x1F);
  EXPECT_EQ(pc::headless::AttrAt(1, 25), 0x4E);
  EXPECT_EQ(pc::headless::AttrAt(80, 25), 0x4E);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, pc::kRows - 1);
  EXPECT_EQ(pc::headless::Recorded().bells, 1);
  EXPECT_EQ(calls, static_cast<long>(text.size()));
}
