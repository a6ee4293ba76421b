/*
 * Turns a .SCN and .STX pair back into a section, and a section into source text. ReadPair counts
 * lines, markers and screens before it stores anything, then sorts the lines into slides and
 * copies each screen into the slide at the same position. WriteSource prints the slides in order
 * and carries one colour legend through all of them. `errors` has to be looked at before the
 * section is used, since a failed pair can leave it empty or holding a note the source cannot
 * write.
 */
#include "tools/slidec/decompile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pc/cp437.h"
#include "tools/slidec/colours.h"
#include "tools/slidec/glyphs.h"

namespace slidec {
namespace {

bool NeedsHex(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return NotInText(static_cast<uint8_t>(c)); });
}

// Letters for legends, the easiest to read first; more than the 256 attributes.
std::vector<char32_t> LegendLetters() {
  // 52 letters, 10 digits, 31 signs, 64 Latin-1, 24 and 25 Greek and 64 Cyrillic characters make
  // 270, so each of the 256 possible attributes has one. '@' is left out because a colour row that
  // starts with it would look like a directive.
  std::vector<char32_t> letters;
  for (char32_t c = 'a'; c <= 'z'; ++c) letters.push_back(c);
  for (char32_t c = 'A'; c <= 'Z'; ++c) letters.push_back(c);
  for (char32_t c = '0'; c <= '9'; ++c) letters.push_back(c);
  for (char32_t c = 0x21; c <= 0x7E; ++c)
    if (!std::isalnum(static_cast<int>(c)) && c != '@') letters.push_back(c);
  for (char32_t c = 0xC0; c <= 0xFF; ++c) letters.push_back(c);
  // U+03A2 is an unassigned code point, a gap in the Greek capitals.
  for (char32_t c = 0x391; c <= 0x3A9; ++c)
    if (c != 0x3A2) letters.push_back(c);
  for (char32_t c = 0x3B1; c <= 0x3C9; ++c) letters.push_back(c);
  for (char32_t c = 0x410; c <= 0x44F; ++c) letters.push_back(c);
  return letters;
}

// An .STX line as the source writes it: glyphs, or @hex when the slide show would act on one of its bytes.
std::string StxLine(std::string_view bytes) {
  if (NeedsHex(bytes)) {
    std::string out = "@hex";
    for (char c : bytes) {
      char pair[4];
      std::snprintf(pair, sizeof pair, " %02X", static_cast<uint8_t>(c));
      out += pair;
    }
    return out;
  }
  // A line that starts with '@' gets a second one, so that it does not read as a directive:
  // "@home" becomes "@@home".
  const std::string glyphs = BytesToGlyphs(bytes);
  return !glyphs.empty() && glyphs[0] == '@' ? "@" + glyphs : glyphs;
}

}  // namespace

PairResult ReadPair(std::string_view scn, std::string_view stx, std::string_view scnName, std::string_view stxName) {
  PairResult result;
  Section& section = result.section;
  auto error = [&result](std::string text) { result.errors.push_back(std::move(text)); };
  if (scn.size() % kScreenBytes != 0) {
    error(std::string(scnName) + ": " + std::to_string(scn.size()) +
          " bytes is not a whole number of 4000-byte screens; a source cannot keep the partial screen at the end");
  }
  // Counted before anything is kept: a pair that makes no source costs no memory.
  size_t lineCount = 0, markers = 0;
  // Stops one past the limit: the count then shows that there are too many, and the marker count
  // is partial, which is why the line limit is tested first below. A last line without CR LF is
  // counted too.
  for (size_t pos = 0; pos < stx.size() && lineCount <= kMaxSectionLines; ++lineCount) {
    size_t end = stx.find(kLineEnd, pos);
    if (end == std::string_view::npos) end = stx.size();
    if (IsMarker(stx.substr(pos, end - pos))) ++markers;
    pos = end == stx.size() ? end : end + kLineEnd.size();
  }
  const size_t screens = scn.size() / kScreenBytes;
  if (lineCount > kMaxSectionLines) {
    error(std::string(stxName) + ": more than " + std::to_string(kMaxSectionLines) +
          " lines; slidec takes no more in a section (the slide show reads 999)");
  } else if (markers > kMaxSectionSlides) {
    error(std::string(stxName) + ": " + std::to_string(markers) + " marker lines; slidec takes at most " +
          std::to_string(kMaxSectionSlides) + " slides a section (the slide show reads 99)");
  } else if (screens != markers) {
    error(std::string(scnName) + " holds " + std::to_string(screens) + " screens but " + std::string(stxName) +
          " has " + std::to_string(markers) + " marker lines; a source has one screen per slide");
  }
  if (!result.errors.empty()) return result;

  std::vector<std::string> lines;
  lines.reserve(lineCount);
  size_t pos = 0;
  for (size_t end; (end = stx.find(kLineEnd, pos)) != std::string_view::npos; pos = end + kLineEnd.size())
    lines.emplace_back(stx.substr(pos, end - pos));
  if (pos < stx.size()) {
    lines.emplace_back(stx.substr(pos));
    section.finalCrlf = false;
  }

  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    if (!IsMarker(line)) {
      if (section.slides.empty()) {
        section.preamble.push_back(std::move(line));
      } else if (!section.slides.back().caption) {
        // The first line after a marker is the caption even when it is empty; later ones are text.
        section.slides.back().caption = std::move(line);
      } else {
        section.slides.back().text.push_back(std::move(line));
      }
      continue;
    }
    Slide slide;
    slide.note = line.substr(kMarker.size());
    // The slide is kept even with this error, so there is still one slide per screen for the loop
    // below to index.
    if (NeedsHex(slide.note))
      error(std::string(stxName) + ":" + std::to_string(i + 1) + ": the marker line holds a BEL, BS, LF, CR or Ctrl-Z, which @slide cannot write");
    section.slides.push_back(std::move(slide));
  }

  for (size_t k = 0; k < screens; ++k) {
    Slide& slide = section.slides[k];
    const std::string_view record = scn.substr(k * kScreenBytes, kScreenBytes);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        // Character and attribute alternate: on an 80-column screen, r = 1 and c = 2 give bytes
        // 164 and 165.
        slide.chars[r][c] = static_cast<uint8_t>(record[2 * (r * kColumns + c)]);
        slide.attrs[r][c] = static_cast<uint8_t>(record[2 * (r * kColumns + c) + 1]);
      }
    }
  }
  return result;
}

