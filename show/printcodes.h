// The printer's control codes for the slide-show printout: the codes, their
// file KELSHOW.CFG, the entry screen and the ASCII chart.
#pragma once

#include <array>
#include <cstdint>

enum PrinterFunction : uint8_t {
  ResetPrinter = 1,
  Elite12 = 2,
  EightLinesPerInch = 3,
  LeftMargin12 = 4,
  FormFeed = 5,
};
constexpr int kPrinterFunctions = 5;
constexpr int kMaxCodes = 9;

// One function's codes: the first `Count` of `Code` are sent.
struct PrinterCodeRecord {
  uint8_t Count;
  uint8_t Code[kMaxCodes];
};
// Functions 1..5 at index 0..4; byte for byte the 50-byte KELSHOW.CFG.
using PrinterCodeTable = std::array<PrinterCodeRecord, kPrinterFunctions>;
static_assert(sizeof(PrinterCodeTable) == 50, "the printer codes are one 50-byte record");

extern PrinterCodeTable PrinterCodes;
// The codes as loaded, and as they stood when editing started.
extern PrinterCodeTable SavedCodes;
extern bool CodesFileFound;
// ASCII abbreviations of the codes 0..32.
extern const std::array<const char*, 33> ControlCodeNames;

// Loads the codes, shows the entry screen and lets the user change them.
void PrinterCodeSettings();
void LoadPrinterCodes();
void ShowCodeScreen();
void ShowCodeValues();
void ShowAsciiChart();
void EditPrinterCodes();
// Sends the codes of `function` to the printer; after a reset, waits 5 s.
void SendPrinterCode(PrinterFunction function);
// True when the margin is made by the printer; false: 12 spaces a line.
bool LeftMarginByCode();
bool SameBytes(const void* A, const void* B, uint16_t Count);
