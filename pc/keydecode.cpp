#include "pc/keydecode.h"

#include <algorithm>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace pc {

namespace {

using keys::F;

constexpr DecodeResult Accept(size_t length, uint16_t key) {
  return {DecodeStatus::kAccepted, length, key};
}
constexpr DecodeResult Reject(size_t length) { return {DecodeStatus::kRejected, length, 0}; }
constexpr DecodeResult More() { return {DecodeStatus::kNeedMore, 0, 0}; }

enum Mod { kPlain, kShift, kCtrl, kAlt };

// Bounds on what a terminal may send, so that no input overflows a number or
// is held back without end.
constexpr int kMaxParameter = 9999;
constexpr size_t kMaxSequence = 128;  // CSI and SS3 sequences
constexpr size_t kMaxString = 4096;   // OSC, DCS, APC, PM and SOS strings

int AddDigit(int value, char digit) { return std::min(value * 10 + (digit - '0'), kMaxParameter); }

// Alt with a character key, as the BIOS gives it: the key's scan code and no
// character (the number row has scan codes of its own); 0 when there is none.
uint16_t AltKey(unsigned char ch) {
  switch (ch) {
    case ascii::kCr: return keys::kAltEnter;
    case ascii::kHt: return keys::kAltTab;
    case ascii::kBs:
    case ascii::kDel: return keys::kAltBackspace;
    default: break;
  }
  if (ch >= 0x80) return 0;
  const int scan = keys::ScanOf(keys::CharKey(ch));
  if (scan >= keys::kScan1 && scan <= keys::kScanEquals)
    return keys::KeyOfScan(keys::ScanOf(keys::kAlt1) + scan - keys::kScan1);
  return keys::KeyOfScan(scan);
}

// xterm modifier parameter: 1 + bits (1 Shift, 2 Alt, 4 Ctrl).
Mod ModOf(int param) {
  if (param < 2) return kPlain;
  const int bits = param - 1;
  if (bits & 4) return kCtrl;
  if (bits & 2) return kAlt;
  if (bits & 1) return kShift;
  return kPlain;
}

// Function key n (1..12) with a modifier, as the BIOS numbers them.
uint16_t FunctionKey(int n, Mod mod) {
  if (n > keys::kNumberedF) {
    static constexpr uint16_t kLater[4][2] = {{keys::kF11, keys::kF12},
                                              {keys::kShiftF11, keys::kShiftF12},
                                              {keys::kCtrlF11, keys::kCtrlF12},
                                              {keys::kAltF11, keys::kAltF12}};
    return kLater[mod][n - keys::kNumberedF - 1];
  }
  static constexpr uint8_t kFirstScan[4] = {keys::kScanF1, keys::kScanShiftF1, keys::kScanCtrlF1, keys::kScanAltF1};
  return keys::KeyOfScan(kFirstScan[mod] + n - 1);
}

// The keys of the cursor block: plain, with Ctrl and with Alt.
struct BlockKey {
  uint16_t plain, ctrl, alt;
};
constexpr BlockKey kUpKey{keys::kUp, keys::kCtrlUp, keys::kAltUp},
    kDownKey{keys::kDown, keys::kCtrlDown, keys::kAltDown},
    kRightKey{keys::kRight, keys::kCtrlRight, keys::kAltRight},
    kLeftKey{keys::kLeft, keys::kCtrlLeft, keys::kAltLeft},
    kHomeKey{keys::kHome, keys::kCtrlHome, keys::kAltHome}, kEndKey{keys::kEnd, keys::kCtrlEnd, keys::kAltEnd},
    kPgUpKey{keys::kPgUp, keys::kCtrlPgUp, keys::kAltPgUp}, kPgDnKey{keys::kPgDn, keys::kCtrlPgDn, keys::kAltPgDn},
    kInsKey{keys::kIns, keys::kCtrlIns, keys::kAltIns}, kDelKey{keys::kDel, keys::kCtrlDel, keys::kAltDel};

uint16_t WithMod(const BlockKey& k, Mod mod) { return mod == kCtrl ? k.ctrl : mod == kAlt ? k.alt : k.plain; }

// Cursor keys by their final letter.
struct CursorKey {
  char final;
  BlockKey key;
};
constexpr CursorKey kCursorKeys[] = {
    {'A', kUpKey}, {'B', kDownKey}, {'C', kRightKey}, {'D', kLeftKey}, {'H', kHomeKey}, {'F', kEndKey},
};

// Keys of the form CSI number ~.
struct TildeKey {
  int number;
  BlockKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHomeKey}, {2, kInsKey},  {3, kDelKey}, {4, kEndKey},
    {5, kPgUpKey}, {6, kPgDnKey}, {7, kHomeKey}, {8, kEndKey},
};

