// Video memory, the BIOS video services and the text console on top of them.
#include <algorithm>
#include <cstring>

#include "pc/keys.h"
#include "pc/machine.h"

namespace pc {

using detail::M;

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kDefaultAttr = 0x07;

// Mode 7, monochrome text, has one page; other modes are given pages 0 to 7.
int PageCount() { return M().video.mode == 7 ? 1 : 8; }

// A page out of range falls back to page 0: page 3 in mode 7 gives 0.
int ClampPage(int page) { return (page < 0 || page >= PageCount()) ? 0 : page; }

void FillPage(uint8_t* page, uint8_t attr) {
  for (int i = 0; i < kPageBytes / 2; ++i) {
    page[2 * i] = kBlank;
    page[2 * i + 1] = attr;
  }
}

// Stores without clamping and without telling the backend, so the caller has to pass a cell on the
// screen.
void SetCursorQuiet(int col, int row) {
  auto& v = M().video;
  v.cursorCol[v.page] = col;
  v.cursorRow[v.page] = row;
}

// The console cursor is the BIOS cursor of the active page, 0-based.
int CursorCol() { return M().video.cursorCol[M().video.page]; }
int CursorRow() { return M().video.cursorRow[M().video.page]; }

// Direct output leaves the BIOS cursor alone. The BIOS way has to move it first, because
// VideoWriteCell writes at the cursor, so Write stores the final position afterwards.
void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
  auto& m = M();
  if (m.console.direct) {
    uint8_t* cell = detail::CellAt(m.video.page, col, row);
    cell[0] = ch;
    cell[1] = attr;
  } else {
    VideoSetCursor(m.video.page, col, row);
    VideoWriteCell(m.video.page, ch, attr);
  }
}

}  // namespace

namespace detail {

// Rows lie 80 cells apart, two bytes a cell, in the 40-column modes as well: column 5 of row 2 is
// byte (2 * 80 + 5) * 2 = 330 of the page. col and row are not checked.
uint8_t* CellAt(int page, int col, int row) {
  return VideoPage(page) + (row * 80 + col) * 2;
}

// The bounds are 0-based and inclusive. Rows are copied from the top down, so a row is read before
// it is overwritten; the other order would repeat the bottom row through the region.
void ScrollUp(int page, int x1, int y1, int x2, int y2, uint8_t attr) {
  for (int row = y1; row < y2; ++row)
    std::memcpy(CellAt(page, x1, row), CellAt(page, x1, row + 1), (x2 - x1 + 1) * 2);
  for (int col = x1; col <= x2; ++col) {
    uint8_t* cell = CellAt(page, col, y2);
    cell[0] = kBlank;
    cell[1] = attr;
  }
}

}  // namespace detail

uint8_t* VideoSegment(uint16_t segment) {
  if (segment == kColourSegment) return M().video.colour.data();
  if (segment == kMonoSegment) return M().video.mono.data();
  return nullptr;
}

uint8_t* VideoPage(int page) {
  auto& v = M().video;
  if (v.mode == 7) return v.mono.data();
  return v.colour.data() + ClampPage(page) * kPageBytes;
}

int VideoGetMode() { return M().video.mode; }
int VideoGetPage() { return M().video.page; }
int VideoColumns() { return (M().video.mode == 0 || M().video.mode == 1) ? 40 : 80; }

// The mode is stored before anything else because VideoColumns, used below for the window, reads
// it. Memory of the other display type keeps its content.
void VideoSetMode(int mode) {
  auto& m = M();
  m.video.mode = mode;
  m.video.page = 0;
  m.video.cursorCol.fill(0);
  m.video.cursorRow.fill(0);
  if (mode == 7) {
    FillPage(m.video.mono.data(), kDefaultAttr);
  } else {
    for (int p = 0; p < 8; ++p) FillPage(m.video.colour.data() + p * kPageBytes, kDefaultAttr);
  }
  // As a text mode is set the console window becomes the whole screen.
  m.console.x1 = 1;
  m.console.y1 = 1;
  m.console.x2 = VideoColumns();
  m.console.y2 = kRows;
}

void VideoSetPage(int page) {
  if (page >= 0 && page < PageCount()) M().video.page = page;
}

// Positions off the screen are pulled to the nearest edge: column 90 becomes 79.
void VideoSetCursor(int page, int col, int row) {
  auto& v = M().video;
  page = ClampPage(page);
  v.cursorCol[page] = std::clamp(col, 0, 79);
  v.cursorRow[page] = std::clamp(row, 0, kRows - 1);
}

void VideoGetCursor(int page, int* col, int* row) {
  auto& v = M().video;
  page = ClampPage(page);
  *col = v.cursorCol[page];
  *row = v.cursorRow[page];
}

void VideoReadCell(int page, uint8_t* ch, uint8_t* attr) {
  auto& v = M().video;
  ++v.biosCalls;
  page = ClampPage(page);
  const uint8_t* cell = detail::CellAt(page, v.cursorCol[page], v.cursorRow[page]);
  *ch = cell[0];
  *attr = cell[1];
}

void VideoWriteCell(int page, uint8_t ch, uint8_t attr) {
  auto& v = M().video;
  ++v.biosCalls;
  page = ClampPage(page);
  uint8_t* cell = detail::CellAt(page, v.cursorCol[page], v.cursorRow[page]);
  cell[0] = ch;
  cell[1] = attr;
}

