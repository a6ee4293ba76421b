// Any text as a slide source: parsed and checked; when it parses, compiled,
// read back as a pair and written as a source again, which must compile to
// the same bytes. The same text as a .STX, with a screen for each marker:
// when it makes a source, the source compiles back to that pair.
#include <cstdlib>

#include "tools/slidec/check.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/decompile.h"
#include "tools/slidec/parse.h"

namespace {

void RoundTrip(const std::string& scn, const std::string& stx) {
  const slidec::PairResult pair = slidec::ReadPair(scn, stx, "FUZZ.SCN", "FUZZ.STX");
  if (!pair.errors.empty()) return;
  const slidec::ParseResult again = slidec::ParseSource(slidec::WriteSource(pair.section), "again.slides");
  if (!again.errors.empty()) std::abort();
  if (slidec::CompileScn(again.section) != scn || slidec::CompileStx(again.section) != stx) std::abort();
}

// A screen for each marker line, every cell a different byte pair.
std::string ScreensFor(std::string_view stx) {
  size_t markers = 0;
  for (size_t pos = 0; pos < stx.size();) {
    size_t end = stx.find(slidec::kLineEnd, pos);
    if (end == std::string_view::npos) end = stx.size();
    if (slidec::IsMarker(stx.substr(pos, end - pos))) ++markers;
    pos = end == stx.size() ? end : end + slidec::kLineEnd.size();
  }
  std::string scn(markers * slidec::kScreenBytes, '\0');
  for (size_t i = 0; i < scn.size(); ++i) scn[i] = static_cast<char>(i * 7 + i / 4000);
  return scn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip(ScreensFor(text), std::string(text));
  slidec::ParseResult parsed = slidec::ParseSource(text, "fuzz.slides");
  if (!parsed.errors.empty()) return 0;
  slidec::CheckSection(parsed.section, "fuzz.slides", 1);
  RoundTrip(slidec::CompileScn(parsed.section), slidec::CompileStx(parsed.section));
  return 0;
}
