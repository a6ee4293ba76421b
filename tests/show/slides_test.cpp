// Slide text, slide display, the menu box, the menu tree and the
// introduction pages.
#include "console/edition.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/screen.h"
#include "console/text.h"
#include "program_test.h"
#include "show/catalogue.h"
#include "show/intro.h"
#include "show/menus.h"
#include "show/slides.h"
#include "show/startup.h"

namespace keys = pc::keys;

namespace {

// An .SCN of `records` screens, screen k filled with the letter 'A' + k - 1.
std::string Screens(int records, uint8_t attr = 0x1B) {
  std::string bytes;
  for (int k = 0; k < records; ++k)
    for (int i = 0; i < 2000; ++i) {
      bytes += static_cast<char>('A' + k % 26);
      bytes += static_cast<char>(attr);
    }
  return bytes;
}

// An .STX with one marker per entry of `textLines` (each slide: caption and
// that many text lines "s<slide>l<line>").
std::string SlideText(const std::vector<int>& textLines) {
  std::string stx;
  for (size_t s = 0; s < textLines.size(); ++s) {
    stx += "Screenfile " + std::to_string(s + 1) + "\r\ncaption\r\n";
    // Appended piece by piece: g++ 12 raises a false -Wrestrict on "s" + std::to_string(...).
    for (int l = 1; l <= textLines[s]; ++l)
      stx.append("s").append(std::to_string(s + 1)).append("l").append(std::to_string(l)).append("\r\n");
  }
  return stx;
}

}  // namespace

class SlidesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    BuildMonoAttrMap();
  }

  // Every section: one slide, one line of text.
  void SmallShow() {
    for (int s = 1; s <= 14; ++s) Section(s, SlideText({1}), Screens(1));
  }

  // What the screen shows at each wait of the program.
  struct Wait {
    std::vector<std::string> rows;
    uint8_t attr2356;  // attribute at column 56 of row 23
  };
  std::vector<Wait> waits_;
  void Watch() {
    waits_.clear();
    pc::headless::OnWait([this] {
      Wait w;
      w.rows = ScreenRows();
      w.attr2356 = pc::headless::AttrAt(56, 23);
      waits_.push_back(w);
    });
  }
};

// --- Slide text -----------------------------------------------------------------

TEST_F(SlidesTest, LoadSlideTextFindsMarkersAndKeepsToItsLimits) {
  struct Case {
    const char* name;
    std::string stx;
    int lineCount, slideCount;
    std::vector<int> starts;
  };
  std::string many, markers;
  for (int i = 1; i <= 1200; ++i) many += "line " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 120; ++i) markers += "Screenfile " + std::to_string(i) + "\r\ntext\r\n";
  const Case cases[] = {
      {"empty", "", 0, 0, {}},
      {"no final CR LF", "before\r\nScreenfile A\r\ncap\r\nlast", 4, 1, {2}},
      {"not markers", "screenfile a\r\nScreenfileX\r\nScreenfile\r\nScreenfile \r\n", 4, 1, {4}},
      {"1200 lines", many, 999, 0, {}},
      {"120 markers", markers, 197, 99, {}},
  };
  for (const auto& c : cases) {
    Section(1, c.stx, "");
    std::vector<int> starts;
    bool slot1000Empty = false, lastSlotFilled = false;
    uint16_t entry100 = 1;
    Run([&] {
      LoadSlideText(1);
      for (int k = 1; k <= 100 && SlideStart[k] != 0; ++k) starts.push_back(SlideStart[k]);
      slot1000Empty = SlideLines[1000] == nullptr;
      lastSlotFilled = LineCount == 0 || SlideLines[LineCount] != nullptr;
      entry100 = SlideStart[100];
      FreeSlideText();
    }, In("KELVUE"));
    EXPECT_EQ(LineCount, c.lineCount) << c.name;
    EXPECT_EQ(SlideCount, c.slideCount) << c.name;
    if (!c.starts.empty()) {
      EXPECT_EQ(starts, c.starts) << c.name;
    }
    EXPECT_TRUE(slot1000Empty) << c.name;
    EXPECT_TRUE(lastSlotFilled) << c.name;
    EXPECT_EQ(entry100, 0) << c.name;
  }
  // Reading stops at the 99th marker: its slide has no text.
  EXPECT_EQ(SlideStart[99], 197);
}

TEST_F(SlidesTest, LongLinesAreCutTo79AndTheRestSkipped) {
  Section(1, "Screenfile 1\r\n" + std::string(100, 'x') + "\r\nnext\r\n", "");
  std::string second, third;
  Run([&] {
    LoadSlideText(1);
    second = std::string(LineText(SlideLines[2]));
    third = std::string(LineText(SlideLines[3]));
    FreeSlideText();
  }, In("KELVUE"));
  EXPECT_EQ(second, std::string(79, 'x'));
  EXPECT_EQ(third, "next");
}

