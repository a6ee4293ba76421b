#include "tools/lpt2pdf/printer_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lpt {

namespace {

constexpr char kEsc = 27;
constexpr double kRightLimit = 8.0;  // inches of line the carriage holds
constexpr int kTabColumns = 8;
// The head steps in 1/120 inch (a character is 12, 10, 8 or 7 of them wide)
// and the paper in 1/216 inch: two strikes on the same steps are one cell.
constexpr double kDotsPerInch = 120;
constexpr double kPaperStepsPerInch = 216;
constexpr const char* kPageFull = "page full";  // no printer code is named so

// Each kind of trouble is told once.
void Warn(Printer& p, const std::string& kind, const std::string& message) {
  if (!p.warned.insert(kind).second) return;
  if (p.onWarning) p.onWarning(message);
}

void WarnUnknown(Printer& p, const std::string& code) { Warn(p, code, "unknown printer code " + code + " skipped"); }

void NewPage(Printer& p) {
  if (p.pages == kMostPages) {
    p.tooLong = true;
    return;
  }
  ++p.pages;
  if (p.onPage) p.onPage(std::move(p.page));
  p.page = Page{};
  p.cells = {};  // its buckets too: a crowded sheet leaves no cost to the next
  p.goneBack = false;
  p.top = 0;
}

void LineFeed(Printer& p, double inches) {
  p.top += inches;
  // Continuous paper: a line below the bottom edge lands on the next sheet.
  if (p.top + p.spacing > p.paper.height + 1e-9) {
    const double over = p.top - p.paper.height;
    NewPage(p);
    if (over > 0) p.top = over;
  }
}

uint64_t CellAt(double x, double top) {
  const auto column = static_cast<uint32_t>(std::lround(x * kDotsPerInch));
  const auto row = static_cast<uint32_t>(std::lround(top * kPaperStepsPerInch));
  return uint64_t{row} << 32 | column;
}

// Every glyph of the sheet so far, by its cell.
void IndexCells(Printer& p) {
  for (size_t i = 0; i < p.page.glyphs.size(); ++i) {
    StruckCell& cell = p.cells[CellAt(p.page.glyphs[i].x, p.page.glyphs[i].top)];
    cell.glyph[cell.count++] = static_cast<uint16_t>(i);
  }
}

void Strike(Printer& p, uint8_t ch) {
  const uint64_t place = CellAt(p.x, p.top);
  // Text that only moves on, along the line and down the sheet, meets no
  // cell twice: the cells are looked up only once the head has gone back.
  if (!p.goneBack && !p.page.glyphs.empty() && place <= p.furthest) {
    IndexCells(p);
    p.goneBack = true;
  }
  auto cell = p.cells.end();
  if (p.goneBack) {
    cell = p.cells.find(place);
    if (cell != p.cells.end()) {
      const StruckCell& struck = cell->second;
      for (size_t i = 0; i < struck.count; ++i) {
        const Glyph& g = p.page.glyphs[struck.glyph[i]];
        if (g.ch == ch && g.pitch == p.pitch) return;
      }
      if (struck.count == kCellGlyphs) return;
    }
  }
  if (p.page.glyphs.size() == kPageGlyphs) {
    Warn(p, kPageFull,
         "page " + std::to_string(p.pages + 1) + " holds more than " + std::to_string(kPageGlyphs) +
             " characters; the rest of it is left out");
    return;
  }
  if (p.goneBack) {
    if (cell == p.cells.end()) cell = p.cells.emplace(place, StruckCell{}).first;
    StruckCell& struck = cell->second;
    struck.glyph[struck.count++] = static_cast<uint16_t>(p.page.glyphs.size());
  } else {
    p.furthest = place;
  }
  p.page.glyphs.push_back({p.x, p.top, p.pitch, ch});
}

void Print(Printer& p, uint8_t ch) {
  if (p.x + 1 / p.pitch > std::max(kRightLimit, p.margin + 1 / p.pitch) + 1e-9) {
    p.x = p.margin;
    LineFeed(p, p.spacing);
  }
  if (ch != ' ') Strike(p, ch);
  p.x += 1 / p.pitch;
}

std::string CodeName(std::string_view seq) {
  std::string name;
  for (size_t i = 0; i < seq.size(); ++i) {
    const auto b = static_cast<uint8_t>(seq[i]);
    char part[16];
    if (b == 27) std::snprintf(part, sizeof part, "ESC");
    else if (b > 32 && b < 127) std::snprintf(part, sizeof part, "%c", b);
    else std::snprintf(part, sizeof part, "%u", b);
    if (!name.empty()) name += ' ';
    name += part;
  }
  return name;
}

// How many bytes follow ESC and its letter: a fixed count, or -1 for a
// list that a NUL ends, -2 for graphics whose length the next two bytes give.
struct EscapeCode {
  char letter;
  int parameters;
};
constexpr EscapeCode kEscapeCodes[] = {
    {'@', 0}, {'M', 0}, {'P', 0}, {'g', 0}, {'0', 0}, {'1', 0}, {'2', 0}, {'3', 1}, {'A', 1}, {'J', 1},
    {'j', 1}, {'l', 1}, {'Q', 1}, {'E', 0}, {'F', 0}, {'G', 0}, {'H', 0}, {'4', 0}, {'5', 0}, {'-', 1},
    {'W', 1}, {'w', 1}, {'x', 1}, {'k', 1}, {'N', 1}, {'O', 0}, {'t', 1}, {'R', 1}, {'6', 0}, {'7', 0},
    {'S', 1}, {'T', 0}, {'p', 1}, {'!', 1}, {'U', 1}, {'<', 0}, {'8', 0}, {'9', 0}, {'D', -1}, {'B', -1},
    {'K', -2}, {'L', -2}, {'Y', -2}, {'Z', -2}, {'C', 1}, {'\x0F', 0}, {'\x0E', 0}, {'s', 1}, {'a', 1},
    {'$', 2}, {'\\', 2}, {'e', 2}, {'f', 2}, {'r', 1}, {'q', 1}, {'I', 1}, {'m', 1}, {'i', 1}, {'y', 0},
};

const EscapeCode* FindEscape(char letter) {
  for (const EscapeCode& code : kEscapeCodes)
    if (code.letter == letter) return &code;
  return nullptr;
}

// Pre: seq starts with ESC. The length of the whole sequence, 0 while more
// bytes are needed.
size_t EscapeLength(std::string_view seq, bool* known) {
  *known = true;
  if (seq.size() < 2) return 0;
  const EscapeCode* code = FindEscape(seq[1]);
  if (!code) {
    *known = false;
    return 2;
  }
  if (code->letter == 'C') {  // ESC C n lines, or ESC C NUL n inches
    if (seq.size() < 3) return 0;
    return seq[2] == 0 ? (seq.size() < 4 ? 0 : 4) : 3;
  }
  if (code->parameters >= 0) {
    const size_t length = 2 + static_cast<size_t>(code->parameters);
    return seq.size() < length ? 0 : length;
  }
  if (code->parameters == -1) {
    const size_t end = seq.find('\0', 2);
    return end == std::string_view::npos ? 0 : end + 1;
  }
  if (seq.size() < 4) return 0;
  const size_t length = 4 + static_cast<uint8_t>(seq[2]) + 256u * static_cast<uint8_t>(seq[3]);
  return seq.size() < length ? 0 : length;
}

void Escape(Printer& p, std::string_view seq) {
  const char letter = seq[1];
  const auto arg = [&](size_t i) { return static_cast<uint8_t>(seq[i]); };
  switch (letter) {
    case '@':
      p.pitch = 10;
      p.spacing = 1.0 / 6;
      p.margin = 0;
      p.x = 0;
      break;
    case 'M': p.pitch = 12; break;
    case 'P': p.pitch = 10; break;
    case 'g': p.pitch = 15; break;
    case '0': p.spacing = 1.0 / 8; break;
    case '1': p.spacing = 7.0 / 72; break;
    case '2': p.spacing = 1.0 / 6; break;
    case '3': p.spacing = arg(2) / 216.0; break;
    case 'A': p.spacing = arg(2) / 72.0; break;
    case 'J': LineFeed(p, arg(2) / 216.0); break;
    case 'l':
      p.margin = arg(2) / p.pitch;
      if (p.x < p.margin) p.x = p.margin;
      break;
    default: break;  // type styles and the rest: the layout stays
  }
}

}  // namespace

