// The renderer: what the terminal is sent for a page of the PC's video
// memory, on every kind of terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "pc/render.h"

// Drives the renderer with pages of character and attribute bytes and judges the escape sequences
// it returns, either as literal bytes or by replaying them into a small terminal model. The replay
// compares the model's cells with a look computed straight from the page, so the renderer's own
// bookkeeping is never the yardstick. A RenderState carries what was already sent from one call to
// the next, so it has to stay paired with one terminal: a fresh state goes with a fresh screen, a
// kept one yields only differences.
TEST(Render, OnlyChangedCellsAreWritten) {
  pc::Frame frame;
  for (int i = 0; i < 2000; ++i) {
    frame.cells[2 * i] = static_cast<uint8_t>('A' + i % 26);
    frame.cells[2 * i + 1] = static_cast<uint8_t>(0x1F);
  }
  pc::RenderState state;
  std::string first;
  pc::RenderFrame(state, frame, {}, first);
  // 2000 cells take at least one byte apiece, and moves and colours come on top.
  EXPECT_GT(first.size(), 2000u);

  std::string unchanged;
  pc::RenderFrame(state, frame, {}, unchanged);
  EXPECT_EQ(unchanged, "");

  // Cell 80 * 10 + 40 is row 10, column 40 from zero, hence the move to 11;41. The attribute stays
  // 0x1F, so no colour is sent again, and the last sequence puts the cursor back at the top left.
  frame.cells[2 * (80 * 10 + 40)] = 0xC9;  // one cell: a frame corner
  std::string one;
  pc::RenderFrame(state, frame, {}, one);
  EXPECT_EQ(one, "\x1B[11;41H\xE2\x95\x94\x1B[1H");
}

// A small terminal of the xterm kind, enough to replay what the renderer
// writes: cursor moves, erases in the current background, colours, the
// line-drawing set, auto-wrap.
struct VtCell {
  std::string glyph = " ";
  int fg = 39, bg = 49;
  bool bold = false, blink = false, reverse = false;
};

struct Vt {
  VtCell cells[25][80];
  int row = 0, col = 0;
  // After a glyph in column 79 the cursor stays there, and only the next glyph moves to a new row.
  // The bottom right cell can therefore be filled without running off the screen.
  bool wrapPending = false, lineDrawing = false;
  bool utf8 = true;  // else one byte is one glyph
  VtCell pen;
  std::string error;

  void Put(const std::string& glyph) {
    if (wrapPending) {
      wrapPending = false;
      col = 0;
      // The model never scrolls: one glyph too many is an error, since scrolling would shift the
      // whole page.
      if (++row == 25) {
        error = "wrote past the last row";
        row = 24;
      }
    }
    VtCell c = pen;
    c.glyph = glyph;
    cells[row][col] = c;
    if (col == 79) wrapPending = true;
    else ++col;
  }

  // Works within the current row and leaves the cursor alone. Erased cells take the pen's
  // background but default values for the rest.
  void Erase(int from, int to) {
    for (int c = from; c <= std::min(to, 79); ++c) {
      cells[row][c] = VtCell{};
      cells[row][c].bg = pen.bg;  // bce
    }
  }

