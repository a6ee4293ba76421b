// LPT2PDF: a printer capture (LPT1.PRN) as the pages a dot-matrix printer
// would have printed, in a PDF.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/lpt2pdf/paint.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

constexpr const char* kUsage =
    "usage: LPT2PDF [--a4] CAPTURE [OUT.PDF]\n"
    "Renders a printer capture (such as ~/LPT1.PRN) as the pages an IBM-compatible\n"
    "dot-matrix printer would print, on US Letter paper (or A4 with --a4).\n"
    "CAPTURE may be - for standard input; OUT.PDF defaults to CAPTURE with .pdf.\n";
constexpr double kPoints = 72;  // per inch

struct Pitched {
  // Holds one cairo reference. Pitched is copied as a plain pointer, so copies share that
  // reference, and main drops it once per entry of `fonts` after the last page.
  cairo_scaled_font_t* font;
  std::array<unsigned long, 256> glyphs;
  // Points from the top of a line down to its baseline: the stream gives tops, while cairo places
  // a glyph by its baseline.
  double ascent;
};

struct Renderer {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_face_t* face = nullptr;
  double advancePerEm = 0.6;
  std::map<double, Pitched> fonts;
  int pages = 0;

  const Pitched& FontFor(double pitch) {
    // Looking up a double by exact value works because the stream sets the pitch only from a few
    // literals (10, 12, 15, 17.14), never by arithmetic.
    auto it = fonts.find(pitch);
    if (it != fonts.end()) return it->second;
    // One advance must equal one column. At 10 pitch a column is 72 / 10 = 7.2 points, so with an
    // advance of 0.6 em the size is 12 points; at 12 pitch it is 10.
    const double size = kPoints / pitch / advancePerEm;
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics may be rounded to whole units, which would shift the baseline computed from
    // the ascent.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    Pitched p{cairo_scaled_font_create(face, &matrix, &identity, options), {}, 0};
    cairo_font_options_destroy(options);
    p.glyphs = paint::GlyphIndexes(p.font);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(p.font, &extents);
    p.ascent = extents.ascent;
    // Callers may keep the reference: a std::map does not move its entries when others are added.
    return fonts.emplace(pitch, p).first->second;
  }

  void Draw(const lpt::Page& page) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    std::vector<cairo_glyph_t> run;
    double pitch = 0;
    // cairo_show_glyphs draws with one current font, so glyphs are gathered into runs of equal
    // pitch. The lambda sees `pitch` by reference and therefore has to run before the new pitch is
    // stored.
    const auto flush = [&] {
      if (run.empty()) return;
      cairo_set_scaled_font(cr, FontFor(pitch).font);
      cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (const lpt::Glyph& g : page.glyphs) {
      if (g.pitch != pitch) {
        flush();
        pitch = g.pitch;
      }
      const Pitched& font = FontFor(pitch);
      run.push_back({font.glyphs[g.ch], g.x * kPoints, g.top * kPoints + font.ascent});
    }
    flush();
    cairo_show_page(cr);
    // Counts sheets, not sheets with ink: a lone form feed also delivers a page, so such a capture
    // gives a blank one-page PDF.
    ++pages;
  }
};

std::string DefaultOutput(const std::string& capture) {
  if (capture == "-") return "printout.pdf";
  const size_t slash = capture.rfind('/');
  const size_t dot = capture.rfind('.');
  // Only a dot after the last slash starts an extension: "out/LPT1.PRN" gives "out/LPT1.pdf", but
  // "run.1/LPT1" gives "run.1/LPT1.pdf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return capture.substr(0, dot) + ".pdf";
  return capture + ".pdf";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "LPT2PDF: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::puts("LPT2PDF 3.10");
    return 0;
  }
  lpt::Paper paper = lpt::kLetter;
  if (!args.empty() && (args[0] == "--a4" || args[0] == "--letter")) {
    paper = args[0] == "--a4" ? lpt::kA4 : lpt::kLetter;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() > 2 || (args[0].size() > 1 && args[0][0] == '-')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string capture = args[0];
  const std::string output = args.size() == 2 ? args[1] : DefaultOutput(capture);

  const int fd = capture == "-" ? STDIN_FILENO : open(capture.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(capture + ": " + std::strerror(errno));
  struct stat st {};
  // Opening a directory for reading succeeds, and the error would come only at the first read,
  // with the PDF already begun.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return Fail(capture + ": is a directory");

  std::string error;
  Renderer r;
  // Fetched before the surface exists, so a missing font ends the run with no temporary file to
  // remove.
  r.face = paint::MonoFont(&error);
  if (!r.face) return Fail(error);
  r.advancePerEm = paint::AdvancePerEm(r.face);
  // Written under a temporary name, so a failed run leaves no half PDF.
  const std::string temporary = output + ".part";
  r.surface = cairo_pdf_surface_create(temporary.c_str(), paper.width * kPoints, paper.height * kPoints);
  if (cairo_surface_status(r.surface) != CAIRO_STATUS_SUCCESS) return Fail(output + ": cannot write it");
  r.cr = cairo_create(r.surface);

  lpt::Printer printer;
  printer.paper = paper;
  printer.onPage = [&](lpt::Page&& page) { r.Draw(page); };
  printer.onWarning = [&](const std::string& w) { std::fprintf(stderr, "LPT2PDF: %s\n", w.c_str()); };
  std::vector<char> buffer(1 << 16);
  bool readFailed = false;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = capture + ": " + std::strerror(errno);
      // No return here: the cleanup below still has to run and remove the temporary file. The
      // message is built at once because later calls may change errno.
      readFailed = true;
      break;
    }
    if (n == 0) break;
    // A block may end inside an escape sequence; the printer keeps the start in `pending` and
    // completes it from the next block.
    lpt::Feed(printer, std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  if (fd != STDIN_FILENO) close(fd);
  // May still draw the last page, so the cairo context has to be alive until it returns.
  lpt::Finish(printer);
  cairo_destroy(r.cr);
  for (auto& [pitch, font] : r.fonts) cairo_scaled_font_destroy(font.font);
  // Finishing writes out the rest of the PDF, so a full disk may show only now. The status is read
  // after this and before the surface is destroyed.
  cairo_surface_finish(r.surface);
  const bool written = cairo_surface_status(r.surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(r.surface);
  paint::ReleaseFonts();
  if (readFailed || !written || r.pages == 0) {
    unlink(temporary.c_str());
    if (readFailed) return Fail(error);
    if (!written) return Fail(output + ": cannot write it");
    return Fail(capture + ": holds no printed page");
  }
  if (rename(temporary.c_str(), output.c_str()) != 0) {
    // Saved before unlink, which may overwrite errno.
    const std::string why = std::strerror(errno);
    unlink(temporary.c_str());
    return Fail(output + ": " + why);
  }
  std::printf("%s: %d page%s\n", output.c_str(), r.pages, r.pages == 1 ? "" : "s");
  return 0;
}
