#include "pc/render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

// A cell's style: colour modes keep text colour, background and blink; the
// modes without hue (and terminals without colours) keep intensity,
// underline, reverse and blink.
constexpr uint32_t kMono = 1u << 16;
constexpr uint32_t kBold = 1u << 17;
constexpr uint32_t kUnderline = 1u << 18;
constexpr uint32_t kReverse = 1u << 19;
constexpr uint32_t kBlink = 1u << 20;

bool MonoMode(int mode) { return mode == 2 || mode == 7; }

// BIOS colours number blue 1 and red 4; ANSI the other way round.
int Ansi(int colour) { return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2); }

// How light each PC colour looks, for a terminal that shows none of them.
constexpr uint8_t kLightness[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 180, 199, 131, 150, 236, 255};

uint32_t StyleOf(int mode, uint8_t attr, const RenderCaps& caps, bool* invisible) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  const bool blink = attr & 0x80;
  *invisible = false;
  if (!MonoMode(mode) && !caps.monochrome) return static_cast<uint32_t>(fg | (bg << 4)) | (blink ? kBlink : 0);
  uint32_t s = kMono | (blink ? kBlink : 0);
  if (!MonoMode(mode)) {
    // Colours on a terminal without them: text on a lighter ground is a highlight.
    if (fg == bg) {
      *invisible = true;
      return kMono;
    }
    if (kLightness[bg] > kLightness[fg]) return s | kReverse;
    return s | ((fg & 8) ? kBold : 0);
  }
  if (bg == 7) {
    s |= kReverse;
  } else if ((fg & 7) == 0) {
    *invisible = true;  // black on black
    return kMono;
  } else if (mode == 7 && (fg & 7) == 1) {
    s |= kUnderline;
  }
  if (fg & 8) s |= kBold;
  return s;
}

struct Look {
  uint8_t ch;
  uint32_t style;
  bool blank;  // a blank shows only its background
};

Look LookAt(const Frame& f, int col, int row, const RenderCaps& caps) {
  uint8_t ch = ' ', attr = 0x07;
  if (col < f.columns) {
    ch = f.cells[(row * 80 + col) * 2];
    attr = f.cells[(row * 80 + col) * 2 + 1];
  }
  bool invisible = false;
  const uint32_t style = StyleOf(f.mode, attr, caps, &invisible);
  if (invisible || ch == 0) ch = ' ';
  const bool blank = (ch == ' ' || ch == 255) && !(style & kUnderline);
  return {ch, style, blank};
}

// What a blank keeps of its style: the background (reverse in mono).
uint32_t BlankPart(uint32_t style) {
  return (style & kMono) ? (style & (kMono | kReverse)) : (style & 0x70);
}

bool SameLook(const Look& a, const Look& b) {
  if (a.blank && b.blank) return BlankPart(a.style) == BlankPart(b.style);
  return a.ch == b.ch && a.style == b.style;
}

void AppendNumber(std::string& out, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", n);
  out += buf;
}

void ColourParams(uint32_t style, const RenderCaps& caps, std::string& out, bool fg, bool bg) {
  const int f = style & 0x0F, b = (style >> 4) & 7;
  if (fg) {
    if (!out.empty()) out += ';';
    AppendNumber(out, (caps.colours16 && (f & 8)) ? 90 + Ansi(f & 7) : 30 + Ansi(f & 7));
  }
  if (bg) {
    if (!out.empty()) out += ';';
    AppendNumber(out, 40 + Ansi(b));
  }
}

// Bold stands for bright text on terminals of eight colours.
bool BoldOf(uint32_t style, const RenderCaps& caps) {
  if (style & kMono) return style & kBold;
  return !caps.colours16 && (style & 0x08);
}

void FullStyle(uint32_t style, const RenderCaps& caps, std::string& out) {
  std::string p = "0";
  if (BoldOf(style, caps)) p += ";1";
  if (style & kUnderline) p += ";4";
  if (style & kBlink) p += ";5";
  if (style & kReverse) p += ";7";
  if (!(style & kMono)) ColourParams(style, caps, p, true, true);
  out += "\x1B[";
  out += p;
  out += 'm';
}

}  // namespace

