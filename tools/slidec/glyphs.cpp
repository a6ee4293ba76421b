/*
 * Converts between CP437 bytes and the UTF-8 glyphs that stand for them in a slide source. Both
 * directions use the same code page table, with byte 0 handled apart as U+2400. Whole lines are
 * converted one character at a time, and conversion stops at the first character refused.
 */
#include "tools/slidec/glyphs.h"

#include <cstdio>

#include "pc/cp437.h"

namespace slidec {

int GlyphByte(char32_t cp) {
  // Byte 0 must be caught before the lookup, because the test below takes a result of 0 as no
  // match.
  if (cp == 0x2400) return 0;
  const int byte = pc::UnicodeToCp437(cp);
  // The table gives control characters their own byte; only the glyph counts.
  if (byte <= 0 || pc::kCp437ToUnicode[byte] != cp) return -1;
  return byte;
}

void AppendGlyph(std::string& out, uint8_t byte) {
  pc::AppendUtf8(out, byte == 0 ? char32_t{0x2400} : pc::kCp437ToUnicode[byte]);
}

std::string BytesToGlyphs(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendGlyph(out, static_cast<uint8_t>(c));
  return out;
}

const char* NotInText(uint8_t byte) {
  switch (byte) {
    case 7: return "the slide show would ring the bell instead";
    case 8: return "the slide show would take it for a backspace";
    case 10: return "the slide show would take it for a line feed";
    case 13: return "the slide show would end the line there";
    case 26: return "the slide show would end the text there";
    default: return nullptr;
  }
}

bool GlyphsToBytes(std::string_view utf8, bool text, std::string* bytes, std::string* why) {
  bytes->clear();
  // `pos` counts UTF-8 bytes and `column` counts characters: after a two-byte letter in column 1,
  // `pos` is 2 and the next error names column 2.
  for (size_t pos = 0, column = 1; pos < utf8.size(); ++column) {
    char32_t cp = 0;
    const size_t len = pc::DecodeUtf8(utf8.substr(pos), &cp);
    if (len == 0) {
      *why = "column " + std::to_string(column) + ": not valid UTF-8";
      return false;
    }
    const std::string glyph(utf8.substr(pos, len));
    pos += len;
    const int byte = GlyphByte(cp);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    if (byte < 0) {
      *why = "column " + std::to_string(column) + ": " + code +
             (cp < 0x20 || cp == 0x7F ? "" : " '" + glyph + "'") + " is not a PC character";
      return false;
    }
    // Screen rows pass `text` as false, so byte 7 is accepted there as a glyph and refused only in
    // lines of the .STX.
    if (text && NotInText(static_cast<uint8_t>(byte))) {
      *why = "column " + std::to_string(column) + ": '" + glyph + "' is the control code " + std::to_string(byte) +
             " and " + NotInText(static_cast<uint8_t>(byte)) + " (write the line with @hex if it is meant)";
      return false;
    }
    *bytes += static_cast<char>(byte);
  }
  return true;
}

}  // namespace slidec
