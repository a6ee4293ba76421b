// Any bytes as KELSHOW.CFG: loaded, shown on the code screen, and every
// function's codes sent to the printer.
#include <filesystem>

#include "show/printcodes.h"
#include "tests/fuzz/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = fuzz::Home();
  fuzz::WriteFile(home + "/KELSHOW.CFG", std::string_view(reinterpret_cast<const char*>(data), size));
  pc::headless::Run(
      [] {
        LoadPrinterCodes();
        ShowCodeScreen();
        ShowCodeValues();
        for (int f = ResetPrinter; f <= FormFeed; ++f) SendPrinterCode(static_cast<PrinterFunction>(f));
        (void)LeftMarginByCode();
        pc::PrinterClose();
      },
      fuzz::InHome());
  std::error_code ec;
  std::filesystem::remove(home + "/LPT1.PRN", ec);
  return 0;
}