void TeletypeStyle(uint8_t attr, const RenderCaps& caps, std::string& out) {
  const uint32_t colours = attr & 0x7F;
  if (!caps.monochrome) return FullStyle(colours, caps, out);
  FullStyle(kMono | (BoldOf(colours, caps) ? kBold : 0), caps, out);
}

namespace {

void ChangeStyle(RenderState& st, uint32_t want, const RenderCaps& caps, std::string& out) {
  if (st.styleKnown && st.style == want) return;
  if (!st.styleKnown || ((st.style ^ want) & kMono)) {
    FullStyle(want, caps, out);
  } else {
    const uint32_t had = st.style;
    std::string p;
    auto flag = [&](bool before, bool after, const char* on, const char* off) {
      if (before == after) return;
      if (!p.empty()) p += ';';
      p += after ? on : off;
    };
    flag(BoldOf(had, caps), BoldOf(want, caps), "1", "22");
    flag(had & kUnderline, want & kUnderline, "4", "24");
    flag(had & kBlink, want & kBlink, "5", "25");
    flag(had & kReverse, want & kReverse, "7", "27");
    if (!(want & kMono)) {
      const bool fg = ((had ^ want) & 0x0F) != 0 &&
                      (caps.colours16 || ((had ^ want) & 0x07) != 0);
      ColourParams(want, caps, p, fg, ((had ^ want) & 0x70) != 0);
    }
    if (!p.empty()) {
      out += "\x1B[";
      out += p;
      out += 'm';
    }
  }
  st.style = want;
  st.styleKnown = true;
}

// A cell's style, or only its background where the cell is a blank.
void StyleFor(RenderState& st, const Look& look, const RenderCaps& caps, std::string& out) {
  if (!(look.blank && st.styleKnown && BlankPart(st.style) == BlankPart(look.style)))
    ChangeStyle(st, look.style, caps, out);
}

// From (fromCol, fromRow), -1 when unknown, to (col, row): forward on the
// same row is the shorter move.
void MoveTo(std::string& out, int fromCol, int fromRow, int col, int row) {
  out += "\x1B[";
  if (fromRow == row && fromCol >= 0 && col > fromCol) {
    if (col - fromCol > 1) AppendNumber(out, col - fromCol);
    out += 'C';
    return;
  }
  AppendNumber(out, row + 1);
  if (col > 0) {
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}

void PutGlyph(RenderState& st, uint8_t ch, const RenderCaps& caps, std::string& out) {
  const char drawn = caps.lineDrawing[ch];
  if (drawn != 0) {
    if (!st.lineDrawingOn) out += caps.enterLineDrawing;
    st.lineDrawingOn = true;
    out += drawn;
    return;
  }
  // A blank is a blank in either set.
  if (st.lineDrawingOn && ch != ' ' && ch != 0) {
    out += caps.leaveLineDrawing;
    st.lineDrawingOn = false;
  }
  AppendGlyph(out, ch, caps.charset);
}

void EndLineDrawing(RenderState& st, const RenderCaps& caps, std::string& out) {
  if (st.lineDrawingOn) out += caps.leaveLineDrawing;
  st.lineDrawingOn = false;
}

constexpr int kMaxGap = 4;  // rewriting a few unchanged cells beats a move
// Blanks worth an erase: to the end of the row (EL), at the end of what
// changes (ECH), or within it (ECH and a move on).
constexpr int kMinEraseToEnd = 4;
constexpr int kMinEraseLast = 5;
constexpr int kMinEraseWithin = 10;

}  // namespace

void UseLineDrawing(RenderCaps& caps, std::string_view acsc, std::string_view enter, std::string_view leave) {
  caps.lineDrawing.fill(0);
  caps.enterLineDrawing = enter;
  caps.leaveLineDrawing = leave;
  if (enter.empty() || leave.empty()) return;
  for (int ch = 0; ch < 256; ++ch) {
    const char letter = kCp437ToLineDrawing[ch];
    if (letter == 0) continue;
    for (size_t i = 0; i + 1 < acsc.size(); i += 2)
      if (acsc[i] == letter && acsc[i + 1] > 0x20 && acsc[i + 1] < 0x7F) {
        caps.lineDrawing[ch] = acsc[i + 1];
        break;
      }
  }
}

void RenderFrame(RenderState& st, const Frame& next, const RenderCaps& caps, std::string& out) {
  // Where the terminal's cursor stands, -1 when unknown.
  int curCol = st.known ? st.shown.cursorCol : -1;
  int curRow = st.known ? st.shown.cursorRow : -1;
  const bool sameLayout = st.known && st.shown.mode == next.mode && st.shown.columns == next.columns;
  for (int row = 0; row < 25; ++row) {
    // Equal bytes look equal: most rows of most pages are skipped here.
    if (sameLayout && std::memcmp(&st.shown.cells[row * 160], &next.cells[row * 160], 160) == 0) continue;
    Look looks[80];
    bool changed[80];
    bool any = false;
    for (int col = 0; col < 80; ++col) {
      looks[col] = LookAt(next, col, row, caps);
      changed[col] = !st.known || !SameLook(looks[col], LookAt(st.shown, col, row, caps));
      any |= changed[col];
    }
    if (!any) continue;
    int col = 0;
    while (col < 80) {
      if (!changed[col]) {
        ++col;
        continue;
      }
      // A segment: changed cells joined over gaps of a few unchanged ones.
      int end = col;
      for (int probe = col + 1; probe < 80 && probe <= end + kMaxGap + 1; ++probe)
        if (changed[probe]) end = probe;
      for (int c = col; c <= end;) {
        const Look& look = looks[c];
        if (look.blank && caps.erase && !(look.style & kReverse)) {
          int last = c;
          while (last + 1 < 80 && looks[last + 1].blank && BlankPart(looks[last + 1].style) == BlankPart(look.style))
            ++last;
          const int count = std::min(last, end) - c + 1;
          const bool toEnd = last == 79 && count >= kMinEraseToEnd;
          if (toEnd || (last >= end && count >= kMinEraseLast) || count >= kMinEraseWithin) {
            if (curRow != row || curCol != c) MoveTo(out, curCol, curRow, c, row);
            curCol = c;
            curRow = row;
            StyleFor(st, look, caps, out);
            if (toEnd) {
              out += "\x1B[K";
              end = 79;
            } else {
              out += "\x1B[";
              AppendNumber(out, count);
              out += 'X';
            }
            if (toEnd) break;  // the row is done
            c += count;  // the cursor stays where the erase began
            continue;
          }
        }
        if (curRow != row || curCol != c) MoveTo(out, curCol, curRow, c, row);
        StyleFor(st, look, caps, out);
        PutGlyph(st, look.ch, caps, out);
        ++c;
        curRow = row;
        curCol = c;
        if (curCol >= 80) curCol = curRow = -1;  // the terminal may be waiting to wrap
      }
      col = end + 1;
    }
  }
  EndLineDrawing(st, caps, out);
  if (curCol != next.cursorCol || curRow != next.cursorRow) MoveTo(out, -1, -1, next.cursorCol, next.cursorRow);
  st.shown = next;
  st.known = true;
}

size_t PlainStreamSize(const Frame& frame, const RenderCaps& caps) {
  // One cursor home, then every cell in order on auto-wrap, changing only
  // the colour parameters that differ; a blank needs only its background.
  std::string out = "\x1B[H";
  RenderState st;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const Look look = LookAt(frame, col, row, caps);
      StyleFor(st, look, caps, out);
      PutGlyph(st, look.ch, caps, out);
    }
  EndLineDrawing(st, caps, out);
  return out.size();
}

}  // namespace pc
