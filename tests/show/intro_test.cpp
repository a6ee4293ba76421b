// The introduction: its five pages and their prompts, its colours, and a
// line centred on the screen.
#include <string>
#include <vector>

#include "console/text.h"
#include "program_test.h"
#include "show/intro.h"

namespace keys = pc::keys;

// Runs the introduction on queued keys while a wait hook keeps the rows, video mode or attributes
// of the screen, which are checked after the run. CentreLine is run by itself for several lengths,
// and its text is looked up on the screen.
class IntroTest : public ProgramTest {};

TEST_F(IntroTest, IntroductionPagesAndTheirPrompts) {
  std::vector<std::vector<std::string>> pages;
  std::vector<int> modes;
  pc::headless::OnWait([&] {
    pages.push_back(ScreenRows());
    modes.push_back(pc::VideoGetMode());
  });
  // Keys typed ahead do not skip a page.
  for (int i = 0; i < 5; ++i) pc::headless::QueueKeys({keys::kSpace, keys::kSpace, keys::kSpace});
  pc::headless::Setup setup;
  setup.startMode = 1;
  long biosCalls = 0;
  int modeAfter = -1;
  Run([&] {
    ShowIntroduction();
    biosCalls = pc::VideoBiosCalls();
    modeAfter = pc::VideoGetMode();
  }, setup);
  ASSERT_EQ(pages.size(), 5u);
  // Screen rows count from 1, pages[p] from 0. Page 5 has its prompt in row 19, index 18; index 17
  // and indexes 19 to 24 must be blank.
  const int promptRows[] = {25, 24, 24, 23, 19};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(pages[p][promptRows[p] - 1], " ANY KEY TO CONTINUE") << "page " << p + 1;
    EXPECT_EQ(pages[p][promptRows[p] - 2], "") << "page " << p + 1;
    for (int r = promptRows[p]; r < 25; ++r) EXPECT_EQ(pages[p][r], "") << "page " << p + 1;
    for (const auto& row : pages[p]) EXPECT_LE(row.size(), 79u) << row;
    EXPECT_EQ(modes[p], 3);
  }
  EXPECT_EQ(modeAfter, 1);
  EXPECT_GT(biosCalls, 1000);
  EXPECT_EQ(pages[0][0], std::string(21, ' ') + kVendor.Name);
  EXPECT_EQ(pages[0][4], std::string(30, ' ') + "Phone: 416-555-0142");
  EXPECT_EQ(pages[1][20], "CD \\KELVUE");
  EXPECT_EQ(pages[1][21], "KELSHOW BW");
  EXPECT_EQ(pages[2][14], "KELSHOW BIOS");
  EXPECT_EQ(pages[2][21], "KELSHOW BW BIOS");
  EXPECT_EQ(pages[3][0], "HOW TO ORDER");
  EXPECT_EQ(pages[3][1], "------------");
  EXPECT_EQ(pages[4][12], " Phone: 416-555-0142");
}

TEST_F(IntroTest, IntroductionUsesBrightAndNormalTextOnBlack) {
  std::vector<uint8_t> attrs;
  pc::headless::OnWait([&] {
    // Filled at the first wait only, so the later pages do not overwrite the colours of page 1.
    if (attrs.empty()) attrs = {pc::headless::AttrAt(22, 1), pc::headless::AttrAt(1, 7), pc::headless::AttrAt(2, 25)};
  });
  for (int i = 0; i < 5; ++i) pc::headless::QueueKeys({keys::kSpace});
  Run([] { ShowIntroduction(); });
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x0F, 0x07, 0x07}));
}

TEST_F(IntroTest, CentreLine) {
  struct Case {
    size_t length;
    int column;
  };
  // Column is (80 - length) / 2 + 1 in whole numbers: 19 gives 30 + 1 = 31, 78 gives 2. Lengths 79
  // and 80 stay at column 5, where GotoXY left the cursor.
  const Case cases[] = {{19, 31}, {78, 2}, {79, 5}, {80, 5}, {1, 40}};
  for (const auto& c : cases) {
    int found = 0;
    Run([&] {
      pc::GotoXY(5, 3);
      CentreLine(std::string(c.length, 'x'));
      // Going from right to left leaves the leftmost x in found; 0 means the row has none.
      for (int col = 80; col >= 1; --col)
        if (pc::headless::CharAt(col, 3) == 'x') found = col;
    });
    EXPECT_EQ(found, c.column) << c.length;
  }
}