// Writes to the active page over the full screen width and height, whatever the console window is.
void VideoTeletype(uint8_t ch) {
  auto& v = M().video;
  ++v.biosCalls;
  const int page = v.page;
  int col = v.cursorCol[page], row = v.cursorRow[page];
  const int right = VideoColumns() - 1;
  switch (ch) {
    case ascii::kBel: M().backend->Bell(); return;
    case ascii::kBs: if (col > 0) --col; break;
    case ascii::kLf: ++row; break;
    case ascii::kCr: col = 0; break;
    default: {
      uint8_t* cell = detail::CellAt(page, col, row);
      cell[0] = ch;  // teletype keeps the cell's attribute
      if (++col > right) {
        col = 0;
        ++row;
      }
    }
  }
  if (row > kRows - 1) {
    // The new bottom row takes its attribute from the first cell of the old one, read before the
    // scroll moves it.
    detail::ScrollUp(page, 0, 0, right, kRows - 1, detail::CellAt(page, 0, kRows - 1)[1]);
    row = kRows - 1;
  }
  v.cursorCol[page] = col;
  v.cursorRow[page] = row;
}

long VideoBiosCalls() { return M().video.biosCalls; }

// --- The text console ------------------------------------------------------

void SetDirectVideo(bool direct) { M().console.direct = direct; }

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > VideoColumns() || y2 > kRows || x1 > x2 || y1 > y2) return;
  auto& c = M().console;
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  // Comes after the bounds are stored, since GotoXY counts from them.
  GotoXY(1, 1);
}

void GetWindow(int* x1, int* y1, int* x2, int* y2) {
  const auto& c = M().console;
  *x1 = c.x1;
  *y1 = c.y1;
  *x2 = c.x2;
  *y2 = c.y2;
}

void GotoXY(int x, int y) {
  auto& m = M();
  const auto& c = m.console;
  // x and y count from 1 inside the window: with x1 = 10, x = 3 is 0-based column 11. A target
  // outside the window is ignored.
  const int col = c.x1 + x - 2, row = c.y1 + y - 2;
  if (col < c.x1 - 1 || col > c.x2 - 1 || row < c.y1 - 1 || row > c.y2 - 1) return;
  // The stream gets a distance, so this has to run before the cursor is stored.
  if (m.backend->Streaming()) m.backend->StreamMove(col - CursorCol(), row - CursorRow());
  SetCursorQuiet(col, row);
}

int WhereX() { return CursorCol() - M().console.x1 + 2; }
int WhereY() { return CursorRow() - M().console.y1 + 2; }

void TextColor(int colour) {
  auto& a = M().console.attr;
  // Replaces bits 0 to 3 and bit 7, blink, and keeps the background: 0x17 with colour 14 becomes
  // 0x1E.
  a = static_cast<uint8_t>((a & 0x70) | (colour & 0x8F));
}

void TextBackground(int colour) {
  auto& a = M().console.attr;
  a = static_cast<uint8_t>((a & 0x8F) | ((colour & 7) << 4));
}

uint8_t TextAttr() { return M().console.attr; }

void ClrScr() {
  auto& m = M();
  detail::CheckBreak();
  const auto& c = m.console;
  for (int row = c.y1 - 1; row <= c.y2 - 1; ++row)
    for (int col = c.x1 - 1; col <= c.x2 - 1; ++col) {
      uint8_t* cell = detail::CellAt(m.video.page, col, row);
      cell[0] = kBlank;
      cell[1] = c.attr;
    }
  SetCursorQuiet(c.x1 - 1, c.y1 - 1);
  if (m.backend->Streaming()) m.backend->StreamClear();
}

void ClrEol() {
  auto& m = M();
  const auto& c = m.console;
  for (int col = CursorCol(); col <= c.x2 - 1; ++col) {
    uint8_t* cell = detail::CellAt(m.video.page, col, CursorRow());
    cell[0] = kBlank;
    cell[1] = c.attr;
  }
}

// Works on a local cursor, stored once at the end. Line feed moves only down and carriage return
// only left, so a new line needs both; backspace erases nothing.
void Write(std::string_view text) {
  auto& m = M();
  detail::CheckBreak();
  const auto& c = m.console;
  int col = CursorCol(), row = CursorRow();
  const int left = c.x1 - 1, top = c.y1 - 1, right = c.x2 - 1, bottom = c.y2 - 1;
  for (const char byte : text) {
    const auto ch = static_cast<uint8_t>(byte);
    switch (ch) {
      case ascii::kBel: m.backend->Bell(); break;
      case ascii::kBs: if (col > left) --col; break;
      case ascii::kLf: ++row; break;
      case ascii::kCr: col = left; break;
      default:
        PutCell(col, row, ch, c.attr);
        if (++col > right) {
          col = left;
          ++row;
        }
    }
    // Checked after each byte, so filling the bottom right cell scrolls at once.
    if (row > bottom) {
      detail::ScrollUp(m.video.page, left, top, right, bottom, c.attr);
      row = bottom;
    }
  }
  SetCursorQuiet(col, row);
  if (m.backend->Streaming()) m.backend->StreamText(text, c.attr);
}

void WriteLn(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

}  // namespace pc