std::string WriteSource(const Section& section) {
  static const std::vector<char32_t> kLetters = LegendLetters();
  std::string out;
  auto put = [&out](std::string_view line) {
    out += line;
    out += '\n';
  };

  if (!section.preamble.empty()) put("@preamble");
  for (const std::string& line : section.preamble) put(StxLine(line));

  // Grows across slides and is not reordered, so a letter keeps its attribute through the whole
  // source.
  std::vector<uint8_t> legend;  // attribute of each letter, in letter order
  for (const Slide& slide : section.slides) {
    put(slide.note.empty() ? "@slide" : "@slide " + BytesToGlyphs(slide.note));
    if (slide.caption) {
      // A caption that needs @hex stands without @caption; an empty one still writes "@caption",
      // which tells it from a slide with no caption.
      if (NeedsHex(*slide.caption)) put(StxLine(*slide.caption));
      else put(slide.caption->empty() ? "@caption" : "@caption " + BytesToGlyphs(*slide.caption));
    }

    put("@screen");
    for (const auto& row : slide.chars) {
      // Only trailing spaces (32) are dropped; a trailing 0 or 255 may look blank but is a
      // different byte and stays.
      size_t width = row.size();
      while (width > 0 && row[width - 1] == ' ') --width;
      std::string line;
      for (size_t c = 0; c < width; ++c) AppendGlyph(line, row[c]);
      put(!line.empty() && line[0] == '@' ? "@" + line : line);
    }

    const size_t known = legend.size();
    for (const auto& row : slide.attrs)
      for (uint8_t attr : row)
        if (std::find(legend.begin(), legend.end(), attr) == legend.end()) legend.push_back(attr);
    if (legend.size() != known) {
      put("@legend");
      for (size_t i = 0; i < legend.size(); ++i) {
        std::string line;
        pc::AppendUtf8(line, kLetters[i]);
        put(line + " = " + ColourWords(legend[i]));
      }
    }

    // Cells of the first letter are what a short row, or a missing @colours, gives.
    const bool plain = std::all_of(slide.attrs.begin(), slide.attrs.end(), [&](const auto& row) {
      return std::all_of(row.begin(), row.end(), [&](uint8_t a) { return a == legend.front(); });
    });
    if (!plain) {
      put("@colours");
      for (const auto& row : slide.attrs) {
        // With a = 1F as the first letter, a row of three b cells and then only a cells is written
        // "bbb".
        size_t width = row.size();
        while (width > 0 && row[width - 1] == legend.front()) --width;
        std::string line;
        for (size_t c = 0; c < width; ++c) {
          // The search succeeds, as the loop above put every attribute of this slide into the
          // legend.
          const size_t letter = std::find(legend.begin(), legend.end(), row[c]) - legend.begin();
          pc::AppendUtf8(line, kLetters[letter]);
        }
        put(line);
      }
    }

    if (!slide.text.empty()) put("@text");
    for (const std::string& line : slide.text) put(StxLine(line));
  }
  if (!section.finalCrlf) put("@no-final-crlf");
  return out;
}

}  // namespace slidec
