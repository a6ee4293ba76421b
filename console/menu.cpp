/*
 * Draws a centred, framed menu and runs the key loop that picks an item from it. SelectMenu takes
 * the box from MenuBoxGeometry, has DrawBox frame it, then writes its rows in the window DrawBox
 * leaves set, so their coordinates count from inside the frame. A key moves the highlight, ends
 * the menu or is refused with a tone.
 */
#include "console/menu.h"

#include <algorithm>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/keys.h"
#include "pc/pc.h"

namespace {

namespace keys = pc::keys;
using keys::CharOf;
using keys::ScanOf;

void PutAt(int x, int y, std::string_view text) {
  pc::GotoXY(x, y);
  pc::Write(text);
}

void RejectTone() {
  pc::Sound(kMenuToneHz);
  pc::Delay(kMenuToneMs);
  pc::NoSound();
}

}  // namespace

// The limits keep the box on an 80 by 25 screen: 60-character texts give width 77, columns 2 to
// 79, and ten items give height 24, rows 1 to 25. A count of 0 is taken as 1.
MenuBox MenuBoxGeometry(const MenuItemList& items, int count) {
  MenuBox b{};
  b.count = std::clamp(count, 1, 10);
  b.longest = 25;
  for (int i = 0; i < b.count; ++i) b.longest = std::max(b.longest, static_cast<int>(std::min<size_t>(items[i].size(), 60)));
  b.width = b.longest + 17;
  b.height = 2 * b.count + 4;
  b.x1 = (80 - b.width) / 2 + 1;
  b.y1 = (25 - b.height) / 2 + 1;
  b.x2 = b.x1 + b.width;
  b.y2 = b.y1 + b.height;
  return b;
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view title) {
  FullWindow();
  if (x2 > 79) x2 = 79;  // a character in the last cell would scroll the screen
  pc::Window(x1, y1, x2, y2);
  pc::ClrScr();
  BrightText();
  // Back to the full window, since the frame is placed in screen coordinates; the smaller window
  // above only confined ClrScr to the box.
  FullWindow();
  PutAt(x1, y1, "\xC9");
  for (int x = x1 + 1; x <= x2 - 1; ++x) PutAt(x, y1, "\xCD");
  PutAt(x2, y1, "\xBB");
  for (int y = y1 + 1; y <= y2 - 1; ++y) PutAt(x2, y, "\xBA");
  PutAt(x2, y2, "\xBC");
  for (int x = x2 - 1; x >= x1 + 1; --x) PutAt(x, y2, "\xCD");
  PutAt(x1, y2, "\xC8");
  for (int y = y2 - 1; y >= y1 + 1; --y) PutAt(x1, y, "\xBA");
  const std::string text = Cut(title, 60);
  if (!text.empty()) PutAt(x1 + 4, y1, "[ " + text + " ]");
  NormalColours();
  // Later writes count from inside the frame, and clearing there leaves the frame alone.
  pc::Window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  pc::GotoXY(1, 1);
}

int16_t SelectMenu(MenuItemList items, int count, int initial) {
  for (auto& item : items) item = Cut(item, 60);
  const MenuBox box = MenuBoxGeometry(items, count);
  const int n = box.count;
  int selected = std::clamp(initial, 1, n);
  DrawBox(static_cast<int16_t>(box.x1), static_cast<int16_t>(box.y1), static_cast<int16_t>(box.x2),
          static_cast<int16_t>(box.y2), "Press   To Select");
  for (int i = 1; i <= n; ++i) {
    // std::string("F").append(...): g++ 12 raises a false -Wrestrict on "F" + std::to_string(i).
    PutAt(6, 2 * i, std::string("F").append(std::to_string(i)));
    PutAt(14, 2 * i, items[i - 1]);
  }
  PutAt(6, 2 * (n + 1), "Esc");
  PutAt(14, 2 * (n + 1), "EXIT FROM THIS MENU");
  auto highlight = [&](int item, bool on) {
    pc::GotoXY(14, 2 * item);
    if (on) ReverseColours();
    pc::Write(items[item - 1]);
    NormalColours();
  };
  auto moveTo = [&](int item) {
    // At the first or last item the clamped target equals the current one, so nothing is redrawn
    // and no tone sounds.
    if (item == selected) return;
    highlight(selected, false);
    selected = item;
    highlight(selected, true);
  };
  highlight(selected, true);
  for (;;) {
    const int code = ReadKeyCode(ExtendedKey);
    if (!ExtendedKey) {
      if (code == CharOf(keys::kEnter)) return static_cast<int16_t>(selected);
      if (code == CharOf(keys::kEsc)) return 0;
      if (code == CharOf(keys::kTab)) {
        moveTo(std::min(selected + 1, n));
        continue;
      }
    } else {
      switch (code) {
        case ScanOf(keys::kUp): case ScanOf(keys::kLeft): case ScanOf(keys::kShiftTab):
          moveTo(std::max(selected - 1, 1));
          // This continues the key loop, past the tone below.
          continue;
        case ScanOf(keys::kDown): case ScanOf(keys::kRight): moveTo(std::min(selected + 1, n)); continue;
        case ScanOf(keys::kHome): case ScanOf(keys::kPgUp): moveTo(1); continue;
        case ScanOf(keys::kEnd): case ScanOf(keys::kPgDn): moveTo(n); continue;
        default: {
          // F1 .. F10 choose their item.
          const int item = code - keys::kScanF1 + 1;
          // A function key chooses at once, without Enter: F3 returns 3 in a menu of five, but in
          // a menu of two it goes on to the tone.
          if (item >= 1 && item <= keys::kNumberedF && item <= n) return static_cast<int16_t>(item);
        }
      }
    }
    RejectTone();
  }
}
