/*
 * Prints one section: for each slide it reads the next screen record from the section's .SCN file,
 * prints it as a framed picture and puts the explanation lines under it. PrintedPage carries the
 * open file, the buffer and the count of lines on the page between the functions. That count
 * decides when a footer and form feed close the page, so a printed line must be added to it.
 * MarginByCode has to be set before the first section.
 */
#include "show/printpages.h"

#include <string>
#include <string_view>

#include "console/edition.h"
#include "console/screen.h"
#include "console/text.h"
#include "format/slideshow.h"
#include "show/catalogue.h"
#include "show/charmaps.h"
#include "show/printcodes.h"

PrintedPageState PrintedPage;
bool MarginByCode = true;

namespace {

constexpr std::string_view kMarginText = "            ";  // room for the binder's punch holes
constexpr std::string_view kLineEnd = "\r\n";

// Footer texts by Edition; the page identification follows.
constexpr const char* kFooterTexts[] = {
    nullptr,
    nullptr,
    "      VELNORA SLIDE SHOW DOCUMENTATION AS AT MARCH 1990       PAGE ",
    "    ORVENTA SLIDE SHOW DOCUMENTATION AS AT APRIL 1990       PAGE ",
};

void Print(std::string_view bytes) { pc::Check(pc::PrinterWrite(bytes)); }

// One explanation line as it stands, after the margin text.
void PrintTextLine(std::string_view text) {
  std::string out;
  if (!MarginByCode) out = kMarginText;
  out += text;
  out += kLineEnd;
  Print(out);
}

const std::string& BorderLine() {
  static const std::string border = "+" + std::string(format::kColumns, '-') + "+";
  return border;
}

}  // namespace

void PrintSection(int k) {
  LoadSlideText(k);
  PrintedPage.SectionNo = static_cast<uint8_t>(k);
  PrintedPage.PageNo = 1;
  PrintedPage.LinesOnPage = 0;

  pc::File& scn = PrintedPage.ScreenFile;
  pc::Assign(scn, std::string(SectionCatalogue[k].BaseName) + ".SCN");
  // The slides are only read: a read-only copy must print as well.
  const int savedMode = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  const int opened = pc::Reset(scn, format::kScreenBytes);
  // Restored before the check, so a failed open does not leave the file mode at read-only.
  pc::SetFileMode(savedMode);
  pc::Check(opened);
  PrintedPage.Image = static_cast<uint8_t*>(pc::GetMem(format::kScreenBytes));

  for (int s = 1; SlideStart[s] != 0; ++s) {
    const int n = SlideStart[s + 1] != 0 ? SlideStart[s + 1] - SlideStart[s] - 1 : LineCount - SlideStart[s];
    // A slide that does not fit is moved to a new page by blank lines. PrintPageFooter sets the
    // count to 0, which ends the loop.
    if (!format::SlideFits(PrintedPage.LinesOnPage, n))
      while (PrintedPage.LinesOnPage != 0) PrintBlankLine();
    PrintSlideImage();
    for (int i = SlideStart[s] + 1; i <= SlideStart[s] + n; ++i) {
      PrintTextLine(LineText(SlideLines[i]));
      CountPrintedLine();
    }
    if (format::GapAfterSlide(PrintedPage.LinesOnPage)) PrintBlankLine();
  }
  while (PrintedPage.LinesOnPage != 0) PrintBlankLine();

  pc::Check(pc::Close(scn));
  pc::FreeMem(PrintedPage.Image);
  PrintedPage.Image = nullptr;
  FreeSlideText();
}

void PrintSlideImage() {
  // Reads one record and moves the file on, so the calls must follow the order of the slides.
  pc::Check(pc::BlockRead(PrintedPage.ScreenFile, PrintedPage.Image, 1, nullptr));
  std::string block;
  block.reserve(format::kImageLines * (kMarginText.size() + format::kColumns + 4));
  const auto frame = [&](std::string_view text) {
    if (!MarginByCode) block += kMarginText;
    block += text;
    block += kLineEnd;
  };
  frame(BorderLine());
  std::string row(format::kColumns + 2, '|');
  for (int r = 0; r < format::kRows; ++r) {
    const uint8_t* cells = PrintedPage.Image + r * format::kColumns * 2;
    for (int c = 0; c < format::kColumns; ++c) row[c + 1] = static_cast<char>(PrintCharMap[cells[c * 2]]);
    frame(row);
  }
  frame(BorderLine());
  Print(block);
  // The picture is counted in one step, without the page check of CountPrintedLine, so no footer
  // can split it.
  PrintedPage.LinesOnPage += format::kImageLines;
}

void CountPrintedLine() {
  if (format::PageFull(++PrintedPage.LinesOnPage)) PrintPageFooter();
}

void PrintBlankLine() {
  Print(kLineEnd);
  CountPrintedLine();
}

void PrintPageFooter() {
  std::string footer(kLineEnd);
  if (!MarginByCode) footer += kMarginText;
  // Entries 0 and 1 of the table are null, so other editions get no footer text but still the form
  // feed.
  if (Edition == 2 || Edition == 3) {
    footer += kFooterTexts[Edition];
    footer += ZeroPad(PrintedPage.SectionNo, 2) + "-" + ZeroPad(PrintedPage.PageNo, 2);
    footer += kLineEnd;
  }
  Print(footer);
  SendPrinterCode(FormFeed);
  ++PrintedPage.PageNo;
  PrintedPage.LinesOnPage = 0;
}
