// Any bytes as a document in the pager. The first byte says how many of the
// next bytes are keys (each picks one of the pager's keys); the rest is the
// file.
#include <vector>

#include "console/pager.h"
#include "pc/keys.h"
#include "tests/fuzz/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pc::keys;
  static constexpr uint16_t kPagerKeys[] = {kPgDn, kPgUp, kHome, kEnd, kDown, kUp, kSpace, kEnter};
  size_t keyCount = size > 0 ? data[0] % 24 : 0;
  if (keyCount + 1 > size) keyCount = size > 0 ? size - 1 : 0;
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < keyCount; ++i) keys.push_back(kPagerKeys[data[1 + i] % std::size(kPagerKeys)]);
  keys.push_back(kEsc);
  const size_t skip = size > 0 ? keyCount + 1 : 0;
  fuzz::WriteFile(fuzz::Home() + "/DOC.TXT", std::string_view(reinterpret_cast<const char*>(data) + skip, size - skip));
  pc::headless::QueueEachKey(keys);
  pc::headless::Run([] { ShowTextFile("DOC.TXT"); }, fuzz::InHome());
  return 0;
}
