// cataloguecheck: the build's check that every section of the compiled slide
// show prints the binder pages the catalogue gives it, since the print menu's
// totals and the table of contents go by the catalogue.
//
//   cataloguecheck KELVUE_DIR SLIDES_DIR
//
// Reads each section's .STX in KELVUE_DIR. A section that prints another
// number of pages is one line on standard error, naming its source in
// SLIDES_DIR; then the status is 1. Nothing is written.
#include <cstdio>
#include <string>
#include <string_view>

#include "format/slideshow.h"
#include "tools/slidec/files.h"
#include "tools/slidec/section.h"

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr char kUsageText[] =
    "usage: cataloguecheck KELVUE_DIR SLIDES_DIR\n"
    "Fails, naming the source in SLIDES_DIR, for each section whose .STX in\n"
    "KELVUE_DIR prints another number of binder pages than the catalogue gives.\n";

struct CatalogueEntry {
  const char* baseName;
  int pages;
  const char* title;
};

constexpr CatalogueEntry kCatalogue[] = {
#include "content/catalogue.inc"
};

std::string PagesText(int pages) { return std::to_string(pages) + (pages == 1 ? " page" : " pages"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsageText, stdout);
    return std::fflush(stdout) == 0 ? kOk : kFailed;
  }
  if (argc != 3) {
    std::fputs(kUsageText, stderr);
    return kUsage;
  }
  const std::string kelvue = argv[1], slides = argv[2];
  int status = kOk;
  for (const CatalogueEntry& entry : kCatalogue) {
    const std::string stx = kelvue + "/" + entry.baseName + ".STX";
    std::string text, why;
    struct stat st {};
    if (!slidec::ReadInput(stx, slidec::kMaxTextBytes, &text, &st, &why)) {
      std::fprintf(stderr, "cataloguecheck: %s\n", why.c_str());
      status = kFailed;
      continue;
    }
    const int printed = format::CountBinderPages(format::SlideLineCounts(format::ReadSlideText(text)));
    if (printed != entry.pages) {
      std::fprintf(stderr, "%s/%s.slides: prints %s, the catalogue says %d\n", slides.c_str(), entry.baseName,
                   PagesText(printed).c_str(), entry.pages);
      status = kFailed;
    }
  }
  return status;
}
