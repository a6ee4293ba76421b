// Any text as a slide source: parsed and checked; when it parses, compiled,
// read back as a pair and written as a source again, which must compile to
// the same bytes.
#include <cstdlib>

#include "tools/slidec/check.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/decompile.h"
#include "tools/slidec/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  slidec::ParseResult parsed = slidec::ParseSource(text, "fuzz.slides");
  if (!parsed.errors.empty()) return 0;
  slidec::CheckSection(parsed.section, "fuzz.slides", 1);
  const std::string scn = slidec::CompileScn(parsed.section);
  const std::string stx = slidec::CompileStx(parsed.section);
  const slidec::PairResult pair = slidec::ReadPair(scn, stx, "FUZZ.SCN", "FUZZ.STX");
  if (!pair.errors.empty()) return 0;
  const slidec::ParseResult again = slidec::ParseSource(slidec::WriteSource(pair.section), "again.slides");
  if (!again.errors.empty()) std::abort();
  if (slidec::CompileScn(again.section) != scn || slidec::CompileStx(again.section) != stx) std::abort();
  return 0;
}
