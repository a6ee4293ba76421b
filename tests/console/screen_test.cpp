// The screen layer: the colour roles of a scheme, the screen stack, and
// whole screens written directly or through the BIOS.
#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "pc/pc.h"
#include "program_test.h"

// Drives the screen code inside a headless run and checks afterwards what it left behind. Each
// test body passes a lambda to Run, which copies colours, cursor, window and screen rows into
// locals while the program state is still live; the expectations then compare those locals outside
// the run. Save and restore is exercised through nested pushes and pops, and whole-screen transfer
// through both the direct and the BIOS route.
class ScreenTest : public ProgramTest {};

TEST_F(ScreenTest, ColourRolesOfTheSchemesInUse) {
  struct Case {
    int background, secondary, primary;
    uint8_t normal, reverse, bright, primaryText, secondaryText;
  };
  // An attribute is background * 16 + text colour, so 5 and 11 give 0x5B and secondary 15 gives
  // 0x5F. Reverse swaps the two, but a background keeps only three bits: primary 11 becomes 11 & 7
  // = 3, hence 0x35, and 15 becomes 7, hence 0x70.
  const Case cases[] = {
      {5, 15, 11, 0x5B, 0x35, 0x5B, 0x5B, 0x5F},
      {0, 7, 15, 0x0F, 0x70, 0x0F, 0x0F, 0x07},
      {1, 10, 11, 0x1B, 0x31, 0x1B, 0x1B, 0x1A},
      {0, 11, 15, 0x0F, 0x70, 0x0F, 0x0F, 0x0B},
  };
  for (const auto& c : cases) {
    uint8_t normal = 0, reverse = 0, bright = 0, primary = 0, secondary = 0, cleared = 0;
    Run([&] {
      SetColourScheme(c.background, c.secondary, c.primary);
      // The bottom right cell already carries the new colour, so setting a scheme must also clear
      // the screen as far as its last cell.
      cleared = pc::headless::AttrAt(80, 25);
      normal = pc::TextAttr();
      ReverseColours();
      reverse = pc::TextAttr();
      NormalColours();
      BrightText();
      bright = pc::TextAttr();
      PrimaryText();
      primary = pc::TextAttr();
      SecondaryText();
      secondary = pc::TextAttr();
    });
    EXPECT_EQ(normal, c.normal) << c.background << "," << c.secondary << "," << c.primary;
    EXPECT_EQ(cleared, c.normal);
    EXPECT_EQ(reverse, c.reverse);
    EXPECT_EQ(bright, c.bright);
    EXPECT_EQ(primary, c.primaryText);
    EXPECT_EQ(secondary, c.secondaryText);
  }
}

TEST_F(ScreenTest, PushAndPopGiveBackScreenWindowAndCursor) {
  std::string before, after;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, col = 0, row = 0;
  uint8_t colourAfter = 0, schemeAfter = 0;
  Run([&] {
    SetColourScheme(5, 15, 11);
    pc::Write("underneath");
    pc::Window(10, 5, 60, 20);
    pc::GotoXY(3, 4);
    before = pc::headless::Row(1);
    // The push has to come before the next scheme, because setting a scheme clears the screen that
    // is to be saved.
    ScreenStack("push");
    SetColourScheme(0, 7, 15);  // the temporary screen
    pc::TextColor(14);
    pc::Write("temporary");
    ScreenStack("pop");
    after = pc::headless::Row(1);
    pc::GetWindow(&x1, &y1, &x2, &y2);
    col = pc::WhereX();
    row = pc::WhereY();
    colourAfter = pc::TextAttr();
    schemeAfter = ColourScheme.SchemeBackground;
  });
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 5, 60, 20}));
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(schemeAfter, 5);
  // 0x0E is the temporary screen's text colour 14 on background 0, still active although the
  // scheme record is back at background 5.
  EXPECT_EQ(colourAfter, 0x0E);  // pop does not apply the colours it restores
}

TEST_F(ScreenTest, PushLeavesTheCursorOnBothRoutes) {
  for (const bool direct : {true, false}) {
    int col = 0, row = 0, screenCol = 0, screenRow = 0;
    std::string saved;
    Run([&] {
      SetUseDirectVideo(direct);
      pc::Write("underneath");
      pc::Window(10, 5, 60, 20);
      pc::GotoXY(3, 4);
      ScreenStack("PUSH");
      col = pc::WhereX();
      row = pc::WhereY();
      screenCol = pc::headless::CursorCol();
      screenRow = pc::headless::CursorRow();
      pc::Write("x");  // the temporary screen starts where the caller left off
      ScreenStack("POP");
      // substr counts from 0, so this takes screen columns 12 and 13, where the x was written.
      // Blanks there show that the pop removed it.
      saved = pc::headless::Row(8).substr(11, 2);
    });
    EXPECT_EQ(col, 3) << (direct ? "direct" : "BIOS");
    EXPECT_EQ(row, 4) << (direct ? "direct" : "BIOS");
    // WhereX counts within the window, CursorCol across the screen: 10 + 3 - 1 = 12, and for the
    // row 5 + 4 - 1 = 8.
    EXPECT_EQ(screenCol, 12) << (direct ? "direct" : "BIOS");
    EXPECT_EQ(screenRow, 8) << (direct ? "direct" : "BIOS");
    EXPECT_EQ(saved, "  ") << (direct ? "direct" : "BIOS");
  }
}

