// The menu tree of the slide show: walked with keys, the top menu's screen,
// the back drop and the release line of each edition.
#include <string>
#include <vector>

#include "console/edition.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/screen.h"
#include "console/text.h"
#include "show/menus.h"
#include "slides_fixture.h"

namespace keys = pc::keys;

class MenusTest : public SlidesTest {};

TEST_F(MenusTest, MenuTreeWalkedWithKeys) {
  SmallShow();
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace});  // introduction
  // Top: F1 to the slide-show menu, Esc back; F1, F6 to the extras, F5 shows
  // section 14 (image, text), Esc Esc back to the top, F4 ends.
  pc::headless::QueueEachKey({keys::F(1), keys::kEsc, keys::F(1), keys::F(6), keys::F(5), keys::kSpace,
                              keys::kSpace, keys::kEsc, keys::kEsc, keys::F(4)});
  std::vector<std::string> boxTitles, itemOnes;
  std::vector<uint8_t> highlight;
  pc::headless::OnWait([&] {
    // Only menu screens: the frame's title in row 1.
    if (pc::headless::RowText(1).find("SLIDE SHOW -") == std::string::npos) return;
    for (int r = 1; r <= 25; ++r) {
      const std::string row = pc::headless::RowText(r);
      const size_t f1 = row.find("F1      ");
      if (f1 != std::string::npos) {
        itemOnes.push_back(row.substr(f1 + 8, 28));
        highlight.push_back(pc::headless::AttrAt(static_cast<int>(f1) + 9, r));
        break;
      }
    }
  });
  pc::headless::Setup setup = In("KELVUE");
  setup.clock = {1991, 1, 5, 14, 7, 0};
  EXPECT_EQ(Run(KelshowMain, setup), 0);
  const std::vector<std::string> expected = {
      "DISPLAY SLIDE SHOW DOCUMENTA",  // top
      "INTRODUCTION AND MAIN MENU  ",  // slide-show menu, Esc
      "DISPLAY SLIDE SHOW DOCUMENTA",  // top again
      "INTRODUCTION AND MAIN MENU  ",  // F6
      "MULTIPLE FILES, ENCRYPTION, ",  // not a row 1 item; see below
  };
  ASSERT_GE(itemOnes.size(), 8u);
  EXPECT_EQ(itemOnes[0], expected[0]);
  EXPECT_EQ(itemOnes[1], expected[1]);
  EXPECT_EQ(itemOnes[2], expected[2]);
  EXPECT_EQ(itemOnes[3], expected[1]);
  EXPECT_EQ(itemOnes[4], "RUNNING SEVERAL PAYROLL FILE");  // extras
  EXPECT_EQ(itemOnes[5], "RUNNING SEVERAL PAYROLL FILE");  // extras again after section 14
  EXPECT_EQ(itemOnes[6], expected[1]);
  EXPECT_EQ(itemOnes[7], expected[0]);
  for (const uint8_t a : highlight) EXPECT_EQ(a, 0x35);  // item 1 highlighted every time
  EXPECT_EQ(pc::GetExitProc(), nullptr);
}

TEST_F(MenusTest, TopMenuScreen) {
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace});
  pc::headless::QueueEachKey({keys::kEsc});
  std::vector<std::string> rows, cells;
  std::string address;
  std::vector<uint8_t> attrs;
  pc::headless::OnWait([&] {
    if (pc::headless::RowText(1).find("SLIDE SHOW -") == std::string::npos) return;
    AddRows(rows, ScreenRows());
    AddRows(cells, ScreenCells());
    address = AddressLine();
    attrs = {pc::headless::AttrAt(3, 2), pc::headless::AttrAt(12, 3), pc::headless::AttrAt(73, 8),
             pc::headless::AttrAt(12, 20)};
  });
  pc::headless::Setup setup = In("KELVUE");
  setup.clock = {1991, 1, 5, 14, 7, 0};
  Run(KelshowMain, setup);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].rfind("\u2554\u2550\u2550\u2550[ VELNORA (tm) - SLIDE SHOW - 05-Jan-1991 at 14:07 hrs. ]", 0), 0u);
  // Window column 11 of the heading window is screen column 12.
  EXPECT_EQ(cells[2].find("RELEASED WITH SLIDES AND EXPLANATORY TEXT AS AT MARCH 1990"), 11u);
  EXPECT_EQ(cells[22].find("VELNORA (tm) is a trademark"), 7u);
  EXPECT_EQ(cells[23].find(address), 3u);
  EXPECT_NE(rows[22].find("VELNORA (tm) is a trademark of Kelvane Software Ltd."), std::string::npos);
  EXPECT_NE(rows[23].find(address), std::string::npos);
  // Pattern: light shade in black on magenta; shadow: dark shade, right of
  // and below the box.
  auto at = [&](int col, int row) { return static_cast<uint8_t>(cells[row - 1][col - 1]); };
  EXPECT_EQ(at(3, 2), 0xB0);
  EXPECT_EQ(attrs[0], 0x50);
  EXPECT_EQ(attrs[1], 0x5B);  // the release line in primary text
  EXPECT_EQ(attrs[2], 0x50);
  EXPECT_EQ(at(73, 8), 0xB2);
  EXPECT_EQ(at(74, 8), 0xB2);
  EXPECT_EQ(at(75, 8), 0xB0);
  EXPECT_EQ(at(12, 20), 0xB2);
  EXPECT_EQ(at(11, 20), 0xB0);
}

TEST_F(MenusTest, BackDropInBlackAndWhiteAndWithoutRoomForAShadow) {
  std::vector<uint8_t> got;
  Run([&] {
    SetColourScheme(0, 7, 15);
    DrawBox(1, 1, 80, 25, "");
    MenuItemList items{"ONE", "TWO"};
    BackDrop(items, 2, 3);
    got = {pc::headless::CharAt(3, 2), pc::headless::AttrAt(3, 2), pc::headless::CharAt(63, 10)};
    // A box reaching column 76 gets no shadow; one ending at 75 does.
    pc::ClrScr();
    MenuItemList wide{std::string(54, 'x')};
    BackDrop(wide, 1, 2);
    got.push_back(pc::headless::CharAt(77, 12));
    got.push_back(pc::headless::CharAt(78, 12));
    MenuItemList narrower{std::string(52, 'x')};
    BackDrop(narrower, 1, 2);
    got.push_back(pc::headless::CharAt(76, 12));
    got.push_back(pc::headless::CharAt(77, 12));
  });
  EXPECT_EQ(got, (std::vector<uint8_t>{0xB2, 0x07, 0xB0, ' ', ' ', 0xB0, 0xB0}));
}

TEST_F(MenusTest, EditionDecidesTheReleaseLine) {
  struct Case {
    int edition;
    size_t column;
    const char* text;
  };
  const Case cases[] = {{2, 12, "AT MARCH 1990"}, {3, 13, "AT APRIL 1990"}};
  for (const auto& c : cases) {
    pc::headless::QueueEachKey({keys::kEsc});
    std::string row3;
    pc::headless::OnWait([&] { row3 = pc::headless::Row(3); });
    Run([&] {
      Edition = static_cast<uint8_t>(c.edition);
      InitScreen();
      SetColourScheme(5, 15, 11);
      TopMenu();
      RestoreScreen();
    });
    EXPECT_EQ(row3.find("RELEASED WITH"), c.column - 1) << c.edition;
    EXPECT_NE(row3.find(c.text), std::string::npos) << c.edition;
  }
}
