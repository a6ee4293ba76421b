// Drawing a text page on a terminal: a pure encoder from the page shown last
// to the page wanted, writing only the cells that look different.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/cp437.h"

namespace pc {

struct Frame {
  int mode = 3;     // modes 2 and 7 draw without hue
  int columns = 80; // 40 in modes 0 and 1
  std::array<uint8_t, 4000> cells{};  // character, attribute, row by row
  int cursorCol = 0, cursorRow = 0;   // 0-based
};

struct RenderCaps {
  bool colours16 = true;   // bright colours as 90-97; else bold
  bool monochrome = false; // no colours at all: highlights in reverse
  bool erase = false;      // erases (ECH, EL) fill with the current background
  Charset charset = Charset::kUtf8;
  // Per CP437 byte, what to send in the terminal's line-drawing set (0: the
  // glyph is not drawn with it), and the codes that switch to it and back.
  std::array<char, 256> lineDrawing{};
  std::string enterLineDrawing, leaveLineDrawing;
};

// Draws frames, shades and arrows with the terminal's line-drawing set:
// `acsc` pairs each VT100 letter with the byte the terminal takes for it.
// Only printable ASCII bytes are used.
void UseLineDrawing(RenderCaps& caps, std::string_view acsc, std::string_view enter, std::string_view leave);

// What the terminal is known to be showing between two calls.
struct RenderState {
  bool known = false;  // false: nothing known, draw every cell
  Frame shown;
  bool styleKnown = false;
  uint32_t style = 0;
  bool lineDrawingOn = false;  // within a frame only
};

// Appends to `out` the bytes that turn the terminal from `state` into
// `next`; an unchanged page adds nothing.
void RenderFrame(RenderState& state, const Frame& next, const RenderCaps& caps, std::string& out);

// Appends the SGR sequence of teletype text in `attr`: its text colour and
// background (no blink); without colours, bright text alone, as bold.
void TeletypeStyle(uint8_t attr, const RenderCaps& caps, std::string& out);

// The tightest plain stream of `frame`: one cursor home, every cell in
// order on auto-wrap, only the colour parameters that change. The yardstick
// of the renderer's output size.
size_t PlainStreamSize(const Frame& frame, const RenderCaps& caps);

}  // namespace pc
