/*
 * Lets the user pick sections and prints them as one job. PrintSlideShow draws the list, shows the
 * instructions over it, fills Selected, asks about the contents pages and hands the chosen numbers
 * to PrintRun. PrintRun sets up the printer, prints the sections and calls back after each one, so
 * the list on screen loses its highlight and the page total counts down. The printer codes must be
 * loaded beforehand.
 */
#include "show/printrun.h"

#include <string>
#include <string_view>

#include "console/fieldedit.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/yesno.h"
#include "pc/pc.h"
#include "show/catalogue.h"
#include "show/contents.h"
#include "show/printcodes.h"
#include "show/printpages.h"

std::array<bool, 15> Selected{};
uint16_t TotalPages = 0;

namespace {

constexpr int kFirstSectionRow = 10;  // section k stands on row 10 + k
constexpr int kTotalColumn = 69;
constexpr int kTotalRow = 12;
constexpr char kFormFeed = '\f';


void WriteAt(int x, int y, std::string_view text) {
  pc::GotoXY(x, y);
  pc::Write(text);
}

// The section line from column 11: pages, ID and title.
std::string SectionDetails(int k) {
  // Seven places from column 11 end at column 17, just where the 8 + 9 characters of the list put
  // the pages, so a repaint covers the same columns.
  return RightAligned(SectionCatalogue[k].Pages, 7) + RightAligned(k, 7) + std::string(7, ' ') +
         SectionCatalogue[k].Title;
}

void ShowTotal() { WriteAt(kTotalColumn, kTotalRow, RightAligned(TotalPages, 4)); }

// Ten lines above the list put section 1 on row 11, where SelectSections expects it. A line added
// here needs kFirstSectionRow changed too, and the rows of the totals box if it is to stay beside
// the list.
void ShowSelectionScreen() {
  if (ColourMode()) SetColourScheme(0, 11, 15);
  SecondaryText();
  pc::ClrScr();
  pc::WriteLn(" Change the FALSE entries to TRUE for those sections you wish to print. Use the");
  pc::WriteLn(" arrow keys to move up and down the list. Several sections may be selected in");
  pc::WriteLn(" one session (ideal if you do not need your computer for anything else in the");
  pc::WriteLn(" next little while).  If printing is spread over several sessions then keep a");
  pc::Write(" note of the sections printed to save accidentally selecting them again.");
  ReverseColours();
  pc::WriteLn(" Move");
  pc::WriteLn(" to the end of the list or press End or Esc when all selections are complete.");
  NormalColours();
  SecondaryText();
  pc::WriteLn();
  pc::WriteLn(" TRUE TO   PRINTS   SECTION");
  pc::WriteLn("  SELECT    PAGES     ID       DESCRIPTION");
  pc::WriteLn();
  PrimaryText();
  for (int k = 1; k <= kSections; ++k)
    pc::WriteLn("   FALSE" + RightAligned(SectionCatalogue[k].Pages, 9) + RightAligned(k, 7) + std::string(7, ' ') +
                SectionCatalogue[k].Title);

  SecondaryText();
  const std::string rule(13, '\xC4');
  constexpr const char* kPagesBox[] = {" Total Pages ", "to be Printed", "             ", "       0     "};
  WriteAt(63, 8, "\xDA" + rule + "\xBF");
  for (int i = 0; i < 4; ++i) WriteAt(63, 9 + i, std::string("\xB3") + kPagesBox[i] + "\xB3");
  WriteAt(63, 13, "\xC0" + rule + "\xD9");
}

void SelectSections() {
  // Has to match the FALSE entries that the screen was just drawn with; the choices of an earlier
  // run are dropped.
  Selected.fill(false);
  int k = 1;
  // Moving down past the last section ends the selection, as the leave key does. Moving up stops
  // at section 1, and a key not named below stays on the same line.
  while (k <= kSections) {
    const int row = kFirstSectionRow + k;
    Selected[k] = ReadYesNoField(Selected[k], 4, static_cast<uint8_t>(row));
    if (Selected[k]) ReverseColours();
    else NormalColours();
    WriteAt(11, row, SectionDetails(k));
    NormalColours();
    ShowPageTotal();

    if (ExtendedKey) {
      if (LastKey == kFieldHome) k = 1;
      else if (LastKey == kFieldF8) ++k;
    } else if (LastKey == kFieldPriorLine || LastKey == kFieldPriorScreen) {
      if (k > 1) --k;
    } else if (LastKey == kFieldNextLine || LastKey == kFieldNextScreen || LastKey == kFieldEnter ||
               LastKey == kFieldTab) {
      ++k;
    } else if (LastKey == kFieldLeave) {
      break;
    }
  }
}

bool AskContentsAndIndex() {
  // The pop must follow on the way out: it brings back the selection list, which
  // ShowSectionPrinted then writes on.
  ScreenStack("PUSH");
  DrawBox(13, 5, 65, 19, "");
  pc::WriteLn(" Press Y if you want to print a Table of Contents");
  pc::WriteLn(" and Index to the entire slide show first.  These");
  pc::WriteLn(" will be printed at your printer power up settings");
  pc::WriteLn(" (normally 10 char. / inch) for easier reading.");
  pc::WriteLn(" Contents & Index prints an additional 5 pages.");
  pc::WriteLn();
  pc::WriteLn("                     -OR-");
  pc::WriteLn();
  pc::WriteLn(" Press N to skip printing of Contents and Index");
  pc::WriteLn(" (Do NOT skip unless already printed in a previous");
  pc::WriteLn(" session).");
  pc::WriteLn();
  pc::Write(" Press Y or N ");
  pc::Write("\a");
  const bool yes = AskYesNo() == 'Y';
  ScreenStack("POP");
  return yes;
}

// A printed section's line loses its highlight, and the total its pages.
void ShowSectionPrinted(int k) {
  WriteAt(11, kFirstSectionRow + k, SectionDetails(k));
  // Called once for each selected section, so the sum made by ShowPageTotal falls to 0: sections
  // of 12 and 20 pages show 32, then 20, then 0.
  TotalPages = static_cast<uint16_t>(TotalPages - SectionCatalogue[k].Pages);
  ShowTotal();
}

}  // namespace

