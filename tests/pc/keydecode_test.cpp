// Key decoding: the bytes a terminal sends become the BIOS key words of the
// PC, and the terminal's own suspend and quit keys are known when typed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/keydecode.h"
#include "pc/keys.h"

namespace ascii = pc::ascii;
namespace keys = pc::keys;

struct KeyCase {
  const char* bytes;
  uint16_t key;
};

// Plain and Ctrl character keys are spelled as numbers: they check the table
// of scan codes itself.
TEST(KeyDecode, RealTerminalSequencesBecomeBiosKeyWords) {
  const KeyCase cases[] = {
      {"a", 0x1E61},          {"A", 0x1E41},          {"1", 0x0231},          {" ", keys::kSpace},
      {"\r", keys::kEnter},   {"\t", keys::kTab},     {"\x7f", keys::kBackspace}, {"\x08", keys::kBackspace},
      {"\x03", 0x2E03},       {"\x13", 0x1F13},       {"\x1b[Z", keys::kShiftTab},
      {"\x1bOP", keys::F(1)}, {"\x1bOS", keys::F(4)}, {"\x1b[11~", keys::F(1)}, {"\x1b[14~", keys::F(4)},
      {"\x1b[[A", keys::F(1)}, {"\x1b[[E", keys::F(5)}, {"\x1b[15~", keys::F(5)}, {"\x1b[17~", keys::F(6)},
      {"\x1b[18~", keys::F(7)}, {"\x1b[19~", keys::F(8)}, {"\x1b[20~", keys::F(9)}, {"\x1b[21~", keys::F(10)},
      {"\x1b[H", keys::kHome}, {"\x1bOH", keys::kHome}, {"\x1b[1~", keys::kHome}, {"\x1b[7~", keys::kHome},
      {"\x1b[F", keys::kEnd},  {"\x1bOF", keys::kEnd},  {"\x1b[4~", keys::kEnd},  {"\x1b[8~", keys::kEnd},
      {"\x1b[A", keys::kUp},   {"\x1bOA", keys::kUp},   {"\x1b[B", keys::kDown}, {"\x1b[C", keys::kRight},
      {"\x1b[D", keys::kLeft}, {"\x1b[5~", keys::kPgUp}, {"\x1b[6~", keys::kPgDn}, {"\x1b[2~", keys::kIns},
      {"\x1b[3~", keys::kDel}, {"\x1b[1;5D", keys::kCtrlLeft}, {"\x1b[5D", keys::kCtrlLeft},
      {"\x1bO5D", keys::kCtrlLeft}, {"\x1b[1;5C", keys::kCtrlRight}, {"\x1b[1;2A", keys::kUp},
      {"\xc3\xa9", 0x0082},   {"\xe2\x96\x91", 0x00B0},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false);
    EXPECT_EQ(r.status, pc::DecodeStatus::kAccepted) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, std::strlen(c.bytes)) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.key, c.key) << "input " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecode, ALatin1TerminalSendsOneBytePerCharacter) {
  struct Case {
    const char* bytes;
    pc::DecodeStatus status;
    uint16_t key;
  };
  const Case cases[] = {
      {"\xe9", pc::DecodeStatus::kAccepted, 0x0082},  // e acute
      {"\xfc", pc::DecodeStatus::kAccepted, 0x0081},  // u umlaut
      {"\xbd", pc::DecodeStatus::kAccepted, 0x00AB},  // one half
      {"\x85", pc::DecodeStatus::kRejected, 0},       // a C1 control
      {"\xa4", pc::DecodeStatus::kRejected, 0},       // the currency sign: not on the PC
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false, pc::Charset::kLatin1);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, 1u) << testing::PrintToString(c.bytes);
    if (c.status == pc::DecodeStatus::kAccepted) {
      EXPECT_EQ(r.key, c.key) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(KeyDecode, AltKeysAreKeysOfTheirOwn) {
  const KeyCase cases[] = {
      {"\x1bq", 0x1000},                  {"\x1b" "A", 0x1E00},             {"\x1b" "1", keys::kAlt1},
      {"\x1b" "0", 0x8100},               {"\x1b=", 0x8300},                {"\x1b ", 0x3900},
      {"\x1b\r", keys::kAltEnter},        {"\x1b\x7f", keys::kAltBackspace}, {"\x1b\t", keys::kAltTab},
      {"\x1b[1;3A", keys::kAltUp},        {"\x1b\x1b[A", keys::kAltUp},      {"\x1b[5;3~", keys::kAltPgUp},
      {"\x1b\x1bOP", keys::AltF(1)},      {"\x1b[1;3P", keys::AltF(1)},     {"\x1b[3;3~", keys::kAltDel},
      {"\x1b\x1b[6~", keys::kAltPgDn},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, false);
    EXPECT_EQ(r.status, pc::DecodeStatus::kAccepted) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.length, std::strlen(c.bytes)) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.key, c.key) << "input " << testing::PrintToString(c.bytes);
    EXPECT_EQ(keys::CharOf(r.key), 0) << "an Alt key has no character: " << testing::PrintToString(c.bytes);
  }
}

