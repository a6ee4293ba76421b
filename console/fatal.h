// The termination handler that explains a fatal error before the program
// ends.
#pragma once

#include <array>
#include <cstdint>

struct ErrorMessageRow {
  int16_t Code;
  const char* Message;
};
extern const std::array<ErrorMessageRow, 71> ErrorMessageTable;

void FatalErrorHandler();
