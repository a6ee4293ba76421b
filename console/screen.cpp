/*
 * Keeps the current text colours and copies the 80 by 25 screen to and from memory, either in one
 * block of video memory or cell by cell through the BIOS. The role functions derive the current
 * colours from the scheme in ColourScheme and hand them to the pc layer, so text already on the
 * screen keeps its look. ScreenStack links saved screens through ScreenStackTop, last in, first
 * out, and picks the copy route by Video.UseDirectVideo at each call.
 */
#include "console/screen.h"

#include <cstring>

#include "console/keyboard.h"

ColourSchemeState ColourScheme;
ScreenStackEntry* ScreenStackTop = nullptr;

namespace {

void ApplyBackground() { pc::TextBackground(ColourScheme.CurrentBackground); }
void ApplyForeground() { pc::TextColor(ColourScheme.CurrentForeground); }

// The memory of the visible screen for the direct route.
uint8_t* VisibleScreen() {
  // Mode 7 is monochrome text, with a segment of its own. In the other modes the active page
  // number times kPageBytes gives the offset of the visible page.
  const int mode = pc::VideoGetMode();
  if (mode == 7) return pc::VideoSegment(pc::kMonoSegment);
  return pc::VideoSegment(pc::kColourSegment) + pc::VideoGetPage() * pc::kPageBytes;
}

int BiosPage() { return pc::VideoGetMode() == 7 ? 0 : pc::VideoGetPage(); }

}  // namespace

void SetColourScheme(int background, int secondary, int primary) {
  ColourScheme.SchemeBackground = static_cast<uint8_t>(background);
  ColourScheme.SchemeSecondary = static_cast<uint8_t>(secondary);
  ColourScheme.SchemePrimary = static_cast<uint8_t>(primary);
  ColourScheme.SchemeNormal = static_cast<uint8_t>(primary);
  // The colours and the full window are set before ClrScr, which clears only the current window
  // and fills it with the current background.
  NormalColours();
  FullWindow();
  pc::ClrScr();
}

void NormalColours() {
  ColourScheme.CurrentBackground = ColourScheme.SchemeBackground;
  ColourScheme.CurrentForeground = ColourScheme.SchemeNormal;
  ApplyBackground();
  ApplyForeground();
}

void ReverseColours() {
  // The mask drops the bright bit to give a background from 0 to 7: normal colour 15 gives
  // background 7.
  ColourScheme.CurrentBackground = ColourScheme.SchemeNormal & 7;
  ColourScheme.CurrentForeground = ColourScheme.SchemeBackground;
  ApplyBackground();
  ApplyForeground();
}

void BrightText() {
  // Setting bit 3 picks the bright twin of the colour: 7 becomes 15, and 15 stays 15.
  ColourScheme.CurrentForeground = ColourScheme.SchemeNormal | 8;
  ApplyForeground();
}

void PrimaryText() {
  ColourScheme.CurrentForeground = ColourScheme.SchemePrimary;
  ApplyForeground();
}

void SecondaryText() {
  ColourScheme.CurrentForeground = ColourScheme.SchemeSecondary;
  ApplyForeground();
}

void FullWindow() { pc::Window(1, 1, 80, 25); }

// No CGA snow to wait for here: the direct route is one sweep in every mode.
void ReadScreenDirect(ScreenImage& image) { std::memcpy(image.data(), VisibleScreen(), sizeof image); }

void WriteScreenDirect(const ScreenImage& image) { std::memcpy(VisibleScreen(), image.data(), sizeof image); }

void ReadScreenBios(ScreenImage& image) {
  const int page = BiosPage();
  for (int i = 0; i < 2000; ++i) {
    // The BIOS reads the cell under the cursor, so the cursor moves for each one; cell 85 is
    // column 5 of row 1, counted from 0.
    pc::VideoSetCursor(page, i % 80, i / 80);
    pc::VideoReadCell(page, &image[i].Character, &image[i].Attribute);
  }
}

void WriteScreenBios(const ScreenImage& image) {
  const int page = BiosPage();
  for (int i = 0; i < 2000; ++i) {
    pc::VideoSetCursor(page, i % 80, i / 80);
    pc::VideoWriteCell(page, image[i].Character, image[i].Attribute);
  }
}

void ScreenStack(std::string_view command) {
  command = command.substr(0, 20);
  if (command == "PUSH" || command == "Push" || command == "push") {
    auto* entry = static_cast<ScreenStackEntry*>(pc::GetMem(sizeof(ScreenStackEntry)));
    int x1, y1, x2, y2;
    pc::GetWindow(&x1, &y1, &x2, &y2);
    entry->SchemeBackground = ColourScheme.SchemeBackground;
    entry->SchemeNormal = ColourScheme.SchemeNormal;
    entry->CurrentBackground = ColourScheme.CurrentBackground;
    entry->CurrentForeground = ColourScheme.CurrentForeground;
    // The cursor position is counted from the window's corner, so it has meaning only together
    // with the window saved below.
    entry->CursorColumn = static_cast<uint8_t>(pc::WhereX());
    entry->CursorRow = static_cast<uint8_t>(pc::WhereY());
    entry->WindowLeft = static_cast<uint8_t>(x1);
    entry->WindowTop = static_cast<uint8_t>(y1);
    entry->WindowRight = static_cast<uint8_t>(x2);
    entry->WindowBottom = static_cast<uint8_t>(y2);
    if (Video.UseDirectVideo) {
      ReadScreenDirect(entry->Image);
    } else {
      ReadScreenBios(entry->Image);
      pc::GotoXY(entry->CursorColumn, entry->CursorRow);  // the BIOS route left it on the last cell
    }
    entry->Next = ScreenStackTop;
    ScreenStackTop = entry;
  } else if (command == "POP" || command == "Pop" || command == "pop") {
    ScreenStackEntry* entry = ScreenStackTop;
    if (entry == nullptr) return;
    if (Video.UseDirectVideo) WriteScreenDirect(entry->Image);
    else WriteScreenBios(entry->Image);
    // The colours come back as values only; the caller applies a role.
    ColourScheme.SchemeBackground = entry->SchemeBackground;
    ColourScheme.SchemeNormal = entry->SchemeNormal;
    ColourScheme.CurrentBackground = entry->CurrentBackground;
    ColourScheme.CurrentForeground = entry->CurrentForeground;
    // The entry is copied out so that the window and cursor can still be read after its memory is
    // freed.
    const ScreenStackEntry saved = *entry;
    ScreenStackTop = entry->Next;
    pc::FreeMem(entry);
    pc::Window(saved.WindowLeft, saved.WindowTop, saved.WindowRight, saved.WindowBottom);
    // Window moves the cursor to its own top left corner, so the saved position has to be set
    // last.
    pc::GotoXY(saved.CursorColumn, saved.CursorRow);
  }
}
