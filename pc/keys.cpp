/*
 * Turns a character into a BIOS key word by looking up its US scan code and packing that above the
 * character. Named control keys are settled first, then Ctrl letters, then printable characters
 * through the table. There is no state, so calls may come in any order.
 */
#include "pc/keys.h"

namespace pc::keys {

namespace {

// Scan codes of the US keyboard for the printable characters 32..126.
constexpr uint8_t kScanOfChar[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};
// Compares array size, not initialisers: an omitted entry would shift later keys and still
// compile.
static_assert(sizeof kScanOfChar == ascii::kLastPrintable - ascii::kFirstPrintable + 1);

uint16_t KeyWord(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// Unchecked index, so callers must keep to 0x20..0x7E; 'A' (0x41) reads entry 33, 0x1E.
uint8_t ScanOfPrintable(unsigned char ch) { return kScanOfChar[ch - ascii::kFirstPrintable]; }

}  // namespace

uint16_t CharKey(unsigned char ch) {
  // Must precede the Ctrl range: Tab is 9, which would otherwise become Ctrl-I.
  switch (ch) {
    case ascii::kBs: return kBackspace;
    case ascii::kHt: return kTab;
    case ascii::kCr: return kEnter;
    case ascii::kEsc: return kEsc;
    case ascii::kNul: return kCtrlAt;
    case ascii::kFs: return kCtrlBackslash;
    case ascii::kGs: return kCtrlRightBracket;
    case ascii::kRs: return kCtrlCaret;
    case ascii::kUs: return kCtrlUnderscore;
    case ascii::kDel: return kCtrlBackspace;
    default: break;
  }
  // Character 3 becomes 'C', giving 0x2E03.
  if (ch >= ascii::CtrlChar('A') && ch <= ascii::CtrlChar('Z'))
    return CtrlKey(static_cast<char>('A' + ch - ascii::CtrlChar('A')));
  if (ch >= ascii::kFirstPrintable && ch <= ascii::kLastPrintable) return KeyWord(ScanOfPrintable(ch), ch);
  return ch;  // characters beyond ASCII come without a scan code
}

// Capitals only: 'a' would yield character 33.
uint16_t CtrlKey(char letter) {
  return KeyWord(ScanOfPrintable(static_cast<unsigned char>(letter)), ascii::CtrlChar(letter));
}

}  // namespace pc::keys
