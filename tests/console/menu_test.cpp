// The menu box: its size and place for a list of items, its frame, and the
// keys that choose an item.
#include <string>
#include <vector>

#include "console/menu.h"
#include "console/screen.h"
#include "program_test.h"

namespace keys = pc::keys;

// These tests check the menu from its geometry up to the chosen item. The box size is computed
// without a running machine; drawing and selecting run inside the headless one, with scripted keys
// and a hook that samples colours at each wait. Choices are compared together with the tones
// sounded, since a refused key is heard and not otherwise reported.
class MenuTest : public ProgramTest {};

TEST_F(MenuTest, MenuBoxGeometry) {
  struct Case {
    int count;
    size_t length;
    int x1, y1, x2, y2;
  };
  // The box is length + 18 columns wide, with lengths under 25 counted as 25, and 2 * count + 5
  // rows high, at most 25. Five items of 30 give 48 columns, 17 to 64, and 15 rows, 6 to 20;
  // twelve items would need 29 rows and get 25.
  const Case cases[] = {{4, 25, 20, 7, 62, 19}, {4, 10, 20, 7, 62, 19}, {5, 30, 17, 6, 64, 20},
                        {10, 60, 2, 1, 79, 25}, {12, 60, 2, 1, 79, 25}, {1, 26, 19, 10, 62, 16}};
  for (const auto& c : cases) {
    MenuItemList items;
    for (int i = 0; i < 10; ++i) items[i] = std::string(c.length, 'x');
    const MenuBox b = MenuBoxGeometry(items, c.count);
    EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2}), std::vector<int>({c.x1, c.y1, c.x2, c.y2}))
        << c.count << " items of " << c.length;
  }
}

TEST_F(MenuTest, DrawBoxFramesWithinColumn79) {
  int wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0, col = 0, row = 0;
  Run([&] {
    // Column 80 is asked for but the frame stops at 79: corner, 3 bars, 9 characters of title, 65
    // bars and corner make 79.
    DrawBox(1, 1, 80, 25, "TITLE");
    pc::GetWindow(&wx1, &wy1, &wx2, &wy2);
    col = pc::WhereX();
    row = pc::WhereY();
  });
  EXPECT_EQ(pc::headless::RowText(1), "\u2554\u2550\u2550\u2550[ TITLE ]" + [] {
    std::string s;
    for (int i = 0; i < 65; ++i) s += "\u2550";
    return s;
  }() + "\u2557");
  EXPECT_EQ(pc::headless::RowText(12), "\u2551" + std::string(77, ' ') + "\u2551");
  EXPECT_EQ(pc::headless::CharAt(80, 25), ' ');
  EXPECT_EQ(pc::headless::CharAt(79, 25), 0xBC);
  // The window left behind is the inside of the frame, with the cursor at its top left corner, so
  // later output cannot overwrite the border.
  EXPECT_EQ(std::vector<int>({wx1, wy1, wx2, wy2, col, row}), std::vector<int>({2, 2, 78, 24, 1, 1}));
  Run([] { DrawBox(10, 5, 30, 8, ""); });
  std::string top = "\u2554";
  for (int i = 0; i < 19; ++i) top += "\u2550";
  EXPECT_EQ(pc::headless::RowText(5), std::string(9, ' ') + top + "\u2557");
}

TEST_F(MenuTest, SelectMenuKeys) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int count, initial, choice, tones;
  };
  // Moves stop at both ends instead of wrapping round. A function key chooses its item at once,
  // without Enter, but F6 in a menu of four only sounds a tone. Esc gives 0, and an initial item
  // of 9 among three is lowered to 3.
  const Case cases[] = {
      {"down five times", {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter}, 4, 1, 4, 0},
      {"F6 of four, then F4", {keys::F(6), keys::F(4)}, 4, 1, 4, 1},
      {"Esc", {keys::kDown, keys::kEsc}, 4, 1, 0, 0},
      {"up at the first", {keys::kUp, keys::kLeft, keys::kShiftTab, keys::kEnter}, 4, 1, 1, 0},
      {"tab and right", {keys::kTab, keys::kRight, keys::kEnter}, 4, 1, 3, 0},
      {"end then home", {keys::kEnd, keys::kPgUp, keys::kHome, keys::kPgDn, keys::kEnter}, 4, 1, 4, 0},
      {"initial lowered", {keys::kEnter}, 3, 9, 3, 0},
      {"other keys", {keys::CharKey('x'), keys::kIns, keys::F(10), keys::kEnter}, 9, 2, 2, 3},
  };
  for (const auto& c : cases) {
    pc::headless::QueueEachKey(c.keys);
    int16_t choice = -1;
    Run([&] {
      MenuItemList items;
      for (int i = 0; i < 10; ++i) items[i] = "ITEM " + std::to_string(i + 1);
      choice = SelectMenu(items, c.count, c.initial);
    });
    EXPECT_EQ(choice, c.choice) << c.name;
    EXPECT_EQ(static_cast<int>(pc::headless::Recorded().tones.size()), c.tones) << c.name;
    // Equal to the total above, so every tone heard has the menu's own pitch and length.
    EXPECT_EQ(TonesOf(kMenuToneHz, kMenuToneMs), c.tones) << c.name;
  }
}

TEST_F(MenuTest, SelectMenuHighlightsOnlyTheItemText) {
  pc::headless::QueueEachKey({keys::kDown});
  std::vector<uint8_t> atFirst, atSecond;
  int waits = 0;
  pc::headless::OnWait([&] {
    // The first wait shows item 1 chosen; the wait after the Down key shows item 2.
    auto& v = waits++ == 0 ? atFirst : atSecond;
    // Item 1 stands on screen row 9 (box row 7), its text from column 34.
    v = {pc::headless::AttrAt(34, 9), pc::headless::AttrAt(39, 9), pc::headless::AttrAt(40, 9),
         pc::headless::AttrAt(34, 11)};
  });
  Run([] {
    SetColourScheme(5, 15, 11);
    MenuItemList items{"ITEM 1", "ITEM 2", "ITEM 3", "ITEM 4"};
    SelectMenu(items, 4, 1);
  });
  // Normal text is 0x5B, colour 11 on background 5. The highlight swaps the two, and as a
  // background has only three bits here, 11 becomes 3, giving 0x35. Column 40, just past the six
  // characters of "ITEM 1", stays normal.
  EXPECT_EQ(atFirst, (std::vector<uint8_t>{0x35, 0x35, 0x5B, 0x5B}));
  EXPECT_EQ(atSecond, (std::vector<uint8_t>{0x5B, 0x5B, 0x5B, 0x35}));
}
