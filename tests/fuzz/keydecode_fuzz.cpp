// The terminal key decoder on any bytes: every call makes progress, never
// claims more bytes than it has, and a final decision never asks for more.
#include <cstdlib>

#include "pc/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    const bool final = (in.size() & 1) != 0;
    const pc::DecodeResult r = pc::DecodeKey(in, final);
    if (r.status == pc::DecodeStatus::kNeedMore) {
      if (final) std::abort();
      const pc::DecodeResult decided = pc::DecodeKey(in, true);
      if (decided.status == pc::DecodeStatus::kNeedMore || decided.length == 0 || decided.length > in.size())
        std::abort();
      in.remove_prefix(decided.length);
      continue;
    }
    if (r.length == 0 || r.length > in.size()) std::abort();
    in.remove_prefix(r.length);
  }
  return 0;
}