  // Parameters apply from left to right, so 0;1;33;44 resets first and then sets bold, 33 and 44.
  // A code outside this list is reported, which also catches bright backgrounds (100 to 107).
  void Sgr(const std::vector<int>& ps) {
    for (const int p : ps) {
      if (p == 0) pen = VtCell{};
      else if (p == 1) pen.bold = true;
      else if (p == 22) pen.bold = false;
      else if (p == 5) pen.blink = true;
      else if (p == 25) pen.blink = false;
      else if (p == 7) pen.reverse = true;
      else if (p == 27) pen.reverse = false;
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) pen.fg = p;
      else if (p >= 40 && p <= 47) pen.bg = p;
      else error = "unexpected SGR " + std::to_string(p);
    }
  }

  void Feed(std::string_view in) {
    for (size_t i = 0; i < in.size();) {
      const auto b = static_cast<unsigned char>(in[i]);
      if (b == 0x1B && i + 2 < in.size() && in[i + 1] == '(') {
        // Only '0' selects line drawing; another final byte, such as 'B', returns to plain text.
        lineDrawing = in[i + 2] == '0';
        i += 3;
      } else if (b == 0x1B && i + 1 < in.size() && in[i + 1] == '[') {
        size_t j = i + 2;
        // Starts with one zero so that an omitted parameter still has a slot: "11;41" becomes {11,
        // 41}, and an empty list stays {0}.
        std::vector<int> ps{0};
        bool any = false;
        for (; j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';'); ++j) {
          if (in[j] == ';') ps.push_back(0);
          else ps.back() = ps.back() * 10 + (in[j] - '0'), any = true;
        }
        const char f = in[j];
        // A count or row that is missing or zero means 1.
        const int n = std::max(ps[0], 1);
        if (f == 'H') {
          row = n - 1;
          col = ps.size() > 1 ? std::max(ps[1], 1) - 1 : 0;
          wrapPending = false;
        } else if (f == 'C') {
          col = std::min(col + n, 79);
          wrapPending = false;
        } else if (f == 'X') {
          // Covers n cells from the cursor on: at column 10 with n = 5, columns 10 to 14.
          Erase(col, col + n - 1);
        } else if (f == 'K') {
          Erase(col, 79);
        } else if (f == 'm') {
          Sgr(any ? ps : std::vector<int>{0});
        } else {
          error = std::string("unexpected CSI final ") + f;
        }
        i = j + 1;
      } else if (b < 0x20 || b == 0x7F) {
        // Carriage returns, line feeds and escapes of an unknown form land here too, so the
        // renderer may move the cursor only by the sequences handled above.
        error = "unexpected control " + std::to_string(b);
        ++i;
      } else {
        // The lead byte gives the length of a UTF-8 glyph: 0xE2 starts three bytes, which together
        // fill one cell.
        size_t len = 1;
        if (!utf8) len = 1;
        else if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        const std::string glyph(in.substr(i, len));
        // The prefix keeps a 'q' drawn as a line apart from the letter q; without it a wrongly
        // switched set would pass unnoticed.
        Put(lineDrawing && len == 1 && b != ' ' ? "acs:" + glyph : glyph);
        i += len;
      }
    }
  }
};

// The PC has blue in bit 0 and red in bit 2, ANSI the reverse, so the two bits swap and green
// stays: 1 becomes 4, 6 becomes 3.
int AnsiColour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// How cell (col, row) of a colour-mode frame must look on the terminal.
VtCell Expected(const pc::Frame& f, int col, int row, const pc::RenderCaps& caps) {
  const uint8_t ch = f.cells[(row * 80 + col) * 2], attr = f.cells[(row * 80 + col) * 2 + 1];
  VtCell c;
  // Bit 7 is blink and not part of the background: 0x9E gives background 1, thus 44, and blinks.
  c.bg = 40 + AnsiColour((attr >> 4) & 7);
  if (ch == ' ' || ch == 0 || ch == 255) return c;  // a blank shows its background only
  const int fg = attr & 15;
  // Bright colours are 90 to 97 where the terminal has sixteen; otherwise the base colour is sent
  // with bold. Foreground 14 is 93, or bold 33.
  c.fg = (caps.colours16 && (fg & 8) ? 90 : 30) + AnsiColour(fg & 7);
  c.bold = !caps.colours16 && (fg & 8);
  c.blink = attr & 0x80;
  // A line-drawing letter goes before the character set's own glyph; zero means there is none.
  if (caps.lineDrawing[ch]) {
    c.glyph = std::string("acs:") + caps.lineDrawing[ch];
  } else {
    c.glyph.clear();
    pc::AppendGlyph(c.glyph, ch, caps.charset);
  }
  return c;
}

