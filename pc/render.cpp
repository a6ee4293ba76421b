#include "pc/render.h"

#include <cstdio>
#include <cstring>

#include "pc/cp437.h"

namespace pc {

namespace {

// A cell's style: colour modes keep text colour, background and blink; the
// modes without hue keep intensity, underline, reverse and blink.
constexpr uint32_t kMono = 1u << 16;
constexpr uint32_t kBold = 1u << 17;
constexpr uint32_t kUnderline = 1u << 18;
constexpr uint32_t kReverse = 1u << 19;
constexpr uint32_t kBlink = 1u << 20;

bool MonoMode(int mode) { return mode == 2 || mode == 7; }

// BIOS colours number blue 1 and red 4; ANSI the other way round.
int Ansi(int colour) { return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2); }

uint32_t StyleOf(int mode, uint8_t attr, bool* invisible) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  const bool blink = attr & 0x80;
  *invisible = false;
  if (!MonoMode(mode)) return static_cast<uint32_t>(fg | (bg << 4)) | (blink ? kBlink : 0);
  uint32_t s = kMono | (blink ? kBlink : 0);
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

Look LookAt(const Frame& f, int col, int row) {
  uint8_t ch = ' ', attr = 0x07;
  if (col < f.columns) {
    ch = f.cells[(row * 80 + col) * 2];
    attr = f.cells[(row * 80 + col) * 2 + 1];
  }
  bool invisible = false;
  const uint32_t style = StyleOf(f.mode, attr, &invisible);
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

void MoveTo(std::string& out, int col, int row) {
  out += "\x1B[";
  AppendNumber(out, row + 1);
  if (col > 0) {
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}

void AppendGlyph(std::string& out, uint8_t ch) { AppendUtf8(out, ch == 0 ? U' ' : kCp437ToUnicode[ch]); }

constexpr int kMaxGap = 4;  // rewriting a few unchanged cells beats a move

}  // namespace

void RenderFrame(RenderState& st, const Frame& next, const RenderCaps& caps, std::string& out) {
  // Where the terminal's cursor stands, -1 when unknown.
  int curCol = st.known ? st.shown.cursorCol : -1;
  int curRow = st.known ? st.shown.cursorRow : -1;
  const bool sameLayout = st.known && st.shown.mode == next.mode && st.shown.columns == next.columns;
  for (int row = 0; row < 25; ++row) {
    // Equal bytes look equal: most rows of most pages are skipped here.
    if (sameLayout && std::memcmp(&st.shown.cells[row * 160], &next.cells[row * 160], 160) == 0) continue;
    bool changed[80];
    bool any = false;
    for (int col = 0; col < 80; ++col) {
      changed[col] = !st.known || !SameLook(LookAt(next, col, row), LookAt(st.shown, col, row));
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
      if (curRow != row || curCol != col) MoveTo(out, col, row);
      for (int c = col; c <= end; ++c) {
        const Look look = LookAt(next, c, row);
        // A blank needs only the right background.
        if (!(look.blank && st.styleKnown && BlankPart(st.style) == BlankPart(look.style)))
          ChangeStyle(st, look.style, caps, out);
        AppendGlyph(out, look.ch);
      }
      curRow = row;
      curCol = end + 1;
      if (curCol >= 80) curCol = curRow = -1;  // the terminal may be waiting to wrap
      col = end + 1;
    }
  }
  if (curCol != next.cursorCol || curRow != next.cursorRow) MoveTo(out, next.cursorCol, next.cursorRow);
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
      const Look look = LookAt(frame, col, row);
      if (!(look.blank && st.styleKnown && BlankPart(st.style) == BlankPart(look.style)))
        ChangeStyle(st, look.style, caps, out);
      AppendGlyph(out, look.ch);
    }
  return out.size();
}

}  // namespace pc
