// Any bytes as a section's slide text file.
#include "show/catalogue.h"
#include "tests/fuzz/fuzz_home.h"

// Stores the input as the .STX file of catalogue entry 1, loads it headless, steps through the
// slide starts from 1 to SlideCount and frees the text again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = fuzz::Home();
  fuzz::WriteFile(home + "/" + SectionCatalogue[1].BaseName + ".STX",
                  std::string_view(reinterpret_cast<const char*>(data), size));
  pc::headless::Run(
      [] {
        LoadSlideText(1);
        for (int i = 1; i <= SlideCount; ++i) (void)SlideStart[i];
        FreeSlideText();
      },
      fuzz::InHome());
  return 0;
}
