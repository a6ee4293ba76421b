// A printer capture read as an IBM-compatible dot-matrix printer reads it:
// control codes move the head and the paper, every other byte prints.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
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

struct Page {
  std::vector<Glyph> glyphs;
};

// The printer's state between calls of Feed, so a stream may arrive in
// pieces of any size.
struct Printer {
  Paper paper = kLetter;
  double pitch = 10;           // characters per inch
  double spacing = 1.0 / 6;    // inches per line feed
  double margin = 0;           // inches
  double x = 0, top = 0;       // the head
  Page page;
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
};
Rendering Interpret(std::string_view stream, const Paper& paper = kLetter);

}  // namespace lpt
