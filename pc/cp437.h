// The IBM PC character set (code page 437) and its Unicode glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Unicode code point of every CP437 byte, control codes as their PC glyphs.
// Byte 0 maps to U+0000 (drawn as a blank).
extern const char32_t kCp437ToUnicode[256];

// A printable ASCII stand-in for every CP437 glyph (byte 0 is a blank).
extern const char kCp437ToAscii[256];
// The VT100 line-drawing letter (acsc) of each frame, shade, block and
// arrow glyph; 0 for the others.
extern const char kCp437ToLineDrawing[256];

// The CP437 byte whose glyph is `cp`, or -1 when there is none.
// U+0000 and U+2400 give 0; ASCII maps to itself.
int UnicodeToCp437(char32_t cp);

// What bytes beyond ASCII a terminal shows, from its locale.
enum class Charset { kUtf8, kLatin1, kAscii };

// Appends the glyph of CP437 byte `ch` as the terminal's character set has
// it: UTF-8, the Latin-1 byte, or else the ASCII stand-in. Byte 0 is a blank.
void AppendGlyph(std::string& out, uint8_t ch, Charset charset);

// Appends the UTF-8 form of `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 sequence at the start of `s`. Returns its length
// (0 when `s` is empty or does not start with a complete valid sequence).
size_t DecodeUtf8(std::string_view s, char32_t* cp);

}  // namespace pc
