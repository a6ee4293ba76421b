// Any bytes as a section's slide screen file, shown with a small slide text
// and a key for every stop.
#include <vector>

#include "pc/keys.h"
#include "show/catalogue.h"
#include "show/slides.h"
#include "tests/fuzz/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = fuzz::Home();
  const std::string stem = home + "/" + SectionCatalogue[1].BaseName;
  static const bool stx = [&] {
    std::string text;
    for (int slide = 1; slide <= 12; ++slide) text += "*\r\nLine of slide " + std::to_string(slide) + "\r\n";
    fuzz::WriteFile(stem + ".STX", text);
    return true;
  }();
  (void)stx;
  fuzz::WriteFile(stem + ".SCN", std::string_view(reinterpret_cast<const char*>(data), size));
  pc::headless::QueueEachKey(std::vector<uint16_t>(40, pc::keys::CharKey(' ')));
  pc::headless::Run([] { ShowSection(1); }, fuzz::InHome());
  return 0;
}
