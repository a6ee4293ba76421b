// print_capture: the sample slide show printed headless, as LPT2PDF reads
// the capture and as a PDF.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "commands.h"
#include "show/catalogue.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

class PrintCapture : public ScratchTest {};

// The sample slide show as printed: each section renders to exactly its
// catalogue page count, and the whole printout to those pages plus five of
// contents and index.
TEST_F(PrintCapture, EachPrintedSectionRendersToItsCataloguePages) {
  int total = 0;
  for (int k = 1; k <= kSections; ++k) {
    const std::string capture = dir_ + "/section.prn";
    ASSERT_EQ(RunCommand(std::string(PRINT_CAPTURE) + " " + KELVUE_DIR + " " + capture + " " + std::to_string(k)), 0);
    std::ifstream in(capture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const lpt::Rendering r = lpt::Interpret(bytes);
    EXPECT_EQ(r.pages.size(), SectionCatalogue[k].Pages) << SectionCatalogue[k].BaseName;
    EXPECT_TRUE(r.warnings.empty()) << SectionCatalogue[k].BaseName << ": " << r.warnings.front();
    total += SectionCatalogue[k].Pages;
  }
  if (!HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string capture = dir_ + "/all.prn", pdf = dir_ + "/all.pdf";
  ASSERT_EQ(RunCommand(std::string(PRINT_CAPTURE) + " " + KELVUE_DIR + " " + capture), 0);
  ASSERT_EQ(RunCommand(std::string(LPT2PDF) + " " + capture + " " + pdf + " >/dev/null"), 0);
  std::string info;
  ASSERT_EQ(RunCommand("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("Pages:           " + std::to_string(total + 5)), std::string::npos) << info;
}

}  // namespace
