// The screen layer, keys and video set-up, and the slide show's start-up.
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "program_test.h"
#include "pc/pc.h"
#include "show/startup.h"

namespace keys = pc::keys;

class ScreenTest : public ProgramTest {};

TEST_F(ScreenTest, ColourRolesOfTheSchemesInUse) {
  struct Case {
    int background, secondary, primary;
    uint8_t normal, reverse, bright, primaryText, secondaryText;
  };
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
      saved = pc::headless::Row(8).substr(11, 2);
    });
    EXPECT_EQ(col, 3) << (direct ? "direct" : "BIOS");
    EXPECT_EQ(row, 4) << (direct ? "direct" : "BIOS");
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
    for (const char* word : {"PUSH ", " push", "pUSH", "", "Pop ", "POp", "pushpushpushpushpushpush"})
      ScreenStack(word);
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
  for (int i = 0; i < 2000; ++i) image[i] = {static_cast<uint8_t>('a' + i % 26), 0x1E};
  long biosCalls = 0;
  uint8_t page1First = 0, monoFirst = 0, colourFirst = 0;
  int cursorCol = 0, cursorRow = 0;
  pc::headless::Setup colour;
  Run([&] {
    pc::VideoSetPage(1);
    WriteScreenDirect(image);
    page1First = pc::VideoSegment(pc::kColourSegment)[4096];
    colourFirst = pc::VideoSegment(pc::kColourSegment)[0];
    pc::VideoSetPage(0);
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
    ReadScreenBios(back);
  }, mono);
  EXPECT_EQ(monoFirst, 'a');
  EXPECT_EQ(std::memcmp(back.data(), image.data(), sizeof image), 0);
}

TEST_F(ScreenTest, PushWithoutMemoryIsHeapOverflow) {
  pc::headless::Setup small;
  small.heapLimit = 3000;
  EXPECT_EQ(Run([] { ScreenStack("PUSH"); }, small), 203);
}

TEST_F(ScreenTest, WaitKeyDiscardsTypeAheadAndReadKeyCodeTellsExtendedKeys) {
  pc::headless::QueueKeys({keys::CharKey('a'), keys::CharKey('b')});
  pc::headless::QueueKeys({keys::F(1)});
  pc::headless::QueueKeys({keys::CharKey('c')});
  std::vector<int> codes;
  std::vector<bool> extended;
  Run([&] {
    bool ext = false;
    codes.push_back(ReadKeyCode(ext));  // 'a'; 'b' stays typed ahead
    extended.push_back(ext);
    codes.push_back(WaitKey() & 0xFF);  // 'b' discarded, waits for F1
    codes.push_back(ReadKeyCode(ext));
    extended.push_back(ext);
    Buzz();
  });
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 'c'}));
  EXPECT_EQ(extended, (std::vector<bool>{false, false}));
  EXPECT_EQ(pc::headless::Recorded().tones.size(), 1u);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(ScreenTest, ReadKeyCodeGivesScanCodesOfKeysWithoutCharacter) {
  pc::headless::QueueEachKey({keys::F(10), keys::kShiftTab, keys::kCtrlRight});
  std::vector<int> codes;
  Run([&] {
    bool ext = false;
    for (int i = 0; i < 3; ++i) {
      codes.push_back(ReadKeyCode(ext));
      EXPECT_TRUE(ext);
    }
  });
  EXPECT_EQ(codes, (std::vector<int>{68, 15, 116}));
}

struct StartCase {
  int startMode;
  std::vector<std::string> args;
  int videoMode, screenMode;
  uint8_t background, secondary, primary;
  bool direct;
};

TEST_F(ScreenTest, InitScreenSettlesModeOptionsAndScheme) {
  const StartCase cases[] = {
      {3, {}, 3, 3, 1, 10, 11, true},
      {3, {"bw"}, 2, 2, 0, 7, 15, true},
      {7, {"bw"}, 7, 7, 0, 7, 15, true},
      {3, {"BIOSX"}, 3, 3, 1, 10, 11, false},
      {3, {"BWX"}, 3, 3, 1, 10, 11, true},
      {3, {"bios", "Bw"}, 2, 2, 0, 7, 15, false},
      {3, {"BW", "BIOS"}, 2, 2, 0, 7, 15, false},
      {1, {}, 1, 3, 1, 10, 11, true},
      {0, {}, 0, 2, 0, 7, 15, true},
      {2, {"other", "b"}, 2, 2, 0, 7, 15, true},
  };
  for (const auto& c : cases) {
    pc::headless::Setup setup;
    setup.startMode = c.startMode;
    setup.args = c.args;
    int screenMode = -1, restoredMode = -1;
    Run([&] {
      InitScreen();
      screenMode = pc::VideoGetMode();
      RestoreScreen();
      restoredMode = pc::VideoGetMode();
    }, setup);
    const std::string name = testing::PrintToString(c.args) + " in mode " + std::to_string(c.startMode);
    EXPECT_EQ(Video.VideoMode, c.videoMode) << name;
    EXPECT_EQ(screenMode, c.screenMode) << name;
    EXPECT_EQ(restoredMode, c.startMode) << name;
    EXPECT_EQ(ColourScheme.SchemeBackground, c.background) << name;
    EXPECT_EQ(ColourScheme.SchemeSecondary, c.secondary) << name;
    EXPECT_EQ(ColourScheme.SchemePrimary, c.primary) << name;
    EXPECT_EQ(ColourScheme.SchemeNormal, c.primary) << name;
    EXPECT_EQ(Video.UseDirectVideo, c.direct) << name;
    ResetProgramState();
  }
}