TEST_F(SlidesTest, MissingSlideFileEndsThroughTheHandlerWith2) {
  EXPECT_EQ(Run([] {
              InitScreen();
              ShowSection(3);
            }, In("KELVUE")),
            2);
  EXPECT_EQ(pc::headless::RowText(5), " ERROR CODE 2 = FILE NOT FOUND");
}

// --- Slide display -----------------------------------------------------------------

TEST_F(SlidesTest, SlidesShowImagePromptThenTextFiveLinesAtATime) {
  Section(5, SlideText({12, 5, 0}), Screens(3));
  for (int i = 0; i < 12; ++i) pc::headless::QueueKeys({keys::kSpace});
  Watch();
  Run([] {
    InitScreen();
    ShowSection(5);
    RestoreScreen();
  }, In("KELVUE"));
  // Slide 1: image, 5 + 5 + 2 lines; slide 2: image, 5 lines; slide 3: image only.
  ASSERT_EQ(waits_.size(), 7u);
  EXPECT_EQ(waits_[0].rows[22], std::string(55, 'A') + " PRESS ANY KEY TO SEE " + std::string(3, 'A'));
  EXPECT_EQ(waits_[0].rows[23], std::string(55, 'A') + "   EXPLANATORY TEXT   " + std::string(3, 'A'));
  EXPECT_EQ(waits_[0].attr2356, 0xF4);
  EXPECT_EQ(waits_[1].rows[19],
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "> ANY KEY TO CONTINUE <\u2261\u2261\u2261\u2261\u2261\u2261");
  EXPECT_EQ(waits_[1].rows[20], "s1l1");
  EXPECT_EQ(waits_[1].rows[24], "s1l5");
  EXPECT_EQ(waits_[2].rows[20], "s1l6");
  EXPECT_EQ(waits_[3].rows[20], "s1l11");
  EXPECT_EQ(waits_[3].rows[21], "s1l12");
  EXPECT_EQ(waits_[3].rows[22], "");
  EXPECT_EQ(waits_[4].rows[0].substr(0, 10), std::string(10, 'B'));
  EXPECT_EQ(waits_[5].rows[24], "s2l5");
  EXPECT_EQ(waits_[6].rows[0].substr(0, 10), std::string(10, 'C'));  // no text: no second wait
}

TEST_F(SlidesTest, EleventhSlideComesFromTheSecondBlockAndMissingImagesRepeatSlotOne) {
  Section(6, SlideText(std::vector<int>(13, 0)), Screens(12));
  Watch();
  for (int i = 0; i < 13; ++i) pc::headless::QueueKeys({keys::kSpace});
  Run([] {
    InitScreen();
    ShowSection(6);
    RestoreScreen();
  }, In("KELVUE"));
  ASSERT_EQ(waits_.size(), 13u);
  std::string firstLetters;
  for (int i = 0; i < 13; ++i) firstLetters += waits_[i].rows[0][0];
  // Slides 11 and 12 are the second block's two records; slide 13 finds no
  // record and shows slot 1 again.
  EXPECT_EQ(firstLetters, "ABCDEFGHIJKLK");
}

TEST_F(SlidesTest, TrailingPartOfARecordLeavesTheSlotAsItWas) {
  struct Case {
    const char* name;
    std::string scn;
    int slides;
    std::string firstCells;  // the top-left character of each slide
  };
  const Case cases[] = {
      {"one byte after ten records", Screens(10) + "Z", 11, "ABCDEFGHIJA"},
      {"half a record after twelve", Screens(12) + std::string(2000, 'Z'), 13, "ABCDEFGHIJKLK"},
      {"one byte and nothing else", "Z", 1, std::string(1, '\0')},
      {"all but one byte of a record", std::string(3999, 'Z'), 2, std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    Section(6, SlideText(std::vector<int>(c.slides, 0)), c.scn);
    for (int i = 0; i < c.slides; ++i) pc::headless::QueueKeys({keys::kSpace});
    std::string firstCells;
    pc::headless::OnWait([&] { firstCells += static_cast<char>(pc::headless::CharAt(1, 1)); });
    EXPECT_EQ(Run([] {
                InitScreen();
                ShowSection(6);
                RestoreScreen();
              }, In("KELVUE")),
              0) << c.name;
    EXPECT_EQ(firstCells, c.firstCells) << c.name;
  }
}

TEST_F(SlidesTest, BlackAndWhiteDisplayTranslatesTheImages) {
  std::string scn = Screens(1, 0x1B);
  scn[3] = 0x71;  // cell 2
  Section(7, SlideText({1}), scn);
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace});
  uint8_t cell1 = 0, cell2 = 0, prompt = 0, separator = 0, text = 0;
  pc::headless::Setup setup = In("KELVUE");
  setup.args = {"BW"};
  int waits = 0;
  pc::headless::OnWait([&] {
    if (waits++ == 0) {
      cell1 = pc::headless::AttrAt(1, 1);
      cell2 = pc::headless::AttrAt(2, 1);
      prompt = pc::headless::AttrAt(56, 23);
    } else {
      separator = pc::headless::AttrAt(1, 20);
      text = pc::headless::AttrAt(1, 21);
    }
  });
  Run([] {
    InitScreen();
    ShowSection(7);
    RestoreScreen();
  }, setup);
  EXPECT_EQ(cell1, 0x0F);
  EXPECT_EQ(cell2, 0x70);
  EXPECT_EQ(prompt, 0xF0);
  EXPECT_EQ(separator, 0x70);
  EXPECT_EQ(text, 0x0F);
}