TEST_F(ScreenTest, StackIsLastInFirstOutAndIgnoresOtherCommands) {
  std::vector<std::string> rows;
  bool untouched = false;
  Run([&] {
    pc::Write("one");
    ScreenStack("PUSH");
    pc::ClrScr();
    pc::Write("two");
    ScreenStack("Push");
    pc::ClrScr();
    pc::Write("three");
    // Near misses in case, blanks and length. Obeying one of them would change the stack depth
    // checked next.
    for (const char* word : {"PUSH ", " push", "pUSH", "", "Pop ", "POp", "pushpushpushpushpushpush"})
      ScreenStack(word);
    // Exactly two entries must remain; the null tests run in order, so a shorter stack gives false
    // instead of following a null pointer.
    untouched = ScreenStackTop != nullptr && ScreenStackTop->Next != nullptr && ScreenStackTop->Next->Next == nullptr;
    ScreenStack("pop");
    rows.push_back(pc::headless::RowText(1));
    ScreenStack("POP");
    rows.push_back(pc::headless::RowText(1));
    ScreenStack("Pop");  // empty: nothing happens
    rows.push_back(pc::headless::RowText(1));
  });
  EXPECT_TRUE(untouched);
  EXPECT_EQ(rows, (std::vector<std::string>{"two", "one", "one"}));
}

TEST_F(ScreenTest, DirectRouteUsesTheVisiblePageAndBiosRouteGoesCellByCell) {
  ScreenImage image{};
  // 2000 cells are 80 by 25. The letters repeat every 26 cells, not every 80, so neighbouring rows
  // differ and a misplaced row would show.
  for (int i = 0; i < 2000; ++i) image[i] = {static_cast<uint8_t>('a' + i % 26), 0x1E};
  long biosCalls = 0;
  uint8_t page1First = 0, monoFirst = 0, colourFirst = 0;
  int cursorCol = 0, cursorRow = 0;
  pc::headless::Setup colour;
  Run([&] {
    pc::VideoSetPage(1);
    WriteScreenDirect(image);
    // In 80-column text mode a page takes 4096 bytes, so this is the first character of page 1.
    // Byte 0 belongs to page 0 and must still be blank.
    page1First = pc::VideoSegment(pc::kColourSegment)[4096];
    colourFirst = pc::VideoSegment(pc::kColourSegment)[0];
    pc::VideoSetPage(0);
    // Taking the difference leaves out calls made earlier, and the cursor query comes after the
    // count is closed.
    const long before = pc::VideoBiosCalls();
    WriteScreenBios(image);
    biosCalls = pc::VideoBiosCalls() - before;
    pc::VideoGetCursor(0, &cursorCol, &cursorRow);
  }, colour);
  EXPECT_EQ(page1First, 'a');
  EXPECT_EQ(colourFirst, ' ');
  EXPECT_EQ(biosCalls, 2000);
  EXPECT_EQ(cursorCol, 79);  // left on the last cell
  EXPECT_EQ(cursorRow, 24);

  pc::headless::Setup mono;
  mono.startMode = 7;
  ScreenImage back{};
  Run([&] {
    pc::VideoSetPage(3);  // no other page in mode 7
    WriteScreenDirect(image);
    monoFirst = pc::VideoSegment(pc::kMonoSegment)[0];
    // Reading back by the other route than the one that wrote checks that both agree on cell order
    // and on the character and colour bytes.
    ReadScreenBios(back);
  }, mono);
  EXPECT_EQ(monoFirst, 'a');
  EXPECT_EQ(std::memcmp(back.data(), image.data(), sizeof image), 0);
}

TEST_F(ScreenTest, PushWithoutMemoryIsHeapOverflow) {
  pc::headless::Setup small;
  // Less than the 4000 bytes that 2000 cells of character and colour need, so the push cannot get
  // its memory and the run ends with 203.
  small.heapLimit = 3000;
  EXPECT_EQ(Run([] { ScreenStack("PUSH"); }, small), 203);
}
