/*
 * Paints PC text cells with cairo: a filled background, then either geometry computed from the
 * cell's own size or one glyph from a monospaced font. A caller takes the face from MonoFont,
 * sizes it with the help of AdvancePerEm, and builds the GlyphIndexes table once for the scaled
 * font. DrawCell then needs only that font and table for each cell, with no text lookup while
 * drawing. The face is shared through gFace until ReleaseFonts drops it.
 */
#include "tools/paint/paint.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

#include "pc/cp437.h"

namespace paint {

// Bits of the index add colour: 1 blue, 2 green, 4 red at AA, and 8 adds 55 to all three. Entry 6
// breaks the pattern, with green at 55 instead of AA, which makes brown.
const std::array<Colour, 16> kPalette = {{
    {0x00 / 255.0, 0x00 / 255.0, 0x00 / 255.0}, {0x00 / 255.0, 0x00 / 255.0, 0xAA / 255.0},
    {0x00 / 255.0, 0xAA / 255.0, 0x00 / 255.0}, {0x00 / 255.0, 0xAA / 255.0, 0xAA / 255.0},
    {0xAA / 255.0, 0x00 / 255.0, 0x00 / 255.0}, {0xAA / 255.0, 0x00 / 255.0, 0xAA / 255.0},
    {0xAA / 255.0, 0x55 / 255.0, 0x00 / 255.0}, {0xAA / 255.0, 0xAA / 255.0, 0xAA / 255.0},
    {0x55 / 255.0, 0x55 / 255.0, 0x55 / 255.0}, {0x55 / 255.0, 0x55 / 255.0, 0xFF / 255.0},
    {0x55 / 255.0, 0xFF / 255.0, 0x55 / 255.0}, {0x55 / 255.0, 0xFF / 255.0, 0xFF / 255.0},
    {0xFF / 255.0, 0x55 / 255.0, 0x55 / 255.0}, {0xFF / 255.0, 0x55 / 255.0, 0xFF / 255.0},
    {0xFF / 255.0, 0xFF / 255.0, 0x55 / 255.0}, {0xFF / 255.0, 0xFF / 255.0, 0xFF / 255.0},
}};

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";

// Arms of a line character: up, down, left, right; 0 none, 1 single, 2 double.
struct Arms {
  uint8_t up, down, left, right;
};
// CP437 179..218.
constexpr Arms kLineArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0},
    {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1},
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
    {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// Adds a segment to the path only; DrawArms inks them all with its closing stroke.
void Line(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
}

// One arm from the centre to the cell's edge. `along` +1 or -1 is its
// direction; the perpendicular arms decide where each of its lines starts,
// so double corners close and crossings stay open.
void DrawArms(cairo_t* cr, double x, double y, double w, double h, const Arms& a) {
  const double cx = x + w / 2, cy = y + h / 2;
  const double gx = w / 9, gy = h / 16 * 1.5;  // half the gap of a double line
  // Distance from the centre at which one line of a double arm begins; a negative one starts
  // beyond the centre. For 201 (down and right double) the upper right-going line starts at -gx
  // and the lower at +gx, so the outer corner closes and the inner one stays clear.
  const auto start = [](uint8_t before, uint8_t after, double g, int side) {
    // side -1: the line nearer `before`, +1: the one nearer `after`.
    const uint8_t near = side < 0 ? before : after, far = side < 0 ? after : before;
    if (near) return near == 2 ? g : 0.0;
    if (far) return far == 2 ? -g : 0.0;
    return 0.0;
  };
  cairo_set_line_width(cr, h / 16);
  // Segments are separate subpaths with no joins, so square caps fill the notch where two ends
  // meet at a corner.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  const uint8_t vertical = a.up > a.down ? a.up : a.down, horizontal = a.left > a.right ? a.left : a.right;
  // Horizontal arms.
  for (const int dir : {-1, 1}) {
    const uint8_t arm = dir < 0 ? a.left : a.right;
    if (!arm) continue;
    const double edge = dir < 0 ? x : x + w;
    if (arm == 1) {
      // A single arm stops at the nearer line of a double one: in 199 it starts at cx + gx,
      // leaving the gap empty.
      const double s = vertical == 2 ? gx : 0;
      Line(cr, cx + dir * s, cy, edge, cy);
    } else {
      for (const int side : {-1, 1}) {
        const double s = start(a.up, a.down, gx, side);
        Line(cr, cx + dir * s, cy + side * gy, edge, cy + side * gy);
      }
    }
  }
  // Vertical arms.
  for (const int dir : {-1, 1}) {
    const uint8_t arm = dir < 0 ? a.up : a.down;
    if (!arm) continue;
    const double edge = dir < 0 ? y : y + h;
    if (arm == 1) {
      const double s = horizontal == 2 ? gy : 0;
      Line(cr, cx, cy + dir * s, cx, edge);
    } else {
      for (const int side : {-1, 1}) {
        const double s = start(a.left, a.right, gy, side);
        Line(cr, cx + side * gx, cy + dir * s, cx + side * gx, edge);
      }
    }
  }
  cairo_stroke(cr);
}

// Holds the one reference this code owns; callers of MonoFont borrow it and must not destroy it.
cairo_font_face_t* gFace = nullptr;

}  // namespace

