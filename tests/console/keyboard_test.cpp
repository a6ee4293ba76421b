// The console's keys and video set-up: waiting for a key, extended keys,
// the start-up mode, options and colour scheme, and the screen given back.
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "pc/pc.h"
#include "program_test.h"

namespace keys = pc::keys;

// These tests run console calls inside the headless machine with scripted keys or a chosen
// start-up mode and arguments. Key reads are collected in vectors during the run and compared
// afterwards. The video tests call InitScreen and then RestoreScreen, sampling the machine between
// or after the two. The chosen mode and colours stay in the globals Video and ColourScheme, which
// are read once the run is over.
class KeyboardTest : public ProgramTest {};

TEST_F(KeyboardTest, WaitKeyDiscardsTypeAheadAndReadKeyCodeTellsExtendedKeys) {
  // Keys of one call arrive together, so 'b' is already typed ahead when 'a' is read. F1 and 'c'
  // belong to later calls and come only when the program waits again.
  pc::headless::QueueKeys({keys::CharKey('a'), keys::CharKey('b')});
  pc::headless::QueueKeys({keys::F(1)});
  pc::headless::QueueKeys({keys::CharKey('c')});
  std::vector<int> codes;
  std::vector<bool> extended;
  Run([&] {
    bool ext = false;
    codes.push_back(ReadKeyCode(ext));  // 'a'; 'b' stays typed ahead
    extended.push_back(ext);
    // The low byte is the key's character, and F1 has none, so 0 is expected; a 'b' that was not
    // discarded would show up here.
    codes.push_back(WaitKey() & 0xFF);  // 'b' discarded, waits for F1
    codes.push_back(ReadKeyCode(ext));
    extended.push_back(ext);
    Buzz();
  });
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 'c'}));
  EXPECT_EQ(extended, (std::vector<bool>{false, false}));
  // The one tone is Buzz's own, so reading and discarding keys is silent.
  EXPECT_EQ(pc::headless::Recorded().tones.size(), 1u);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(KeyboardTest, ReadKeyCodeGivesScanCodesOfKeysWithoutCharacter) {
  pc::headless::QueueEachKey({keys::F(10), keys::kShiftTab, keys::kCtrlRight});
  std::vector<int> codes;
  Run([&] {
    bool ext = false;
    for (int i = 0; i < 3; ++i) {
      codes.push_back(ReadKeyCode(ext));
      EXPECT_TRUE(ext);
    }
  });
  EXPECT_EQ(codes, (std::vector<int>{keys::ScanOf(keys::F(10)), keys::ScanOf(keys::kShiftTab),
                                     keys::ScanOf(keys::kCtrlRight)}));
}

struct StartCase {
  int startMode;
  std::vector<std::string> args;
  // The mode kept in Video and the mode set on the screen differ for the start modes 0 and 1: mode
  // 1 is kept as 1 but runs in 3, and mode 0 runs in 2.
  int videoMode, screenMode;
  uint8_t background, secondary, primary;
  bool direct;
};

TEST_F(KeyboardTest, InitScreenSettlesModeOptionsAndScheme) {
  // Options match in either case and in any order. A trailing letter matters for one only: BIOSX
  // still turns direct video off, while BWX changes nothing. Black and white turns mode 3 into 2
  // but leaves mode 7 alone.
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
    // Comes after the checks, which read these globals, and before the next case, which must not
    // inherit them.
    ResetProgramState();
  }
}

TEST_F(KeyboardTest, UnknownStartModeAsksForColourAndRejectsOtherKeys) {
  pc::headless::Setup setup;
  setup.startMode = 4;
  // 'x' and Enter are refused with a bell each and the question stays open; 'n' then settles on
  // mode 2.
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

TEST_F(KeyboardTest, RestoreScreenGivesBackStartColoursReleasesHeapAndHandler) {
  size_t before = 0, after = 0;
  bool handlerGone = false;
  uint8_t attr = 0, corner = 0;
  Run([&] {
    // An odd offset in text memory is an attribute byte: 0x01F3 is 499, or 3 rows of 160 bytes
    // plus 19, which is column 10 of row 4.
    pc::VideoSegment(pc::kColourSegment)[0x01F3] = 0x1E;  // as the introduction left it
    // Measured before InitScreen, so whatever that allocates has to be released too, along with
    // the 1000 bytes and the pushed screen, which the test never frees itself.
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
