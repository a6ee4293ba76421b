/*
 * Draws one slide of a .SCN file as a PNG. It seeks straight to the slide's fixed-size image,
 * reads it whole, then paints it cell by cell on a cairo surface. A font is fetched only once the
 * image has been read, and the surface is written out after the last cell.
 */
#include "tools/slidec/render.h"

#include <cairo.h>

#include <fstream>
#include <vector>

#include "tools/lpt2pdf/paint.h"

namespace slidec {

namespace {

constexpr int kColumns = 80, kRows = 25, kCellWidth = 9, kCellHeight = 16;
// Two bytes a cell, character then attribute: 80 * 25 * 2 = 4000, so slide 3 starts at byte 8000.
constexpr size_t kImageBytes = kColumns * kRows * 2;

}  // namespace

bool RenderSlide(const std::string& scn, int slide, const std::string& png, std::string* error) {
  std::ifstream in(scn, std::ios::binary);
  if (!in) {
    *error = scn + ": cannot read it";
    return false;
  }
  std::vector<char> image(kImageBytes);
  in.seekg(static_cast<std::streamoff>(slide - 1) * static_cast<std::streamoff>(kImageBytes));
  // A failed seek makes the read fail too, and so does an image cut short at the end of the file.
  if (slide < 1 || !in.read(image.data(), static_cast<std::streamsize>(image.size()))) {
    *error = scn + ": has no slide " + std::to_string(slide);
    return false;
  }
  cairo_font_face_t* face = paint::MonoFont(error);
  if (!face) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellWidth, kRows * kCellHeight);
  cairo_t* cr = cairo_create(surface);
  // Scales the font so that one advance fills a cell: at 0.6 em per character the size is 9 / 0.6
  // = 15.
  const double size = kCellWidth / paint::AdvancePerEm(face);
  cairo_matrix_t matrix, identity;
  cairo_matrix_init_scale(&matrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &matrix, &identity, options);
  cairo_font_options_destroy(options);
  const auto glyphs = paint::GlyphIndexes(font);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const size_t at = static_cast<size_t>(row * kColumns + col) * 2;
      const auto ch = static_cast<uint8_t>(image[at]);
      const auto attr = static_cast<uint8_t>(image[at + 1]);
      // The low four bits choose the foreground and the next three the background; the top bit is
      // ignored. Attribute 0x1E gives colour 14 on colour 1.
      paint::DrawCell(cr, col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight, ch, paint::kPalette[attr & 15],
                      paint::kPalette[(attr >> 4) & 7], font, glyphs);
    }
  }
  cairo_scaled_font_destroy(font);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  paint::ReleaseFonts();
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = png + ": cannot write it (" + cairo_status_to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace slidec