void ShowPrintInstructions() {
  ScreenStack("PUSH");
  DrawBox(5, 5, 76, 21, "");
  pc::WriteLn(" If the correct printer control codes are entered on the previous");
  pc::WriteLn(" screen, the Slide Show should print on any printer.  If you are not");
  pc::WriteLn(" sure of control codes, try our defaults and select one of the");
  pc::WriteLn(" smaller sections to print to see how it looks before you do too");
  pc::WriteLn(" much, then you can change the control codes and re-start if");
  pc::WriteLn(" necessary. If you do not have a 12 char. Elite mode on your printer,");
  pc::WriteLn(" try the codes for 16.66 or 17 char. compressed mode.  If you have no");
  pc::WriteLn(" Left Margin code then set the left margin control code entries to 0");
  pc::WriteLn(" and we will print 12 spaces before each line instead (to allow space");
  pc::WriteLn(" for punch holes for a 3 ring binder). You should have sufficient");
  pc::WriteLn(" paper in the feed tray to print all the pages you select. Your");
  pc::WriteLn(" Printer should be \"On Line\" and the print head should be just below");
  pc::WriteLn(" the perforations at the top of the first sheet.");
  pc::WriteLn();
  pc::Write(" ANY KEY TO MAKE YOUR SELECTIONS ");
  WaitKey();
  ScreenStack("POP");
}

void ShowPageTotal() {
  // Added up afresh on each call, so answering TRUE twice for a section does not count it twice.
  TotalPages = 0;
  for (int k = 1; k <= kSections; ++k)
    if (Selected[k]) TotalPages = static_cast<uint16_t>(TotalPages + SectionCatalogue[k].Pages);
  ShowTotal();
}

void PrintContentsAndIndex() {
  SendPrinterCode(ResetPrinter);
  const std::string text = ContentsText();
  std::string_view rest = text;
  // Cuts the text at its form feeds and sends the user's own code in place of each: "A\fB" gives
  // A, the code, then B. With no form feed left, substr takes all that remains and the loop ends.
  while (!rest.empty()) {
    const size_t ff = rest.find(kFormFeed);
    const std::string_view part = rest.substr(0, ff);
    if (!part.empty()) pc::Check(pc::PrinterWrite(part));
    if (ff == std::string_view::npos) break;
    SendPrinterCode(FormFeed);
    rest.remove_prefix(ff + 1);
  }
}

void PrintRun(const std::vector<int>& sections, bool contents, void (*printed)(int section)) {
  // The contents go first, before the pitch and line spacing for the sections are set. With
  // neither contents nor sections, the run sends nothing and just closes the printer.
  if (contents) PrintContentsAndIndex();
  if (!sections.empty()) {
    // Settled once, before the first PrintSection, because the page code puts the 12 spaces in
    // front of its lines when this is false.
    MarginByCode = LeftMarginByCode();
    // The reset comes first because it would undo the pitch, line spacing and margin that follow
    // it.
    SendPrinterCode(ResetPrinter);
    SendPrinterCode(Elite12);
    SendPrinterCode(EightLinesPerInch);
    if (MarginByCode) SendPrinterCode(LeftMargin12);
    for (const int k : sections) {
      PrintSection(k);
      if (printed != nullptr) printed(k);
    }
    // Takes those settings off the printer again, so they do not carry over to the next printout.
    SendPrinterCode(ResetPrinter);
  }
  // The run is one printout: the printer entry is closed after it.
  pc::Check(pc::PrinterClose());
}

void PrintSlideShow() {
  ShowSelectionScreen();
  ShowPrintInstructions();
  SelectSections();
  const bool contents = AskContentsAndIndex();
  std::vector<int> sections;
  for (int k = 1; k <= kSections; ++k)
    if (Selected[k]) sections.push_back(k);
  PrintRun(sections, contents, ShowSectionPrinted);

  DrawBox(20, 4, 61, 7, "");
  pc::WriteLn(" Your selections have all been printed.");
  pc::Write("  PRESS ANY KEY TO RETURN TO THE MENU ");
  WaitKey();
  // ShowSelectionScreen put another colour scheme in force for the print screens; the menu that
  // follows is drawn in this one.
  if (ColourMode()) SetColourScheme(5, 15, 11);
  PrimaryText();
}
