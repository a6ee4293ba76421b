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

// The terminal's own signal keys: its suspend and quit characters where its
// modes make them signals (-1: none). The programs read the terminal with
// its signals off and give these keys their meaning themselves.
struct SignalKeys {
  int suspend = -1;
  int quit = -1;
};

enum class SignalKey { kNone, kSuspend, kQuit };

// What the bytes of one read from the terminal are. A signal key typed comes
// alone; among other bytes (a paste) its character is no key at all.
SignalKey SignalKeyOf(std::string_view read, const SignalKeys& keys);
bool IsSignalCharacter(unsigned char ch, const SignalKeys& keys);

}  // namespace pc
