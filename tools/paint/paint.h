// Drawing PC characters with cairo: the monospaced font that has every
// glyph of the PC's character set, the PC's sixteen colours, and text cells
// whose frames and shades join cell to cell.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>

namespace paint {

struct Colour {
  double r, g, b;
};
// The sixteen colours of the PC's text modes (VGA palette).
extern const std::array<Colour, 16> kPalette;

// DejaVu Sans Mono, found through fontconfig. Null, with `error` saying
// why, when it is not installed.
cairo_font_face_t* MonoFont(std::string* error);

// Lets go of the font and the caches cairo and fontconfig keep for it, so a
// program ends with nothing left allocated.
void ReleaseFonts();

// The font's advance per em, so a size fits a cell width exactly.
double AdvancePerEm(cairo_font_face_t* font);

// The glyph index of every CP437 byte in a scaled font (0 for a blank).
std::array<unsigned long, 256> GlyphIndexes(cairo_scaled_font_t* font);

// One screen cell: background, then the character in the foreground colour.
// Lines, shades and blocks are drawn as shapes so that frames join.
void DrawCell(cairo_t* cr, double x, double y, double w, double h, uint8_t ch, const Colour& fg, const Colour& bg,
              cairo_scaled_font_t* font, const std::array<unsigned long, 256>& glyphs);

// True for the CP437 line, shade and block characters DrawCell draws as shapes.
bool IsShape(uint8_t ch);

}  // namespace paint