// Random pages in the manner of payroll screens: runs of one colour, long
// blanks, frames and shades, and the same page again with a few changes.
pc::Frame RandomPage(std::mt19937& rng, const pc::Frame* base) {
  static constexpr uint8_t kGlyphs[] = {' ', ' ', ' ', 'A', 'z', '7', 0xC9, 0xCD, 0xBA, 0xB0, 0xB1, 0xDB, 0x18, 0x82, 0};
  static constexpr uint8_t kAttrs[] = {0x1F, 0x1E, 0x17, 0x70, 0x4F, 0x0A, 0x9E, 0x30, 0x5F, 0x0F};
  pc::Frame f = base ? *base : pc::Frame{};
  // A new page gets 120 runs, a follow-up only 6, so that most of its cells stay as they were and
  // the difference path is exercised.
  const int runs = base ? 6 : 120;
  for (int r = 0; r < runs; ++r) {
    const int start = static_cast<int>(rng() % 2000);
    const int length = 1 + static_cast<int>(rng() % 60);
    const uint8_t attr = kAttrs[rng() % std::size(kAttrs)];
    // About half the runs are wholly blank, which gives the renderer stretches worth erasing.
    const bool blanks = rng() % 2;
    // Runs go by cell index, so they may cross the end of a row, and are clipped at the last cell.
    for (int i = start; i < std::min(2000, start + length); ++i) {
      f.cells[2 * i] = blanks ? ' ' : kGlyphs[rng() % std::size(kGlyphs)];
      f.cells[2 * i + 1] = attr;
    }
  }
  f.cursorCol = static_cast<int>(rng() % 80);
  f.cursorRow = static_cast<int>(rng() % 25);
  return f;
}

