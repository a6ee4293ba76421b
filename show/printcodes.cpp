#include "show/printcodes.h"

#include <cstring>

PrinterCodeTable PrinterCodes{};
PrinterCodeTable SavedCodes{};
bool CodesFileFound = false;
const std::array<const char*, 33> ControlCodeNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

void PrinterCodeSettings() {}
void LoadPrinterCodes() {}
void ShowCodeScreen() {}
void ShowCodeValues() {}
void ShowAsciiChart() {}
void EditPrinterCodes() {}
void SendPrinterCode(PrinterFunction) {}
bool LeftMarginByCode() { return false; }
bool SameBytes(const void* A, const void* B, uint16_t Count) { return std::memcmp(A, B, Count) == 0; }