void Feed(Printer& p, std::string_view bytes) {
  for (const char c : bytes) {
    if (p.tooLong) return;
    if (!p.pending.empty()) {
      p.pending += c;
      bool known = true;
      const size_t length = EscapeLength(p.pending, &known);
      // A sequence that never ends (a damaged capture) is given up after
      // the longest graphics line a printer takes.
      if (length == 0 && p.pending.size() < 70000) continue;
      if (!known) WarnUnknown(p, CodeName(p.pending));
      else Escape(p, p.pending);
      p.pending.clear();
      continue;
    }
    const auto b = static_cast<uint8_t>(c);
    switch (b) {
      case kEsc: p.pending = c; break;
      case '\r': p.x = p.margin; break;
      case '\n': LineFeed(p, p.spacing); break;
      case '\f': NewPage(p); break;
      case '\t': {
        const double column = (p.x - p.margin) * p.pitch;
        const int next = (static_cast<int>(column + 1e-9) / kTabColumns + 1) * kTabColumns;
        p.x = p.margin + next / p.pitch;
        break;
      }
      case '\b':  // back one column, never past the margin
        p.x = std::max(p.margin, p.x - 1 / p.pitch);
        break;
      case 0: case 7: case 17: case 19: case 127: break;  // nothing to print
      case 15: p.pitch = 17.14; break;                   // condensed
      case 18: p.pitch = 10; break;                      // condensed off
      case 14: case 20: break;                           // double width on a line, off
      case 24: break;                                    // cancel the line: nothing buffered here
      default:
        if (b < 32) WarnUnknown(p, CodeName(std::string_view(&c, 1)));
        else Print(p, b);
    }
  }
}

void Finish(Printer& p) {
  if (p.tooLong) return;
  if (!p.pending.empty()) {
    WarnUnknown(p, CodeName(p.pending.substr(0, 2)) + " (cut off at the end)");
    p.pending.clear();
  }
  if (!p.page.glyphs.empty()) NewPage(p);
}

Rendering Interpret(std::string_view stream, const Paper& paper) {
  Rendering r;
  Printer p;
  p.paper = paper;
  p.onPage = [&](Page&& page) { r.pages.push_back(std::move(page)); };
  p.onWarning = [&](const std::string& w) { r.warnings.push_back(w); };
  Feed(p, stream);
  Finish(p);
  r.tooLong = p.tooLong;
  return r;
}

}  // namespace lpt
