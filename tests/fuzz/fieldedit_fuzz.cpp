// The field editor driven by any key sequence. The first bytes choose the
// kind, the width and the starting text; each byte after them is a key,
// most from the keys the editor knows.
#include <cstdlib>
#include <vector>

#include "console/fieldedit.h"
#include "pc/keys.h"
#include "tests/fuzz/fuzz_home.h"

namespace {

using namespace pc::keys;

// Drives EditField with keys decoded from the input. Bytes 0 to 2 choose the field kind, width and
// length of the starting text, then comes that text, and Keys turns the rest into key words. The
// kind, width and text travel in globals, because the lambda given to Run captures nothing.
std::vector<uint16_t> Keys(const uint8_t* data, size_t size) {
  static const uint16_t kKnown[] = {kEnter, kEsc,   kTab,      kShiftTab,  kBackspace, kHome,      kUp,
                                    kPgUp,  kLeft,  kRight,    kEnd,       kDown,      kPgDn,      kIns,
                                    kDel,   kCtrlLeft, kCtrlRight, F(1), F(2), F(10), kCtrlHome, kCtrlPgUp};
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 26) keys.push_back(CtrlKey(static_cast<char>('A' + b)));
    else if (b < 26 + std::size(kKnown)) keys.push_back(kKnown[b - 26]);
    else if (b < 128) keys.push_back(CharKey(b));
    else if (i + 1 < size) keys.push_back(static_cast<uint16_t>(b << 8 | data[++i]));  // any key word
  }
  return keys;
}

std::string gValue;
FieldKind gKind;
uint8_t gLen;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static constexpr FieldKind kKinds[] = {Text, Integer, Decimal, YesNo, 0, 1};
  gKind = kKinds[data[0] % std::size(kKinds)];
  gLen = static_cast<uint8_t>(1 + data[1] % 79);
  // At most 15 bytes, and no more than follow the three header bytes.
  const size_t start = std::min<size_t>(data[2] % 16, size - 3);
  gValue.assign(reinterpret_cast<const char*>(data) + 3, start);
  std::vector<uint16_t> keys = Keys(data + 3 + start, size - 3 - start);
  // These closing keys let the editor end even when the input holds no ending key.
  keys.push_back(kEnter);
  keys.push_back(kEsc);
  pc::headless::QueueEachKey(keys);
  pc::headless::Run(
      [] {
        // Centres the field in 80 columns: width 10 gives 1 + 70 / 2 = 36, width 79 gives 1.
        const uint8_t col = static_cast<uint8_t>(81 - gLen < 1 ? 1 : 1 + (80 - gLen) / 2);
        const std::string result = EditField(gValue, gLen, col, 12, gKind);
        // A result longer than the limit counts as a failure.
        if (result.size() > kFieldTextMax) std::abort();
        (void)ReadNumberField(12, 6, 10, 5);
        (void)ReadYesNoField(true, 10, 6);
      },
      fuzz::InHome());
  return 0;
}
