// LPT2PDF: a printer capture (LPT1.PRN) as the pages a dot-matrix printer
// would have printed, in a PDF.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/usage.h"
#include "tools/output/output.h"
#include "tools/paint/paint.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

// The name it was started by: LPT2PDF in a build, lpt2pdf on the PATH.
std::string gName = "LPT2PDF";

// The usage, in the name it was started by.
std::string UsageText() {
  return "usage: " + gName + " [--a4] CAPTURE [OUT.PDF]\n"
         "Renders a printer capture (such as ~/LPT1.PRN) as the pages an IBM-compatible\n"
         "dot-matrix printer would print, on US Letter paper (or A4 with --a4).\n"
         "CAPTURE may be - for standard input, OUT.PDF - for standard output; OUT.PDF\n"
         "defaults to CAPTURE with .pdf (printout.pdf for -). A FIFO or a device named\n"
         "as OUT.PDF is written as it stands. As an lpt1 script: " + gName + " - - | lp\n";
}
// The printer stream measures in inches and cairo's PDF surface in points: 8 inches across is 576
// points.
constexpr double kPoints = 72;  // per inch
constexpr int kTrimThreshold = 32 << 20;

// The font at the size one pitch needs. The Renderer's map holds the cairo reference until main
// destroys it after the last page.
struct Pitched {
  cairo_scaled_font_t* font;
  // Indexed by the character's byte, so each value from 0 to 255 has an entry.
  std::array<unsigned long, 256> glyphs;
  double ascent;
};

// Lives in three stages: main sets `face` and `advancePerEm`, the first finished page creates
// `surface` and `cr`, and main takes them down once the input is done. Null `surface` therefore
// means that no page has come yet.
struct Renderer {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_face_t* face = nullptr;
  double advancePerEm = 0.6;
  // Keys are compared exactly, which works because the printer codes set the pitch from fixed
  // literals such as 10 or 17.14. A map also keeps references from FontFor valid while further
  // pitches are added.
  std::map<double, Pitched> fonts;
  int pages = 0;

  const Pitched& FontFor(double pitch) {
    auto it = fonts.find(pitch);
    if (it != fonts.end()) return it->second;
    // Makes one character exactly 1/pitch inch wide: at pitch 10 and an advance of 0.6 em, 72 / 10
    // / 0.6 is 12 points, and each character advances 7.2 points.
    const double size = kPoints / pitch / advancePerEm;
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics would be rounded to whole device units and shift the ascent measured below.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    Pitched p{cairo_scaled_font_create(face, &matrix, &identity, options), {}, 0};
    cairo_font_options_destroy(options);
    p.glyphs = paint::GlyphIndexes(p.font);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(p.font, &extents);
    p.ascent = extents.ascent;
    return fonts.emplace(pitch, p).first->second;
  }

  // Collects neighbouring glyphs of one pitch into a run and shows each run with a single call. A
  // page without glyphs still comes out as a blank sheet and is counted, as after a lone form
  // feed.
  void Draw(const lpt::Page& page) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    std::vector<cairo_glyph_t> run;
    double pitch = 0;
    const auto flush = [&] {
      // Also keeps the starting pitch of 0 away from FontFor, which divides by it.
      if (run.empty()) return;
      cairo_set_scaled_font(cr, FontFor(pitch).font);
      cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (const lpt::Glyph& g : page.glyphs) {
      if (g.pitch != pitch) {
        // Must come before the new pitch is set, as flush picks the font of the waiting run by
        // `pitch`.
        flush();
        pitch = g.pitch;
      }
      const Pitched& font = FontFor(pitch);
      // cairo places a glyph by its baseline, while `top` is the upper edge of the line, so the
      // ascent is added.
      run.push_back({font.glyphs[g.ch], g.x * kPoints, g.top * kPoints + font.ascent});
    }
    flush();
    cairo_show_page(cr);
    ++pages;
  }
};

std::string DefaultOutput(const std::string& capture) {
  if (capture == "-") return "printout.pdf";
  const size_t slash = capture.rfind('/');
  const size_t dot = capture.rfind('.');
  // A dot counts only after the last slash: "LPT1.PRN" becomes "LPT1.pdf", but "/a.b/LPT1" becomes
  // "/a.b/LPT1.pdf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return capture.substr(0, dot) + ".pdf";
  return capture + ".pdf";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", gName.c_str(), message.c_str());
  return 1;
}