// Only success is cached, so a call after a failure searches again.
cairo_font_face_t* MonoFont(std::string* error) {
  cairo_font_face_t*& face = gFace;
  if (face) return face;
  if (!FcInit()) {
    *error = "fontconfig cannot start";
    return nullptr;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* family = nullptr;
  // Fontconfig answers with the nearest font when the family is absent, so the name is compared.
  // `family` points into `match` and must be read before that is destroyed.
  if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(family), kFontFamily) != 0) {
    if (match) FcPatternDestroy(match);
    *error = std::string("the font ") + kFontFamily + " is not installed (Debian: fonts-dejavu-core)";
    return nullptr;
  }
  face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

// Scaled fonts and contexts using the face must be gone before this call, as cairo's reset expects
// no live objects. Fontconfig goes last because cairo's font data rests on it.
void ReleaseFonts() {
  if (gFace) cairo_font_face_destroy(gFace);
  gFace = nullptr;
  cairo_debug_reset_static_data();
  FcFini();
}

// Measuring at size 1000 keeps rounding of the advance small. An advance of 602 gives 0.602, so a
// cell 9 wide takes size 9 / 0.602, about 14.95.
double AdvancePerEm(cairo_font_face_t* font) {
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 1000, 1000);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(font, &size, &identity, options);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(scaled, "M", &extents);
  cairo_scaled_font_destroy(scaled);
  cairo_font_options_destroy(options);
  return extents.x_advance / 1000;
}

// A byte whose conversion fails keeps index 0, as byte 0 does.
std::array<unsigned long, 256> GlyphIndexes(cairo_scaled_font_t* font) {
  std::array<unsigned long, 256> indexes{};
  for (int ch = 1; ch < 256; ++ch) {
    std::string utf8;
    pc::AppendUtf8(utf8, pc::kCp437ToUnicode[ch]);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0)
      indexes[ch] = glyphs[0].index;
    cairo_glyph_free(glyphs);
  }
  return indexes;
}

// Must agree with the shape branches of DrawCell.
bool IsShape(uint8_t ch) { return (ch >= 176 && ch <= 223) || ch == 254; }

void DrawCell(cairo_t* cr, double x, double y, double w, double h, uint8_t ch, const Colour& fg, const Colour& bg,
              cairo_scaled_font_t* font, const std::array<unsigned long, 256>& glyphs) {
  cairo_set_source_rgb(cr, bg.r, bg.g, bg.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  if (ch == 0 || ch == ' ' || ch == 255) return;
  cairo_set_source_rgb(cr, fg.r, fg.g, fg.b);
  if (ch >= 176 && ch <= 178) {  // shades: a quarter, half, three quarters
    // The clip is undone by the restore; otherwise later cells would be cut away.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, (ch - 175) / 4.0);
    cairo_restore(cr);
    return;
  }
  if (ch >= 179 && ch <= 218) {
    DrawArms(cr, x, y, w, h, kLineArms[ch - 179]);
    return;
  }
  if (ch >= 219 && ch <= 223) {  // full, lower, left, right, upper blocks
    static constexpr double kBlocks[5][4] = {{0, 0, 1, 1}, {0, .5, 1, .5}, {0, 0, .5, 1}, {.5, 0, .5, 1}, {0, 0, 1, .5}};
    // Left, top, width and height as fractions of the cell.
    const double* b = kBlocks[ch - 219];
    cairo_rectangle(cr, x + b[0] * w, y + b[1] * h, b[2] * w, b[3] * h);
    cairo_fill(cr);
    return;
  }
  if (ch == 254) {  // the small square
    cairo_rectangle(cr, x + w * .2, y + h * .35, w * .6, h * .35);
    cairo_fill(cr);
    return;
  }
  cairo_set_scaled_font(cr, font);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  // Cairo wants the baseline, so the font's height is centred first: h 16, ascent 12 and descent 3
  // give y + 12.5. Nothing centres x, so the advance has to match w.
  const cairo_glyph_t glyph{glyphs[ch], x, y + (h - (fe.ascent + fe.descent)) / 2 + fe.ascent};
  cairo_show_glyphs(cr, &glyph, 1);
}

}  // namespace paint
