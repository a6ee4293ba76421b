// Slide sources write CP437 bytes as the glyphs the PC shows for them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace slidec {

// The byte shown as `cp`, or -1. U+2400 stands for byte 0 and a no-break
// space for 255; ASCII control characters are not glyphs.
int GlyphByte(char32_t cp);

// Appends the UTF-8 glyph of `byte`.
void AppendGlyph(std::string& out, uint8_t byte);

// The UTF-8 glyphs of every byte of `bytes`.
std::string BytesToGlyphs(std::string_view bytes);

// Why the slide show cannot show `byte` in a line of slide text as its glyph,
// or nullptr when it can.
const char* NotInText(uint8_t byte);

// Converts a UTF-8 source line to bytes; a `text` line refuses what NotInText
// names. On failure says why, with the column, and returns false.
bool GlyphsToBytes(std::string_view utf8, bool text, std::string* bytes, std::string* why);

}  // namespace slidec
