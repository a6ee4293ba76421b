/*
 * Draws one slide of a .SCN file as a PNG image. RenderSlide reads the slide's record first and
 * opens the output only once it has it, so a wrong slide number leaves an existing image alone.
 * Draw then paints the cells on a cairo surface, and cairo sends the encoded PNG through WritePng
 * into the open output. After that point a failure must abandon the output, and success finishes
 * it.
 */
#include "tools/slidec/render.h"

#include <cairo.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "tools/paint/paint.h"
#include "tools/slidec/files.h"
#include "tools/slidec/section.h"

namespace slidec {

namespace {

// In pixels; 80 by 25 cells make an image of 720 by 400.
constexpr int kCellWidth = 9, kCellHeight = 16;

// The screen record of `slide`, read from the open .SCN; a partial screen at the end is no slide.
bool ReadScreen(int fd, const struct stat& st, const std::string& scn, const std::string& slide, std::string* screen,
                std::string* error) {
  const auto screens = static_cast<unsigned long long>(st.st_size) / kScreenBytes;
  unsigned long long number = 0;
  const auto [end, failure] = std::from_chars(slide.data(), slide.data() + slide.size(), number);
  // The whole text must be a number from 1 to `screens`. A minus sign or a value too large for the
  // type makes from_chars fail, and the upper bound keeps the offset below inside the file.
  if (failure != std::errc() || end != slide.data() + slide.size() || number < 1 || number > screens) {
    *error = scn + ": has no slide " + slide;
    return false;
  }
  screen->assign(kScreenBytes, '\0');
  size_t got = 0;
  const off_t at = static_cast<off_t>((number - 1) * kScreenBytes);
  // pread may return less than was asked, so the loop goes on from `got` until the record is
  // whole.
  while (got < kScreenBytes) {
    const ssize_t n = pread(fd, screen->data() + got, kScreenBytes - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = scn + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) {
      *error = scn + ": has no slide " + slide;  // cut short since it was looked at
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

cairo_status_t WritePng(void* closure, const unsigned char* data, unsigned int length) {
  return output::WriteOutput(*static_cast<output::Output*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                             : CAIRO_STATUS_WRITE_ERROR;
}

void Draw(cairo_t* cr, cairo_font_face_t* face, const std::string& screen) {
  // Scales the font so that one character advances exactly a cell: an advance of 0.6 em gives a
  // size of 15.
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
      // A cell is two bytes, character then attribute: row 1, column 2 is at (80 + 2) * 2 = 164.
      const size_t at = static_cast<size_t>(row * kColumns + col) * 2;
      const auto ch = static_cast<uint8_t>(screen[at]);
      const auto attr = static_cast<uint8_t>(screen[at + 1]);
      // The low four bits choose the foreground and the next three the background: 0x1E gives
      // colours 14 and 1. The top bit is ignored, so 0x9E looks the same.
      paint::DrawCell(cr, col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight, ch, paint::kPalette[attr & 15],
                      paint::kPalette[(attr >> 4) & 7], font, glyphs);
    }
  }
  cairo_scaled_font_destroy(font);
}

}  // namespace

bool RenderSlide(const std::string& scn, const std::string& slide, const std::string& png, std::string* error) {
  struct stat st {};
  const int fd = OpenInput(scn, &st, error);
  if (fd < 0) return false;
  std::string screen;
  const bool read = ReadScreen(fd, st, scn, slide, &screen, error);
  close(fd);
  if (!read) return false;
  output::Output out;
  if (!BeginOutput(out, png, {st}, error)) return false;
  cairo_font_face_t* face = paint::MonoFont(error);
  if (!face) {
    output::AbandonOutput(out);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellWidth, kRows * kCellHeight);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, face, screen);
  cairo_destroy(cr);
  // Cairo keeps a failed surface as an object with an error status, so one that could not be made
  // is caught here.
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WritePng, &out);
  cairo_surface_destroy(surface);
  paint::ReleaseFonts();
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = out.shown + ": " + (out.error != 0 ? std::strerror(out.error) : cairo_status_to_string(status));
    output::AbandonOutput(out);
    return false;
  }
  return output::FinishOutput(out, error);
}

}  // namespace slidec