TEST_F(ScreenTest, UnknownStartModeAsksForColourAndRejectsOtherKeys) {
  pc::headless::Setup setup;
  setup.startMode = 4;
  pc::headless::QueueEachKey({keys::CharKey('x'), keys::kEnter, keys::CharKey('n')});
  std::string question;
  pc::headless::OnWait([&] {
    if (question.empty()) question = pc::headless::RowText(3);
  });
  Run([] {
    InitScreen();
    RestoreScreen();
  }, setup);
  EXPECT_EQ(question, "Press Y for Colour -OR- Press N for Black & White");
  EXPECT_EQ(Video.VideoMode, 2);
  EXPECT_EQ(pc::headless::Recorded().bells, 3);  // the question's own and two rejected keys
}

TEST_F(ScreenTest, RestoreScreenGivesBackStartColoursReleasesHeapAndHandler) {
  size_t before = 0, after = 0;
  bool handlerGone = false;
  uint8_t attr = 0, corner = 0;
  Run([&] {
    pc::VideoSegment(pc::kColourSegment)[0x01F3] = 0x1E;  // as the introduction left it
    before = pc::MemAvail();
    InitScreen();
    pc::GetMem(1000);
    ScreenStack("PUSH");
    RestoreScreen();
    after = pc::MemAvail();
    handlerGone = pc::GetExitProc() == nullptr;
    attr = pc::TextAttr();
    corner = pc::headless::AttrAt(1, 1);
  });
  EXPECT_EQ(after, before);
  EXPECT_TRUE(handlerGone);
  EXPECT_EQ(ScreenStackTop, nullptr);
  EXPECT_EQ(attr, 0x1E);
  EXPECT_EQ(corner, 0x1E);
}

TEST_F(ScreenTest, KelshowStartsAndEndsCleanly) {
  pc::headless::Setup setup = In("KELVUE");
  const std::vector<uint16_t> introThenEsc = {keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace,
                                              keys::kEsc};
  pc::headless::QueueEachKey(introThenEsc);
  EXPECT_EQ(Run(KelshowMain, setup), 0);
  EXPECT_EQ(pc::VideoGetMode(), 3);
  EXPECT_EQ(ColourScheme.SchemeBackground, 5);  // the menus' scheme on a colour display
  setup.args = {"BW"};
  pc::headless::QueueEachKey(introThenEsc);
  EXPECT_EQ(Run(KelshowMain, setup), 0);
  EXPECT_EQ(ColourScheme.SchemeBackground, 0);
}

TEST_F(ScreenTest, TranslationTables) {
  BuildPrintCharMap();
  BuildMonoAttrMap();
  const std::pair<int, char> print[] = {{65, 'A'}, {201, '+'}, {205, '-'}, {186, '|'}, {219, '*'},
                                        {178, ' '}, {177, ' '}, {176, '*'}, {16, '>'}, {27, '<'},
                                        {0, '*'},   {127, '*'}, {32, ' '}, {126, '~'}};
  for (const auto& [code, ch] : print) EXPECT_EQ(PrintCharMap[code], ch) << code;
  const std::pair<int, int> mono[] = {{0x1B, 0x0F}, {0x1E, 0x07}, {0x5F, 0x70}, {0x70, 0x70}, {0x07, 0x07},
                                      {0x9B, 0x8F}, {0x4E, 0x4E}, {0x08, 0x07}, {0x31, 0x70}, {0x74, 0x70},
                                      {0x20, 0x20}};
  for (const auto& [attr, want] : mono) EXPECT_EQ(MonoAttrMap[attr], want) << std::hex << attr;
}