// The terminal's suspend and quit keys, as `stty` names them, mean something
// only when typed: alone in what one read brings. Ctrl-C is never one.
TEST(KeyDecode, TheTerminalsSuspendAndQuitKeysOnlyWhenTyped) {
  using K = pc::SignalKey;
  const pc::SignalKeys usual{ascii::CtrlChar('Z'), ascii::kFs}, moved{ascii::CtrlChar('T'), -1}, none{};
  struct Case {
    std::string read;
    pc::SignalKeys keys;
    K key;
  };
  const Case cases[] = {
      {"\x1a", usual, K::kSuspend},
      {"\x1c", usual, K::kQuit},
      {"\x03", usual, K::kNone},
      {"\x1a", none, K::kNone},
      {std::string(1, '\0'), none, K::kNone},  // Ctrl-@ is no disabled character
      {"\x14", moved, K::kSuspend},  // stty susp ^T
      {"\x1a", moved, K::kNone},
      {"\x1c", moved, K::kNone},  // stty quit undef
      // Within a paste, or with keys typed while the program was busy.
      {"abc\x1a", usual, K::kNone},
      {"\x1a\x1a", usual, K::kNone},
      {"\x1c\r", usual, K::kNone},
      {"\x1b\x1a", usual, K::kNone},  // Alt-Ctrl-Z
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::SignalKeyOf(c.read, c.keys), c.key) << "read " << testing::PrintToString(c.read);
  EXPECT_TRUE(pc::IsSignalCharacter(ascii::CtrlChar('Z'), usual));
  EXPECT_TRUE(pc::IsSignalCharacter(ascii::kFs, usual));
  EXPECT_FALSE(pc::IsSignalCharacter(ascii::CtrlChar('C'), usual));
  EXPECT_FALSE(pc::IsSignalCharacter(ascii::CtrlChar('Z'), moved));
  EXPECT_FALSE(pc::IsSignalCharacter(ascii::kNul, none));
}

// Bytes that are not all one key: what the first decision takes, and how long
// it is. `ended`: no more bytes are coming soon.
struct DecodeCase {
  std::string bytes;
  bool ended;
  pc::DecodeStatus status;
  size_t length;
  uint16_t key;
};

TEST(KeyDecode, UnaskedStringsMouseReportsAndCutSequences) {
  using S = pc::DecodeStatus;
  const std::string endless(10000, 'x');
  const DecodeCase cases[] = {
      // Esc is felt alone only when nothing follows.
      {"\x1b", false, S::kNeedMore, 0, 0},
      {"\x1b", true, S::kAccepted, 1, keys::kEsc},
      {"\x1b\x1b", true, S::kAccepted, 1, keys::kEsc},
      {"\x1b\x1bq", false, S::kAccepted, 1, keys::kEsc},
      {"\x1b[1;5", false, S::kNeedMore, 0, 0},
      // ESC and an introducer alone at the pause: that Alt key.
      {"\x1b[", true, S::kAccepted, 2, 0x1A00},
      {"\x1bO", true, S::kAccepted, 2, 0x1800},
      {"\x1b]", true, S::kAccepted, 2, 0x1B00},
      // A sequence cut off by a pause is dropped, never typed.
      {"\x1b[1;5", true, S::kRejected, 5, 0},
      {"\x1b[200~", false, S::kRejected, 6, 0},
      {"\x1b[I", false, S::kRejected, 3, 0},
      // Strings the terminal sends: OSC, DCS, APC, PM, SOS, ended by BEL or ST.
      {"\x1b]11;rgb:0000/0000/0000\a", false, S::kRejected, 24, 0},
      {"\x1b]0;title\x1b\\", false, S::kRejected, 11, 0},
      {"\x1bP1$r0m\x1b\\", false, S::kRejected, 9, 0},
      {"\x1b_Gi=1;OK\x1b\\", false, S::kRejected, 11, 0},
      {"\x1b^private\x1b\\", false, S::kRejected, 11, 0},
      {"\x1bXsos\x1b\\", false, S::kRejected, 7, 0},
      {"\x1b]0;ti", false, S::kNeedMore, 0, 0},
      {"\x1b]0;ti\x1b", false, S::kNeedMore, 0, 0},
      {"\x1b]0;never ended", true, S::kRejected, 15, 0},
      {"\x1b]0;t\x1bq", false, S::kRejected, 5, 0},  // another ESC cancels it
      {"\x1b]0;t" + endless, false, S::kRejected, 4096, 0},
      // Mouse reports, old style (three bytes, UTF-8 positions) and SGR.
      {"\x1b[M !!", false, S::kRejected, 6, 0},
      {"\x1b[M`AB", false, S::kRejected, 6, 0},
      {"\x1b[M \xc4\x80!", false, S::kRejected, 7, 0},
      {"\x1b[M !", false, S::kNeedMore, 0, 0},
      {"\x1b[<0;12;5M", false, S::kRejected, 10, 0},
      {"\x1b[<64;120;40m", false, S::kRejected, 13, 0},
      // Numbers are capped: no parameter wraps round to a key.
      {"\x1b[4294967297~", false, S::kRejected, 13, 0},
      {"\x1b[" + std::string(1000, '1'), false, S::kRejected, 128, 0},
      {"\x1bO" + std::string(1000, '5'), false, S::kRejected, 128, 0},
      // A control inside a sequence ends it and is a key of its own.
      {"\x1b[1\x03", false, S::kRejected, 3, 0},
  };
  for (const auto& c : cases) {
    const auto r = pc::DecodeKey(c.bytes, c.ended);
    const std::string shown = testing::PrintToString(c.bytes.substr(0, 40)) + (c.ended ? " (ended)" : "");
    EXPECT_EQ(r.status, c.status) << "input " << shown;
    if (c.status == S::kNeedMore) continue;
    EXPECT_EQ(r.length, c.length) << "input " << shown;
    if (c.status == S::kAccepted) {
      EXPECT_EQ(r.key, c.key) << "input " << shown;
    }
  }
}