// The Alt form of a key decoded after an extra ESC (ESC ESC [ A and the like).
uint16_t AltForm(uint16_t key) {
  for (const auto& k : kCursorKeys)
    if (k.key.plain == key) return k.key.alt;
  for (const auto& k : kTildeKeys)
    if (k.key.plain == key) return k.key.alt;
  const int scan = keys::ScanOf(key);
  if (keys::CharOf(key) == 0 && scan >= keys::kScanF1 && scan < keys::kScanF1 + keys::kNumberedF)
    return keys::AltF(scan - keys::kScanF1 + 1);
  if (key == keys::kF11) return keys::kAltF11;
  if (key == keys::kF12) return keys::kAltF12;
  return key;
}
// CSI n ~ numbers of the function keys F1..F12.
constexpr int kFunctionNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};

int CursorKeyFor(char final, Mod mod) {
  for (const auto& k : kCursorKeys)
    if (k.final == final) return WithMod(k.key, mod);
  if (final == 'Z') return keys::kShiftTab;
  if (final >= 'P' && final <= 'S') return FunctionKey(final - 'P' + 1, mod);
  return -1;
}

// Keypad keys in application mode (SS3 p..y and friends).
int KeypadKey(char final) {
  static constexpr char kKeys[] = "pqrstuvwxy";
  for (int i = 0; i < 10; ++i)
    if (final == kKeys[i]) return keys::CharKey(static_cast<unsigned char>('0' + i));
  switch (final) {
    case 'M': return keys::kEnter;
    case 'k': return keys::CharKey('+');
    case 'm': return keys::CharKey('-');
    case 'j': return keys::CharKey('*');
    case 'o': return keys::CharKey('/');
    case 'n': return keys::CharKey('.');
    default: return -1;
  }
}

// Pre: "\x1B[M" has just been read: an old-style mouse report, three
// bytes of button and position (two where a position is UTF-8 encoded).
DecodeResult DecodeMouse(std::string_view in, bool ended) {
  size_t i = 3;
  for (int n = 0; n < 3; ++n) {
    if (i >= in.size()) return ended ? Reject(in.size()) : More();
    i += (static_cast<unsigned char>(in[i]) >= 0xC0) ? 2 : 1;
  }
  return Reject(std::min(i, in.size()));
}

// Pre: "\x1B[" has just been read (at input[0..1]).
DecodeResult DecodeCsi(std::string_view in, bool ended) {
  // Linux console F1-F5: ESC [ [ A..E
  if (in.size() >= 3 && in[2] == '[') {
    if (in.size() < 4) return More();
    if (in[3] >= 'A' && in[3] <= 'E') return Accept(4, F(in[3] - 'A' + 1));
    return Reject(4);
  }
  if (in.size() >= 3 && in[2] == 'M') return DecodeMouse(in, ended);
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  size_t i = 2;
  for (; i < in.size() && i < kMaxSequence; ++i) {
    const char c = in[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 4) params[count - 1] = AddDigit(params[count - 1], c);
    } else if (c == ';') {
      count = std::min(count + (count == 0 ? 2 : 1), 5);  // an empty first parameter counts
    } else if (c >= 0x20 && c <= 0x3F) {
      // other parameter and intermediate bytes: keep reading to the final
    } else {
      break;
    }
  }
  if (i == kMaxSequence) return Reject(i);  // no final byte in sight: noise
  if (i == in.size()) return More();
  const char final = in[i];
  const size_t length = i + 1;
  // A control or a byte beyond ASCII cuts the sequence short; it is decoded on its own.
  if (final < 0x40 || final > 0x7E) return Reject(i);
  if (final == '~') {
    const Mod mod = ModOf(count >= 2 ? params[1] : 1);
    for (const auto& k : kTildeKeys)
      if (k.number == params[0]) return Accept(length, WithMod(k.key, mod));
    for (int n = 0; n < 12; ++n)
      if (kFunctionNumbers[n] == params[0]) return Accept(length, FunctionKey(n + 1, mod));
    return Reject(length);
  }
  // ESC [ 1 ; 5 D and the older ESC [ 5 D
  const int modParam = count >= 2 ? params[1] : (count == 1 ? params[0] : 1);
  const int key = CursorKeyFor(final, ModOf(modParam));
  if (key < 0) return Reject(length);
  return Accept(length, static_cast<uint16_t>(key));
}

// Pre: "\x1BO" has just been read.
DecodeResult DecodeSs3(std::string_view in) {
  size_t i = 2;
  int param = 0;
  while (i < in.size() && i < kMaxSequence && in[i] >= '0' && in[i] <= '9') param = AddDigit(param, in[i++]);
  if (i == kMaxSequence) return Reject(i);
  if (i == in.size()) return More();
  const char final = in[i];
  const size_t length = i + 1;
  int key = CursorKeyFor(final, ModOf(param));
  if (key < 0) key = KeypadKey(final);
  if (key < 0) return Reject(length);
  return Accept(length, static_cast<uint16_t>(key));
}