TEST(Render, WhatTheTerminalShowsIsThePageForEveryKindOfTerminal) {
  struct Case {
    const char* name;
    pc::RenderCaps caps;
  };
  pc::RenderCaps utf8;
  pc::RenderCaps erasing;
  erasing.erase = true;
  pc::RenderCaps ascii;
  ascii.erase = true;
  ascii.colours16 = false;
  ascii.charset = pc::Charset::kAscii;
  pc::UseLineDrawing(ascii, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1B(0", "\x1B(B");
  // The copy keeps erasing and eight colours; only the character set and line drawing are changed
  // below.
  pc::RenderCaps latin1 = ascii;
  latin1.charset = pc::Charset::kLatin1;
  pc::UseLineDrawing(latin1, "", "", "");
  const Case cases[] = {{"UTF-8, 16 colours", utf8},
                        {"UTF-8, erases in colour", erasing},
                        {"ASCII with line drawing, 8 colours", ascii},
                        {"Latin-1 without line drawing", latin1}};
  for (const auto& c : cases) {
    // A fixed seed gives the same pages on each run, so the page number in a failure message is
    // enough to find it again.
    std::mt19937 rng(1990);
    for (int show = 0; show < 20; ++show) {
      // State and terminal start together for each show: step 0 draws the whole page, the later
      // steps send changes on top of it.
      pc::RenderState state;
      Vt vt;
      vt.utf8 = c.caps.charset == pc::Charset::kUtf8;
      pc::Frame page = RandomPage(rng, nullptr);
      for (int step = 0; step < 8; ++step) {
        std::string out;
        pc::RenderFrame(state, page, c.caps, out);
        vt.Feed(out);
        ASSERT_EQ(vt.error, "") << c.name;
        // Only bytes the terminal shows: ASCII, or Latin-1 without its controls.
        const unsigned char top = c.caps.charset == pc::Charset::kAscii ? 0x80 : 0xA0;
        if (c.caps.charset != pc::Charset::kUtf8) {
          for (const char byte : out) {
            const auto u = static_cast<unsigned char>(byte);
            ASSERT_TRUE(u < 0x80 || u >= top) << c.name << ": byte " << int(u);
          }
        }
        EXPECT_FALSE(vt.lineDrawing) << c.name << ": the line-drawing set is left on after a page";
        for (int row = 0; row < 25; ++row)
          for (int col = 0; col < 80; ++col) {
            const VtCell want = Expected(page, col, row, c.caps);
            const VtCell& got = vt.cells[row][col];
            // A blank shows no foreground, so the renderer is free to leave any foreground, bold
            // or blink there.
            const bool blank = want.glyph == " ";
            ASSERT_TRUE(got.glyph == want.glyph && got.bg == want.bg &&
                        (blank || (got.fg == want.fg && got.bold == want.bold && got.blink == want.blink)))
                << c.name << ", page " << show << "." << step << ", cell " << col + 1 << "," << row + 1
                << ": shows " << testing::PrintToString(got.glyph) << " " << got.fg << "/" << got.bg << ", wants "
                << testing::PrintToString(want.glyph) << " " << want.fg << "/" << want.bg;
          }
        ASSERT_EQ(vt.col, page.cursorCol) << c.name;
        ASSERT_EQ(vt.row, page.cursorRow) << c.name;
        // RandomPage copies its base before changing it, so passing the page being replaced is
        // fine.
        page = RandomPage(rng, &page);
      }
    }
  }
}

TEST(Render, ErasesCutTheBytesOfBlankRuns) {
  pc::Frame page;
  for (int i = 0; i < 2000; ++i) {
    page.cells[2 * i] = ' ';
    page.cells[2 * i + 1] = 0x1F;
  }
  // Five cells at the start of row 3. The literal is split because an 'e' directly after \x1F
  // would be read as another hex digit.
  std::memcpy(&page.cells[2 * 80 * 3], "T\x1F" "i\x1Ft\x1Fl\x1F" "e\x1F", 10);
  pc::RenderCaps caps;
  std::string plain, erased;
  // Two states, so that the second call draws a full page too and the sizes can be compared.
  pc::RenderState a, b;
  pc::RenderFrame(a, page, caps, plain);
  caps.erase = true;
  pc::RenderFrame(b, page, caps, erased);
  EXPECT_GT(plain.size(), 2000u);
  // Three bytes of ESC [ K stand in for up to 80 spaces in a row.
  EXPECT_LT(erased.size(), 300u);
  EXPECT_NE(erased.find("\x1B[K"), std::string::npos);
}

TEST(Render, TerminalsWithFewColoursShowBrightAsBoldAndHighlightsInReverse) {
  pc::Frame page;
  const uint8_t cells[] = {'B', 0x1E, 'H', 0x30, 'N', 0x17};  // yellow on blue, black on cyan, grey on blue
  std::memcpy(page.cells.data(), cells, sizeof cells);
  pc::RenderCaps eight;
  eight.colours16 = false;
  std::string out;
  pc::RenderState st;
  pc::RenderFrame(st, page, eight, out);
  // 0x1E is bright 6 on 1: bold, 33 and 44.
  EXPECT_NE(out.find("\x1B[0;1;33;44mB"), std::string::npos) << testing::PrintToString(out);
  EXPECT_FALSE(std::regex_search(out, std::regex("[[;]9[0-7][;m]"))) << "no bright colour codes: "
                                                                     << testing::PrintToString(out);

  pc::RenderCaps mono;
  mono.monochrome = true;
  out.clear();
  // The old state already holds this page and would suppress the redraw.
  st = pc::RenderState{};
  pc::RenderFrame(st, page, mono, out);
  // Bright B is bold; H, on a light background, drops bold and turns reverse on; N only ends the
  // reverse.
  EXPECT_NE(out.find("\x1B[0;1mB\x1B[22;7mH\x1B[27mN"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find(";3"), std::string::npos) << "no colour is sent: " << testing::PrintToString(out);
}

TEST(Render, LineDrawingOnlyWithPrintableLettersTheTerminalHas) {
  pc::RenderCaps caps;
  // Upper-left corner to a byte beyond ASCII (an ANSI console), horizontal to 'q'.
  pc::UseLineDrawing(caps, "l\xDAqq", "\x0E", "\x0F");
  EXPECT_EQ(caps.lineDrawing[0xC9], 0);
  EXPECT_EQ(caps.lineDrawing[0xC4], 'q');
  // The double line shares the single line's letter.
  EXPECT_EQ(caps.lineDrawing[0xCD], 'q');
  // The table is indexed by the PC's character, so an ordinary q stays a letter.
  EXPECT_EQ(caps.lineDrawing['q'], 0);
  for (int ch = 0; ch < 256; ++ch) {
    const auto stand = static_cast<unsigned char>(pc::kCp437ToAscii[ch]);
    EXPECT_TRUE(stand >= 0x20 && stand < 0x7F) << "CP437 " << ch;
  }
}