// cairo calls this while pages are drawn and again when the surface is finished, so the Output
// behind `closure` must stay open until then.
cairo_status_t WritePdf(void* closure, const unsigned char* data, unsigned int length) {
  return output::WriteOutput(*static_cast<output::Output*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  // cairo takes and frees a block at the top of the heap for every page; at
  // the default trim threshold glibc gives it back to the kernel each time
  // (70,000 brk calls and seconds of system time for 100,000 pages).
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // Set before anything is printed, because the usage and the error messages carry this name.
  gName = pc::CommandName(argc > 0 ? argv[0] : nullptr, gName);
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, UsageText(), gName); status >= 0) return status;
  std::vector<std::string> args(argv + 1, argv + argc);
  lpt::Paper paper = lpt::kLetter;
  // The paper option is recognised only as the first argument.
  if (!args.empty() && (args[0] == "--a4" || args[0] == "--letter")) {
    paper = args[0] == "--a4" ? lpt::kA4 : lpt::kLetter;
    args.erase(args.begin());
  }
  // A lone "-" is standard input and passes; anything longer that begins with a dash is refused as
  // an unknown option.
  if (args.empty() || args.size() > 2 || (args[0].size() > 1 && args[0][0] == '-')) {
    std::fputs(UsageText().c_str(), stderr);
    return 2;
  }
  const std::string capture = args[0];
  const std::string outputName = args.size() == 2 ? args[1] : DefaultOutput(capture);

  const int fd = capture == "-" ? STDIN_FILENO : open(capture.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(capture + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0) return Fail(capture + ": " + std::strerror(errno));
  // Opening a folder for reading succeeds, so it is caught here, before the output is opened.
  if (S_ISDIR(st.st_mode)) return Fail(capture + ": is a directory");

  std::string error;
  output::Output out;
  if (!output::OpenOutput(out, outputName, st, &error)) return Fail(error);
  Renderer r;
  r.face = paint::MonoFont(&error);
  if (!r.face) {
    output::AbandonOutput(out);
    return Fail(error);
  }
  // Needed before the first page: FontFor keeps the sizes it works out from this value.
  r.advancePerEm = paint::AdvancePerEm(r.face);

  lpt::Printer printer;
  printer.paper = paper;
  // The PDF is begun with its first page: a capture that prints nothing
  // writes nothing, not even to a pipe.
  printer.onPage = [&](lpt::Page&& page) {
    if (!r.surface) {
      r.surface = cairo_pdf_surface_create_for_stream(WritePdf, &out, paper.width * kPoints, paper.height * kPoints);
      r.cr = cairo_create(r.surface);
    }
    r.Draw(page);
  };
  printer.onWarning = [&](const std::string& w) { std::fprintf(stderr, "%s: %s\n", gName.c_str(), w.c_str()); };
  // 65,536 bytes at a time. An escape sequence split between two reads is no trouble, since the
  // printer holds its start in `pending`.
  std::vector<char> buffer(1 << 16);
  bool readFailed = false;
  // Each page goes to cairo as it is finished: only one sheet is held.
  while (out.error == 0 && !printer.tooLong) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = capture + ": " + std::strerror(errno);
      readFailed = true;
      break;
    }
    if (n == 0) break;
    lpt::Feed(printer, std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  if (fd != STDIN_FILENO) close(fd);
  // Sends out a last sheet that no form feed ended. After a read or write error it is skipped, as
  // the output is abandoned anyway.
  if (!readFailed && out.error == 0) lpt::Finish(printer);
  bool written = true;
  if (r.surface) {
    cairo_destroy(r.cr);
    // Finishing writes the rest of the PDF through WritePdf, so the status is read only after it,
    // and before the surface is destroyed.
    cairo_surface_finish(r.surface);
    written = cairo_surface_status(r.surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(r.surface);
  }
  for (auto& [pitch, font] : r.fonts) cairo_scaled_font_destroy(font.font);
  paint::ReleaseFonts();
  if (readFailed || printer.tooLong || out.error != 0 || !written || r.pages == 0) {
    // Saved first, because AbandonOutput takes `out` by reference.
    const int writeError = out.error;
    output::AbandonOutput(out);
    if (readFailed) return Fail(error);
    if (printer.tooLong)
      return Fail(capture + ": more than " + std::to_string(lpt::kMostPages) + " pages; no printout is that long");
    // Tested before `written`, since a failed WritePdf also puts the surface in error, and this
    // message can name the cause.
    if (writeError != 0) return Fail(out.shown + ": " + std::strerror(writeError));
    if (!written) return Fail(out.shown + ": cannot write it");
    return Fail(capture + ": holds no printed page");
  }
  if (!output::FinishOutput(out, &error)) return Fail(error);
  // On standard output the PDF is all there is to say.
  if (!out.target.empty()) std::printf("%s: %d page%s\n", out.shown.c_str(), r.pages, r.pages == 1 ? "" : "s");
  return 0;
}