TEST_F(SlidesTest, KeysTypedDuringAnImageDoNotSkipTheExplanation) {
  Section(8, SlideText({3}), Screens(1));
  pc::headless::QueueKeys({keys::kSpace, keys::kSpace, keys::kSpace});
  pc::headless::QueueKeys({keys::kSpace});
  Watch();
  Run([] {
    InitScreen();
    ShowSection(8);
    RestoreScreen();
  }, In("KELVUE"));
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_EQ(waits_[1].rows[20], "s1l1");
}

// --- The menu box ----------------------------------------------------------------------

TEST_F(SlidesTest, MenuBoxGeometry) {
  struct Case {
    int count;
    size_t length;
    int x1, y1, x2, y2;
  };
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

TEST_F(SlidesTest, DrawBoxFramesWithinColumn79) {
  int wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0, col = 0, row = 0;
  Run([&] {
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
  EXPECT_EQ(std::vector<int>({wx1, wy1, wx2, wy2, col, row}), std::vector<int>({2, 2, 78, 24, 1, 1}));
  Run([] { DrawBox(10, 5, 30, 8, ""); });
  std::string top = "\u2554";
  for (int i = 0; i < 19; ++i) top += "\u2550";
  EXPECT_EQ(pc::headless::RowText(5), std::string(9, ' ') + top + "\u2557");
}

TEST_F(SlidesTest, SelectMenuKeys) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int count, initial, choice, tones;
  };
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
    EXPECT_EQ(TonesOf(440, 250), c.tones) << c.name;
  }
}

TEST_F(SlidesTest, SelectMenuHighlightsOnlyTheItemText) {
  pc::headless::QueueEachKey({keys::kDown});
  std::vector<uint8_t> atFirst, atSecond;
  int waits = 0;
  pc::headless::OnWait([&] {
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
  EXPECT_EQ(atFirst, (std::vector<uint8_t>{0x35, 0x35, 0x5B, 0x5B}));
  EXPECT_EQ(atSecond, (std::vector<uint8_t>{0x5B, 0x5B, 0x5B, 0x35}));
}

// --- The menu tree -----------------------------------------------------------------------

TEST_F(SlidesTest, MenuTreeWalkedWithKeys) {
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

TEST_F(SlidesTest, TopMenuScreen) {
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

TEST_F(SlidesTest, BackDropInBlackAndWhiteAndWithoutRoomForAShadow) {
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

TEST_F(SlidesTest, EditionDecidesTheReleaseLine) {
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

// --- The introduction -----------------------------------------------------------------------

TEST_F(SlidesTest, IntroductionPagesAndTheirPrompts) {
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
  EXPECT_EQ(pages[0][0], std::string(21, ' ') + Vendor.Name);
  EXPECT_EQ(pages[0][4], std::string(30, ' ') + "Phone: 416-555-0142");
  EXPECT_EQ(pages[1][20], "CD \\KELVUE");
  EXPECT_EQ(pages[1][21], "KELSHOW BW");
  EXPECT_EQ(pages[2][14], "KELSHOW BIOS");
  EXPECT_EQ(pages[2][21], "KELSHOW BW BIOS");
  EXPECT_EQ(pages[3][0], "HOW TO ORDER");
  EXPECT_EQ(pages[3][1], "------------");
  EXPECT_EQ(pages[4][12], " Phone: 416-555-0142");
}

TEST_F(SlidesTest, IntroductionUsesBrightAndNormalTextOnBlack) {
  std::vector<uint8_t> attrs;
  pc::headless::OnWait([&] {
    if (attrs.empty()) attrs = {pc::headless::AttrAt(22, 1), pc::headless::AttrAt(1, 7), pc::headless::AttrAt(2, 25)};
  });
  for (int i = 0; i < 5; ++i) pc::headless::QueueKeys({keys::kSpace});
  Run([] { ShowIntroduction(); });
  EXPECT_EQ(attrs, (std::vector<uint8_t>{0x0F, 0x07, 0x07}));
}

TEST_F(SlidesTest, CentreLine) {
  struct Case {
    size_t length;
    int column;
  };
  const Case cases[] = {{19, 31}, {78, 2}, {79, 5}, {80, 5}, {1, 40}};
  for (const auto& c : cases) {
    int found = 0;
    Run([&] {
      pc::GotoXY(5, 3);
      CentreLine(std::string(c.length, 'x'));
      for (int col = 80; col >= 1; --col)
        if (pc::headless::CharAt(col, 3) == 'x') found = col;
    });
    EXPECT_EQ(found, c.column) << c.length;
  }
}
