// Any bytes as a document printed with its footers.
#include <filesystem>

#include "console/fileprint.h"
#include "pc/keys.h"
#include "tests/fuzz/fuzz_home.h"

// Writes the input as DOC.TXT, prints it headless with one Y key waiting, then deletes the
// LPT1.PRN capture so that it does not carry over into the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = fuzz::Home();
  fuzz::WriteFile(home + "/DOC.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  pc::headless::QueueEachKey({pc::keys::CharKey('Y')});
  pc::headless::Run([] { PrintTextFile("DOC.TXT"); }, fuzz::InHome());
  std::error_code ec;
  std::filesystem::remove(home + "/LPT1.PRN", ec);
  return 0;
}
