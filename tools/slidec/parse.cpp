/*
 * Turns the text of a slide source into a Section in one pass over its lines, collecting errors as
 * it goes. ParseSource splits the lines and sends directives to Directive and the others to
 * BlockLine, which passes them to the reader for the open block. They share one ParseState: the
 * result so far, the open block, what the current slide already has, and the legend in force. Some
 * checks wait for an end: CloseBlock counts rows and puts a new legend in force, FinishSlide
 * completes a slide when the next one starts, and CheckFinalCrlf looks at the last line of all.
 */
#include "tools/slidec/parse.h"

#include <utility>

#include "pc/cp437.h"
#include "tools/slidec/colours.h"
#include "tools/slidec/glyphs.h"

namespace slidec {
namespace {

// Past this many errors the rest of the source is not read: they are not mended one by one.
constexpr size_t kMaxErrors = 100;
// One letter for each attribute; a longer legend only costs time at every cell.
constexpr size_t kMaxLegendLetters = 256;

// kNone is the state between blocks, where only blank lines are accepted.
enum class Block { kNone, kPreamble, kScreen, kLegend, kColours, kText };

struct LegendEntry {
  char32_t letter;
  uint8_t attr;
};
using Legend = std::vector<LegendEntry>;

// The three `has` flags belong to the current slide and are reset by @slide; the legend carries
// over from slide to slide until another @legend replaces it.
struct ParseState {
  std::string_view file;
  ParseResult out;
  Block block = Block::kNone;
  bool discard = false;  // the block's directive was refused; its lines are skipped
  int blockLine = 0;
  size_t blockErrors = 0;  // errors before the block opened
  // Rows met in the open @screen or @colours, including those past the 25th, so that the error can
  // give the true count.
  int rows = 0;
  Legend legend;    // in force
  Legend building;  // being read by a @legend block
  bool hasScreen = false, hasColours = false, hasText = false;
  // Kept for FinishSlide, which reports a missing caption at the @text directive.
  int textLine = 0;
  int noFinalCrlfLine = 0;
  size_t stxLines = 0;  // lines the .STX has so far
  bool stopped = false;  // the rest of the source is not read
};

void Error(ParseState& st, int line, const std::string& text) {
  if (st.stopped) return;
  const std::string where = std::string(st.file) + ":" + std::to_string(line) + ": ";
  // The error after the 100th is replaced by the "stopped" line, so the list never holds more than
  // 101 entries.
  if (st.out.errors.size() == kMaxErrors) {
    st.out.errors.push_back(where + "stopped after " + std::to_string(kMaxErrors) + " errors");
    st.stopped = true;
    return;
  }
  st.out.errors.push_back(where + text);
}

// An error after which nothing more of the source is read.
void Stop(ParseState& st, int line, const std::string& text) {
  // Error comes first, as it drops whatever it is given once `stopped` is set.
  Error(st, line, text);
  st.stopped = true;
}

// Counts a line the .STX gets; past the limit the source is not read further.
bool TakeStxLine(ParseState& st, int line) {
  if (st.stxLines == kMaxSectionLines) {
    Stop(st, line, "the .STX would have more than " + std::to_string(kMaxSectionLines) +
                       " lines; slidec takes no more in a section (the slide show reads 999)");
    return false;
  }
  ++st.stxLines;
  return true;
}

bool InSlide(const ParseState& st) { return !st.out.section.slides.empty(); }
// Needs InSlide to be true: back() on an empty vector is undefined.
Slide& Current(ParseState& st) { return st.out.section.slides.back(); }

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A line of the .STX written as text; the slide show must read it back as one plain line.
bool StxBytes(ParseState& st, int line, std::string_view utf8, std::string* bytes) {
  std::string why;
  if (!GlyphsToBytes(utf8, true, bytes, &why)) {
    Error(st, line, why);
    return false;
  }
  return true;
}

bool NotMarker(ParseState& st, int line, std::string_view bytes) {
  if (!IsMarker(bytes)) return true;
  Error(st, line, "this line would read as a slide marker (it starts with \"Screenfile \")");
  return false;
}

// Expects an open @preamble or an accepted @text. A line of text and its source line number are
// added together, so text[i] came from line textLines[i].
void AddBlockLine(ParseState& st, int line, std::string bytes) {
  if (!TakeStxLine(st, line)) return;
  if (st.block == Block::kPreamble) {
    st.out.section.preamble.push_back(std::move(bytes));
  } else {
    Current(st).text.push_back(std::move(bytes));
    Current(st).textLines.push_back(line);
  }
}

void ScreenRow(ParseState& st, int line, std::string_view utf8) {
  std::string bytes, why;
  // False because a screen cell is not a line of text and escapes the limits NotInText sets.
  if (!GlyphsToBytes(utf8, false, &bytes, &why)) return Error(st, line, why);
  if (bytes.size() > kColumns)
    return Error(st, line, "row has " + std::to_string(bytes.size()) + " characters; a screen row holds 80");
  // BlockLine has already counted this row, so its index is rows - 1. Cells past the end of a
  // short row keep what the slide started with.
  Current(st).screenLines[st.rows - 1] = line;
  auto& row = Current(st).chars[st.rows - 1];
  for (size_t c = 0; c < bytes.size(); ++c) row[c] = static_cast<uint8_t>(bytes[c]);
}

void ColoursRow(ParseState& st, int line, std::string_view utf8) {
  auto& row = Current(st).attrs[st.rows - 1];
  // A short row ends in the first letter's attribute: with the letters a and b in that order, the
  // row "bb" gives b to two cells and a to the other 78. front() is valid because Directive
  // discards @colours when no legend is in force.
  row.fill(st.legend.front().attr);
  size_t column = 0;
  // `column` counts characters and `pos` counts bytes, so a legend letter of several bytes still
  // fills one cell.
  for (size_t pos = 0; pos < utf8.size(); ++column) {
    char32_t cp = 0;
    const size_t len = pc::DecodeUtf8(utf8.substr(pos), &cp);
    if (len == 0) return Error(st, line, "column " + std::to_string(column + 1) + ": not valid UTF-8");
    const std::string letter(utf8.substr(pos, len));
    pos += len;
    const LegendEntry* entry = nullptr;
    // LegendLine refuses duplicates, so at most one entry matches.
    for (const LegendEntry& e : st.legend)
      if (e.letter == cp) entry = &e;
    if (!entry)
      return Error(st, line, "column " + std::to_string(column + 1) + ": '" + letter + "' is not in the legend");
    if (column >= static_cast<size_t>(kColumns))
      return Error(st, line, "row has more than 80 letters; a screen row holds 80");
    row[column] = entry->attr;
  }
}

void LegendLine(ParseState& st, int line, std::string_view text) {
  text = Trim(text);
  if (text.empty()) return;
  char32_t letter = 0;
  const size_t len = pc::DecodeUtf8(text, &letter);
  if (len == 0) return Error(st, line, "not valid UTF-8");
  // @ is refused because a source line that begins with it is a directive.
  if (letter < 0x20 || letter == 0x7F || letter == '@')
    return Error(st, line, "a legend letter is one character other than a blank or @");
  // The first character is the letter even when it is an equals sign, so a line may begin "= =".
  // Blanks around the sign are optional.
  const std::string_view rest = Trim(text.substr(len));
  if (rest.empty() || rest[0] != '=') return Error(st, line, "write a legend line as <letter> = <colour>");
  std::string why;
  const int attr = ParseColour(Trim(rest.substr(1)), &why);
  if (attr < 0) return Error(st, line, why);
  if (st.building.size() == kMaxLegendLetters)
    return Error(st, line, "a legend holds at most " + std::to_string(kMaxLegendLetters) + " letters, one for each attribute");
  for (const LegendEntry& e : st.building)
    // std::string("'").append(...): g++ 12 raises a false -Wrestrict on "'" + std::string(...).
    if (e.letter == letter)
      return Error(st, line, std::string("'").append(text.substr(0, len)) + "' is in the legend twice");
  st.building.push_back({letter, static_cast<uint8_t>(attr)});
}

// Harmless when no block is open. A discarded block is not checked, since its directive has
// already been reported.
void CloseBlock(ParseState& st) {
  if (!st.discard) {
    if ((st.block == Block::kScreen || st.block == Block::kColours) && st.rows != kRows) {
      Error(st, st.blockLine,
            std::string(st.block == Block::kScreen ? "@screen" : "@colours") + " has " + std::to_string(st.rows) +
                " rows; a screen has 25");
    }
    if (st.block == Block::kLegend) {
      // If errors came up while the block was open, they already explain an empty legend, so this
      // one is held back.
      if (st.building.empty() && st.out.errors.size() == st.blockErrors)
        Error(st, st.blockLine, "@legend has no letters");
      // The new legend replaces the old one whole; letters are not merged. The clear is needed
      // because a moved-from vector has unspecified content.
      st.legend = std::move(st.building);
      st.building.clear();
    }
  }
  st.block = Block::kNone;
  // Without this reset the next block's lines would be skipped too.
  st.discard = false;
}

void FinishSlide(ParseState& st) {
  if (!InSlide(st)) return;
  Slide& slide = Current(st);
  // Without @colours the whole screen takes the first letter's attribute from the legend in force
  // when the slide ends, so a @legend written later in the same slide counts. With no legend at
  // all, the slide's initial attributes stay.
  if (!st.hasColours && !st.legend.empty()) slide.attrs = FilledGrid(st.legend.front().attr);
  // Checked at the end because an @text that turns out to have no lines needs no caption.
  if (!slide.text.empty() && !slide.caption)
    Error(st, st.textLine, "text without a caption: write @caption before @text");
}

// Opens a block that belongs to the current slide, unless the slide cannot have it.
void OpenSlideBlock(ParseState& st, int line, Block block, bool* seen, std::string_view name) {
  // Set even if the directive is refused below: its lines then fall under `discard` instead of
  // each being reported as belonging to no block.
  st.block = block;
  st.blockLine = line;
  st.rows = 0;
  // std::string("@").append(name): g++ 12 raises a false -Wrestrict on "@" + std::string(name).
  const std::string directive = std::string("@").append(name);
  // `seen` points at one of the `has` flags in `st`, and only an accepted block sets it. Each
  // refusal falls through to the discard at the end.
  if (!InSlide(st)) {
    Error(st, line, directive + " outside a slide: start one with @slide");
  } else if (*seen) {
    Error(st, line, "second " + directive + " for this slide");
  } else if (st.hasText && block != Block::kText) {
    Error(st, line, directive + " after the slide's @text");
  } else {
    *seen = true;
    return;
  }
  st.discard = true;
}

// Inside @preamble or @text this adds one line and leaves the block open; elsewhere it closes the
// block and gives the slide's caption. The bytes skip the glyph conversion, so a line can hold
// bytes that NotInText refuses, but one that reads as a slide marker is still an error.
void HexDirective(ParseState& st, int line, std::string_view arg) {
  std::string bytes;
  const bool ok = ParseHexBytes(arg, &bytes);
  if (!ok) Error(st, line, "@hex takes the line's bytes as pairs of hex digits, such as 41 42 0D");
  if (st.block == Block::kPreamble || st.block == Block::kText) {
    if (ok && !st.discard && NotMarker(st, line, bytes)) AddBlockLine(st, line, std::move(bytes));
    return;
  }
  CloseBlock(st);
  if (!InSlide(st) || st.hasText || Current(st).caption) {
    Error(st, line, "@hex stands for a line of @preamble or @text, or for a slide's caption before them");
  } else if (ok && NotMarker(st, line, bytes) && TakeStxLine(st, line)) {
    Current(st).caption = std::move(bytes);
    Current(st).captionLine = line;
  }
}

void Directive(ParseState& st, int line, std::string_view name, std::string_view arg) {
  // A comment returns before CloseBlock, so it can stand in the middle of a block without ending
  // it or counting as a row.
  if (!name.empty() && name[0] == '#') return;
  if (name == "hex") return HexDirective(st, line, arg);
  CloseBlock(st);
  const bool takesNothing = name == "screen" || name == "legend" || name == "colours" || name == "text" ||
                             name == "preamble" || name == "no-final-crlf";
  // std::string("@").append(name): g++ 12 raises a false -Wrestrict on "@" + std::string(name).
  if (takesNothing && !IsBlank(arg)) return Error(st, line, std::string("@").append(name) + " takes nothing after it");

  if (name == "slide") {
    if (st.out.section.slides.size() == kMaxSectionSlides)
      return Stop(st, line, "slide " + std::to_string(kMaxSectionSlides + 1) + ": slidec takes at most " +
                                std::to_string(kMaxSectionSlides) + " slides a section (the slide show reads 99)");
    // The marker line itself takes up one line of the .STX.
    if (!TakeStxLine(st, line)) return;
    // Must run before the new slide is pushed and the flags are reset: it works on Current and
    // reads hasColours.
    FinishSlide(st);
    Slide slide;
    slide.line = line;
    // The result is ignored on purpose of order: a slide whose note is refused is still added, so
    // the lines after it are not reported as outside a slide.
    StxBytes(st, line, arg, &slide.note);
    st.out.section.slides.push_back(std::move(slide));
    st.hasScreen = st.hasColours = st.hasText = false;
  } else if (name == "caption") {
    if (!InSlide(st)) return Error(st, line, "@caption outside a slide: start one with @slide");
    // The caption is optional, so an empty one counts as given and a second is refused.
    if (Current(st).caption) return Error(st, line, "second caption for this slide");
    if (st.hasText) return Error(st, line, "@caption after the slide's @text");
    std::string bytes;
    // The line is counted last, so a refused caption uses up none of the limit.
    if (StxBytes(st, line, arg, &bytes) && NotMarker(st, line, bytes) && TakeStxLine(st, line)) {
      Current(st).caption = std::move(bytes);
      Current(st).captionLine = line;
    }
  } else if (name == "screen") {
    OpenSlideBlock(st, line, Block::kScreen, &st.hasScreen, name);
  } else if (name == "colours") {
    OpenSlideBlock(st, line, Block::kColours, &st.hasColours, name);
    if (!st.discard && st.legend.empty()) {
      Error(st, line, "@colours needs a @legend before it");
      st.discard = true;
    }
  } else if (name == "text") {
    OpenSlideBlock(st, line, Block::kText, &st.hasText, name);
    st.textLine = line;
  } else if (name == "legend") {
    st.block = Block::kLegend;
    st.blockLine = line;
    // Lets CloseBlock see whether the block's own lines raised errors.
    st.blockErrors = st.out.errors.size();
    st.building.clear();
  } else if (name == "preamble") {
    st.block = Block::kPreamble;
    st.blockLine = line;
    if (InSlide(st)) {
      Error(st, line, "@preamble must come before the first @slide");
      st.discard = true;
    }
  } else if (name == "no-final-crlf") {
    st.noFinalCrlfLine = line;
    // Only noted here: which line comes last is not known until the whole source is read.
    st.out.section.finalCrlf = false;
  } else {
    Error(st, line, "unknown directive @" + std::string(name));
  }
}

void BlockLine(ParseState& st, int line, std::string_view text) {
  if (st.discard) return;
  switch (st.block) {
    case Block::kNone:
      if (!IsBlank(text)) Error(st, line, "this line belongs to no @preamble, @screen, @legend, @colours or @text");
      return;
    case Block::kPreamble:
    // Blank lines count here: one left before the next directive becomes an empty line of the
    // .STX.
    case Block::kText: {
      std::string bytes;
      if (StxBytes(st, line, text, &bytes) && NotMarker(st, line, bytes)) AddBlockLine(st, line, std::move(bytes));
      return;
    }
    case Block::kScreen:
    case Block::kColours:
      // Rows past the 25th are counted but not read, which also keeps rows - 1 inside the grid for
      // both readers. Two rows too many are reported once, as 27 rows, when the block closes.
      if (++st.rows > kRows) return;
      return st.block == Block::kScreen ? ScreenRow(st, line, text) : ColoursRow(st, line, text);
    case Block::kLegend:
      return LegendLine(st, line, text);
  }
}

// Without its CR LF an empty last line would not be in the .STX at all.
void CheckFinalCrlf(ParseState& st) {
  if (st.out.section.finalCrlf) return;
  const Section& s = st.out.section;
  const std::string* last = nullptr;
  std::string marker;
  if (!s.slides.empty()) {
    const Slide& slide = s.slides.back();
    marker = std::string(kMarker) + slide.note;
    // The last line is the last text line, else the caption, else the marker line. `marker` is
    // declared outside the block because `last` may point to it until the final check.
    last = !slide.text.empty() ? &slide.text.back() : slide.caption ? &*slide.caption : &marker;
  } else if (!s.preamble.empty()) {
    last = &s.preamble.back();
  }
  if (!last || last->empty())
    Error(st, st.noFinalCrlfLine, "@no-final-crlf needs a last line that is not empty");
}

}  // namespace

// `high` holds the first digit of a pair, or -1 between pairs. "4 1" fails because a blank splits
// the pair, and "414" because a digit is left over. Empty text is valid and gives no bytes; on
// failure `bytes` may hold the pairs read so far.
bool ParseHexBytes(std::string_view text, std::string* bytes) {
  bytes->clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (high >= 0) return false;
      continue;
    }
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    if (high < 0) {
      high = digit;
    } else {
      *bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return high < 0;
}

ParseResult ParseSource(std::string_view text, std::string_view fileName) {
  ParseState st;
  st.file = fileName;
  // A UTF-8 byte order mark would otherwise become part of the first line and hide an @ there.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line = 0;
  for (size_t pos = 0; pos < text.size() && !st.stopped;) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(pos, end - pos);
    // Steps over the newline. After a final newline `pos` equals the size and the loop ends, so no
    // extra empty line is seen.
    pos = end + 1;
    ++line;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    // A doubled @ stands for a line of content that begins with one: "@@home" reaches the block as
    // "@home". A lone "@" goes on as a directive with an empty name.
    if (s.empty() || s[0] != '@' || (s.size() > 1 && s[1] == '@')) {
      BlockLine(st, line, s.empty() ? s : s.substr(s[0] == '@' ? 1 : 0));
      continue;
    }
    // Only the first space is taken away, so "@caption  Hi" with two spaces gives the caption "
    // Hi".
    const size_t blank = s.find(' ');
    const std::string_view name = s.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
    const std::string_view arg = blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
    Directive(st, line, name, arg);
  }
  // The end of the source closes whatever is open, in this order: a legend still being read must
  // be in force before FinishSlide uses it.
  CloseBlock(st);
  FinishSlide(st);
  CheckFinalCrlf(st);
  return std::move(st.out);
}

}  // namespace slidec
