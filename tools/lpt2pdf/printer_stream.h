// A printer capture read as an IBM-compatible dot-matrix printer reads it:
// control codes move the head and the paper, every other byte prints.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lpt {

struct Paper {
  double width, height;  // inches
};
constexpr Paper kLetter{8.5, 11.0};
constexpr Paper kA4{210.0 / 25.4, 297.0 / 25.4};

// One printed character: its cell's left edge and the top of its line,
// in inches from the paper's top left corner.
struct Glyph {
  double x, top;
  double pitch;  // characters per inch in force when it printed
  uint8_t ch;    // CP437
};

// In the order struck. A cell struck again shows what its ink shows: the
// same character at the same pitch puts down the same dots, so it is kept
// once (a double strike for bold is one glyph); different characters pile up
// (underlined, crossed, accented) to kCellGlyphs, after which the cell is a
// blot that more strokes no longer change.
struct Page {
  std::vector<Glyph> glyphs;
};

constexpr size_t kCellGlyphs = 4;
// A sheet holds a few thousand cells even at 17 characters per inch and 12
// lines per inch; the rest of a sheet past this many glyphs is left out.
constexpr size_t kPageGlyphs = 1 << 16;
// The whole slide show is about a hundred sheets; a capture that runs past
// this many is no printout, and what follows is not read.
constexpr size_t kMostPages = 100000;

// The glyphs already on one cell of the sheet, as indexes into its glyphs.
struct StruckCell {
  uint16_t glyph[kCellGlyphs];
  uint8_t count;
};
static_assert(kPageGlyphs - 1 <= UINT16_MAX, "a cell's glyph index must fit");

// The printer's state between calls of Feed, so a stream may arrive in
// pieces of any size.
struct Printer {
  Paper paper = kLetter;
  double pitch = 10;           // characters per inch
  double spacing = 1.0 / 6;    // inches per line feed
  double margin = 0;           // inches
  double x = 0, top = 0;       // the head
  Page page;
  std::unordered_map<uint64_t, StruckCell> cells;  // by place, once goneBack
  uint64_t furthest = 0;       // the last cell struck while the head only went on
  bool goneBack = false;       // the head has come back over the sheet
  size_t pages = 0;            // sheets finished
  bool tooLong = false;        // more than kMostPages: the rest is not read
  std::string pending;         // an unfinished control sequence
  std::set<std::string> warned;
  std::function<void(Page&&)> onPage;                  // a finished page
  std::function<void(const std::string&)> onWarning;  // once per unknown code
};

// Feeds bytes; finished pages go to printer.onPage.
void Feed(Printer& printer, std::string_view bytes);
// The end of the stream: the last page, if anything is on it.
void Finish(Printer& printer);

// The whole stream at once.
struct Rendering {
  std::vector<Page> pages;
  std::vector<std::string> warnings;
  bool tooLong = false;
};
Rendering Interpret(std::string_view stream, const Paper& paper = kLetter);

}  // namespace lpt
