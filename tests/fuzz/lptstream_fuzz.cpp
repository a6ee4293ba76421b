// Any bytes as a printer capture: interpreted whole and in two pieces, which
// must give the same pages; every character lands on the paper, and a sheet
// stays bounded however often its cells are struck.
#include <cstdlib>
#include <map>
#include <tuple>

#include "tools/lpt2pdf/printer_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  const lpt::Rendering whole = lpt::Interpret(stream);
  lpt::Printer p;
  size_t pages = 0, glyphs = 0;
  p.onPage = [&](lpt::Page&& page) {
    ++pages;
    glyphs += page.glyphs.size();
    if (page.glyphs.size() > lpt::kPageGlyphs) std::abort();
    std::map<std::pair<double, double>, size_t> onPlace;
    std::map<std::tuple<double, double, double, uint8_t>, size_t> same;
    for (const lpt::Glyph& g : page.glyphs) {
      if (g.x < 0 || g.top < 0 || g.top > p.paper.height || g.x > p.paper.width * 40) std::abort();
      if (++onPlace[{g.x, g.top}] > lpt::kCellGlyphs || ++same[{g.x, g.top, g.pitch, g.ch}] > 1) std::abort();
    }
  };
  const size_t cut = size / 2;
  lpt::Feed(p, stream.substr(0, cut));
  lpt::Feed(p, stream.substr(cut));
  lpt::Finish(p);
  size_t wholeGlyphs = 0;
  for (const lpt::Page& page : whole.pages) wholeGlyphs += page.glyphs.size();
  if (pages != whole.pages.size() || glyphs != wholeGlyphs || p.tooLong != whole.tooLong) std::abort();
  return 0;
}
