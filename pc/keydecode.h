// Terminal input to BIOS key words: a pure decoder over a byte string.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/cp437.h"

namespace pc {

enum class DecodeStatus {
  kAccepted,  // `length` bytes make the key `key`
  kRejected,  // `length` bytes mean no key of ours: drop them
  kNeedMore,  // the bytes so far start a sequence; wait for more
};

struct DecodeResult {
  DecodeStatus status;
  size_t length;
  uint16_t key;
};

// Pre: `input` is not empty. With `final` set no more bytes are coming soon:
// an unfinished sequence is then decided (a lone ESC is the Esc key).
// Characters beyond ASCII come in UTF-8, or one byte each from a Latin-1
// terminal.
DecodeResult DecodeKey(std::string_view input, bool final, Charset charset = Charset::kUtf8);

}  // namespace pc
