// The keys of the PC keyboard and the control characters, named once for
// the PC and the programs. A BIOS key word has the key's scan code in its
// high byte and its character in the low byte (0 for keys without one).
#pragma once
#include <cstdint>

// Control characters: those that keys give (Enter gives CR) and those that
// move the cursor, ring or feed a page when written.
namespace pc::ascii {

constexpr uint8_t kNul = 0x00;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kBs = 0x08;
constexpr uint8_t kHt = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kVt = 0x0B;
constexpr uint8_t kFf = 0x0C;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kFs = 0x1C;
constexpr uint8_t kGs = 0x1D;
constexpr uint8_t kRs = 0x1E;
constexpr uint8_t kUs = 0x1F;
constexpr uint8_t kDel = 0x7F;

// The printable characters: space to tilde.
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;

// The character of Ctrl with a letter 'A'..'Z': 1..26.
constexpr uint8_t CtrlChar(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }

}  // namespace pc::ascii

namespace pc::keys {

constexpr uint8_t ScanOf(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t CharOf(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
// The key word of a key without a character.
constexpr uint16_t KeyOfScan(int scan) { return static_cast<uint16_t>(scan << 8); }

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kSpace = 0x3920;

// Ctrl with the keys whose characters are the last control characters, and
// Ctrl-Backspace.
constexpr uint16_t kCtrlAt = 0x0300;  // Ctrl-2
constexpr uint16_t kCtrlBackslash = 0x2B1C;
constexpr uint16_t kCtrlRightBracket = 0x1B1D;
constexpr uint16_t kCtrlCaret = 0x071E;       // Ctrl-6
constexpr uint16_t kCtrlUnderscore = 0x0C1F;  // Ctrl-minus
constexpr uint16_t kCtrlBackspace = 0x0E7F;

// Alt with the keys of a character: no character, the key's scan code.
constexpr uint16_t kAltEnter = 0x1C00;
constexpr uint16_t kAltTab = 0xA500;
constexpr uint16_t kAltBackspace = 0x0E00;
// The number row 1 .. = has Alt codes of its own, from Alt-1 on.
constexpr uint8_t kScan1 = 0x02;
constexpr uint8_t kScanEquals = 0x0D;
constexpr uint16_t kAlt1 = 0x7800;

// The cursor block: plain, with Ctrl and with Alt.
constexpr uint16_t kHome = 0x4700, kCtrlHome = 0x7700, kAltHome = 0x9700;
constexpr uint16_t kUp = 0x4800, kCtrlUp = 0x8D00, kAltUp = 0x9800;
constexpr uint16_t kPgUp = 0x4900, kCtrlPgUp = 0x8400, kAltPgUp = 0x9900;
constexpr uint16_t kLeft = 0x4B00, kCtrlLeft = 0x7300, kAltLeft = 0x9B00;
constexpr uint16_t kRight = 0x4D00, kCtrlRight = 0x7400, kAltRight = 0x9D00;
constexpr uint16_t kEnd = 0x4F00, kCtrlEnd = 0x7500, kAltEnd = 0x9F00;
constexpr uint16_t kDown = 0x5000, kCtrlDown = 0x9100, kAltDown = 0xA000;
constexpr uint16_t kPgDn = 0x5100, kCtrlPgDn = 0x7600, kAltPgDn = 0xA100;
constexpr uint16_t kIns = 0x5200, kCtrlIns = 0x9200, kAltIns = 0xA200;
constexpr uint16_t kDel = 0x5300, kCtrlDel = 0x9300, kAltDel = 0xA300;

// F1..F10 (n = 1..10), plain and with Shift, Ctrl or Alt.
constexpr uint8_t kScanF1 = 0x3B, kScanShiftF1 = 0x54, kScanCtrlF1 = 0x5E, kScanAltF1 = 0x68;
constexpr int kNumberedF = 10;
constexpr uint16_t F(int n) { return KeyOfScan(kScanF1 + n - 1); }
constexpr uint16_t ShiftF(int n) { return KeyOfScan(kScanShiftF1 + n - 1); }
constexpr uint16_t CtrlF(int n) { return KeyOfScan(kScanCtrlF1 + n - 1); }
constexpr uint16_t AltF(int n) { return KeyOfScan(kScanAltF1 + n - 1); }
// F11 and F12 came later and have codes of their own.
constexpr uint16_t kF11 = 0x8500, kF12 = 0x8600;
constexpr uint16_t kShiftF11 = 0x8700, kShiftF12 = 0x8800;
constexpr uint16_t kCtrlF11 = 0x8900, kCtrlF12 = 0x8A00;
constexpr uint16_t kAltF11 = 0x8B00, kAltF12 = 0x8C00;

// The key word of a plain character key (US layout), as the BIOS gives it.
uint16_t CharKey(unsigned char ch);
// Ctrl with a letter 'A'..'Z' (character 1..26).
uint16_t CtrlKey(char letter);

}  // namespace pc::keys