// ESC and these characters open a string a terminal sends unasked: OSC, DCS,
// APC, PM and SOS.
bool OpensString(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// Pre: a string introducer (ESC and one of OpensString) has just been read.
// The string ends at ST (ESC \) or BEL, or is cancelled by CAN, SUB or another
// ESC; it is dropped whole. One cut off by a pause, or longer than any a
// terminal sends, is dropped as far as it came.
DecodeResult DecodeString(std::string_view in, bool final) {
  for (size_t i = 2; i < in.size() && i < kMaxString; ++i) {
    const char c = in[i];
    if (c == ascii::kBel || c == ascii::kCan || c == ascii::kSub) return Reject(i + 1);
    if (c == ascii::kEsc) {
      if (i + 1 == in.size()) return final ? Reject(in.size()) : More();
      return Reject(in[i + 1] == '\\' ? i + 2 : i);
    }
  }
  if (in.size() >= kMaxString) return Reject(kMaxString);
  return final ? Reject(in.size()) : More();
}

// Pre: input[0] is ESC and input[1] exists.
DecodeResult DecodeEscape(std::string_view in, bool final) {
  const char c1 = in[1];
  const bool shortOnly = in.size() == 2;
  // ESC with one of these alone, once nothing more comes, is that Alt key.
  if (c1 == '[' || c1 == 'O' || OpensString(c1)) {
    if (shortOnly && final) return Accept(2, AltKey(static_cast<unsigned char>(c1)));
    if (c1 == '[') {
      const DecodeResult r = DecodeCsi(in, final);
      return r.status == DecodeStatus::kNeedMore && final ? Reject(in.size()) : r;
    }
    if (c1 == 'O') {
      const DecodeResult r = DecodeSs3(in);
      return r.status == DecodeStatus::kNeedMore && final ? Reject(in.size()) : r;
    }
    return DecodeString(in, final);
  }
  if (c1 == ascii::kEsc) {
    // ESC ESC [ A and the like: Alt with a cursor or function key. Else
    // the first ESC is the Esc key.
    if (in.size() == 2) return final ? Accept(1, keys::kEsc) : More();
    if (in[2] != '[' && in[2] != 'O') return Accept(1, keys::kEsc);
    const DecodeResult r = DecodeEscape(in.substr(1), final);
    if (r.status == DecodeStatus::kNeedMore) return r;
    if (r.status == DecodeStatus::kAccepted && r.length > 2)
      return Accept(r.length + 1, AltForm(r.key));
    if (r.status == DecodeStatus::kAccepted) return Accept(1, keys::kEsc);
    return Reject(r.length + 1);
  }
  const auto ch = static_cast<unsigned char>(c1);
  if (ch >= 0x80) {
    // Alt with a character beyond ASCII: no PC key has it.
    char32_t cp = 0;
    const size_t len = DecodeUtf8(in.substr(1), &cp);
    if (len == 0 && !final && in.size() < 5) return More();
    return Reject(1 + std::max<size_t>(len, 1));
  }
  return Accept(2, AltKey(ch));
}

}  // namespace

DecodeResult DecodeKey(std::string_view in, bool final, Charset charset) {
  const auto b0 = static_cast<unsigned char>(in[0]);
  if (b0 == ascii::kEsc) {
    if (in.size() == 1) return final ? Accept(1, keys::kEsc) : More();
    return DecodeEscape(in, final);
  }
  if (b0 == ascii::kDel) return Accept(1, keys::kBackspace);
  if (b0 < 0x80) return Accept(1, keys::CharKey(b0));
  if (charset == Charset::kLatin1) {
    const int byte = b0 >= 0xA0 ? UnicodeToCp437(b0) : -1;
    return byte > 0 ? Accept(1, keys::CharKey(static_cast<unsigned char>(byte))) : Reject(1);
  }
  char32_t cp = 0;
  const size_t len = DecodeUtf8(in, &cp);
  if (len == 0) {
    // An unfinished sequence may still complete.
    const size_t want = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 1;
    if (!final && in.size() < want) {
      bool prefixOk = true;
      for (size_t i = 1; i < in.size(); ++i)
        if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) prefixOk = false;
      if (prefixOk && want > 1) return More();
    }
    return Reject(1);
  }
  const int byte = UnicodeToCp437(cp);
  if (byte <= 0) return Reject(len);
  return Accept(len, keys::CharKey(static_cast<unsigned char>(byte)));
}

bool IsSignalCharacter(unsigned char ch, const SignalKeys& keys) { return ch == keys.suspend || ch == keys.quit; }

SignalKey SignalKeyOf(std::string_view read, const SignalKeys& keys) {
  if (read.size() != 1) return SignalKey::kNone;
  const auto ch = static_cast<unsigned char>(read[0]);
  if (ch == keys.suspend) return SignalKey::kSuspend;
  if (ch == keys.quit) return SignalKey::kQuit;
  return SignalKey::kNone;
}

}  // namespace pc
