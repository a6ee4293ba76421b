// The type-ahead buffer and the BIOS keyboard services.
#include "pc/keys.h"
#include "pc/machine.h"

namespace pc {

using detail::M;

namespace {

// The BIOS buffer holds 15 keys. A burst that does not fit while the program
// is busy (a paste during a tone) is dropped whole with the keys waiting
// before it, with a short beep, so the program is never long behind the
// keyboard.
constexpr size_t kTypeAhead = 15;
bool gFlushing = false;  // keys being discarded need no beep

// Waits until a key is in the buffer. False when none can come: the input
// ended, or a break arrived while the program is already ending.
bool AwaitKey() {
  auto& m = M();
  while (m.keys.empty()) {
    detail::CheckBreak();
    if (m.terminating && detail::breakPending.exchange(false)) return false;
    detail::FlushPrinterBeforeWait();
    m.backend->Present();
    if (!m.backend->WaitForKeys()) {
      if (m.terminating) return false;
      Halt(kUserBreak);  // the keyboard is gone: end as a break would
    }
  }
  return true;
}

}  // namespace

namespace detail {

bool PushKey(uint16_t key) {
  auto& m = M();
  if (m.keys.size() < kTypeAhead) {
    m.keys.push_back(key);
    return true;
  }
  m.keys.clear();
  if (!gFlushing) m.backend->Bell();
  return false;
}

bool TypeAheadFull() { return M().keys.size() >= kTypeAhead; }

}  // namespace detail

bool KeyPressed() {
  auto& m = M();
  detail::CheckBreak();
  m.backend->PollKeys();
  return !m.keys.empty();
}

uint16_t ReadKey() {
  auto& m = M();
  if (!AwaitKey()) return 0;
  const uint16_t key = m.keys.front();
  m.keys.pop_front();
  return key;
}

void FlushKeys() {
  auto& m = M();
  gFlushing = true;
  m.backend->PollKeys();
  gFlushing = false;
  m.keys.clear();
}

std::string ReadLine(size_t max) {
  std::string line;
  for (;;) {
    const uint16_t key = ReadKey();
    const uint8_t ch = keys::CharOf(key);
    if (key == 0 && M().terminating) return line;
    if (ch == ascii::kCr) {
      Write("\r\n");
      return line;
    }
    if (ch == ascii::kBs) {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
    } else if (ch == ascii::kEsc) {
      while (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
    } else if (ch >= ascii::kFirstPrintable && line.size() < max) {
      line += static_cast<char>(ch);
      Write(std::string_view(&line.back(), 1));
    } else {
      Bell();
    }
  }
}

}  // namespace pc
