/*
 * Keeps the printer's code sequences in one 50-byte table, which is at once the content of the
 * settings file, what the entry screen edits and what is sent. PrinterCodeSettings loads the
 * table, draws the screen and runs the editor, which writes the file back if a byte has changed;
 * SavedCodes is the copy that this comparison needs. SendPrinterCode and LeftMarginByCode read the
 * table as it stands, so the codes must be loaded before printing.
 */
#include "show/printcodes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/fieldedit.h"
#include "console/keyboard.h"
#include "console/newfile.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/keys.h"
#include "pc/pc.h"

PrinterCodeTable PrinterCodes{};
PrinterCodeTable SavedCodes{};
bool CodesFileFound = false;
const std::array<const char*, 33> ControlCodeNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

namespace {

constexpr const char* kCodesFile = "KELSHOW.CFG";
// The new settings go here first (or under the first numbered name that is
// free) and are then renamed over KELSHOW.CFG, so a failure part-way leaves
// the old file whole.
constexpr const char* kNewCodesFile = "KELSHOW.$$$";
// The file has no header: its bytes are the table's bytes, five records of one count and nine
// codes. A change to that layout makes existing files read wrongly.
constexpr size_t kCodesRecord = sizeof(PrinterCodeTable);

constexpr int kResetPauseMs = 5000;
using pc::ascii::kEsc;

// Box lines of code page 437.
constexpr char kVertical = '\xB3';
constexpr char kHorizontal = '\xC4';
constexpr char kLeftTee = '\xC3';
constexpr char kCross = '\xC5';
constexpr char kRightTee = '\xB4';

constexpr int kCellWidth = 11;
constexpr int kFieldWidth = 3;
constexpr int kCountRow = 13;
constexpr int kFirstCodeRow = 14;  // code c stands on row 14 + c
constexpr int kCodeMax = 255;
constexpr int kFootRow = 25;
constexpr int kHintColumn = 25;

constexpr std::array<const char*, 8> kCodeScreenText = {
    "  Please check the control codes that have to be sent to your printer for the",
    "  following. If you have previously completed this screen the values shown are",
    "  your entries, if not the values shown are our defaults for IBM compatible",
    "  dot matrix printers. If the values look O.K. as is then just press the End",
    "  or Esc keys, else you will need the manual that came with your printer to",
    "  answer these questions.  The values are normal base 10 numbers, not hex.",
    "  Escape is entered as 27 or 027, not as hex 1B . Press F8 for ASCII Chart.",
    "  Up and Down Arrow, PgUp, PgDn, and Home keys to move around.",
};

constexpr std::array<const char*, 5> kHeadingTop = {"   RESET   ", " ELITE 12  ", " 8 LINES   ", "  LEFT     ",
                                                    "   FORM    "};
constexpr std::array<const char*, 5> kHeadingBottom = {"  PRINTER  ", "CHAR. PITCH", " PER INCH  ", " MARGIN 12 ",
                                                       "   FEED    "};

constexpr std::array<const char*, 6> kChartText = {
    " The following is an ASCII code conversion chart. If your printer manual",
    " shows a character representation of part of a control sequence then it's",
    " numeric value will be found at the left of that character.  Codes 0 through",
    " 31 can have special meanings assigned and may be shown in your manual as a",
    " 2 or 3 character abbreviation of that meaning. Use the numeric value to the",
    " left of that abbreviation.  Convert all codes into numeric values then press",
};

// The codes that the chart shows by name only: their characters move the
// cursor or ring on a printer or screen.
bool ShownByNameOnly(int code) {
  namespace ascii = pc::ascii;
  switch (code) {
    case ascii::kNul: case ascii::kBel: case ascii::kBs: case ascii::kHt: case ascii::kLf: case ascii::kVt:
    case ascii::kFf: case ascii::kCr: case ascii::kEsc: return true;
    default: return false;
  }
}

PrinterCodeRecord& Record(int function) { return PrinterCodes[static_cast<size_t>(function - 1)]; }

// A damaged count above nine counts as nine: no more than a record's codes.
int CountOf(const PrinterCodeRecord& r) { return std::min<int>(r.Count, kMaxCodes); }

// The label takes 15 columns, its bar column 16, and a cell with its bar takes 12. Function 1
// gives column 21, which centres the three-digit field in the cell of columns 17 to 27.
int FieldColumn(int function) { return 12 * function + 9; }

std::string GridRow(const char* label, const std::array<const char*, 5>* cells) {
  std::string row = label;
  row += kVertical;
  for (size_t i = 0; i < 5; ++i) {
    row += cells ? std::string(cells->at(i)) : std::string(kCellWidth, ' ');
    row += kVertical;
  }
  return row;
}

std::string GridRule(const char* label) {
  std::string row = label;
  row += kLeftTee;
  for (int i = 0; i < 5; ++i) {
    row.append(kCellWidth, kHorizontal);
    row += i < 4 ? kCross : kRightTee;
  }
  return row;
}

void SetDefaultCodes() {
  PrinterCodes = {};
  Record(ResetPrinter) = {2, {kEsc, '@'}};
  Record(Elite12) = {2, {kEsc, 'M'}};
  Record(EightLinesPerInch) = {2, {kEsc, '0'}};
  Record(LeftMargin12) = {3, {kEsc, 'l', 12}};
  Record(FormFeed) = {1, {pc::ascii::kFf}};
}

// One code or count of the grid: a number field of three cells that only
// lets 0..255 through.
uint8_t ReadCodeField(uint8_t value, int col, int row) {
  int16_t number = value;
  // Three cells can hold up to 999, so an entry such as 300 is refused with a buzz and the field
  // opens again on that number. The editor reads LastKey afterwards to see which key ended the
  // field.
  for (;;) {
    number = ReadNumberField(number, kFieldWidth, static_cast<uint8_t>(col), static_cast<uint8_t>(row));
    if (number >= 0 && number <= kCodeMax) return static_cast<uint8_t>(number);
    Buzz();
  }
}

void RedrawAfterChart() {
  ShowAsciiChart();
  ShowCodeScreen();
  ShowCodeValues();
}

void SavePrinterCodes() {
  pc::File f;
  pc::Check(CreateNewFile(f, kNewCodesFile, kCodesRecord));
  int err = pc::BlockWrite(f, PrinterCodes.data(), 1, nullptr);
  // The file is closed before it is renamed, and closing can itself fail, so its error counts too.
  // If the write has already failed, that first error is the one kept.
  const int closed = pc::Close(f);
  if (err == pc::kOk) err = closed;
  // A full disk leaves no half-written file behind; a refused replace is
  // removed too.
  if (err == pc::kOk) err = PutNewFileInPlace(f, kCodesFile);
  else DropNewFile(f);
  pc::Check(err);
}

}  // namespace

void PrinterCodeSettings() {
  LoadPrinterCodes();
  ShowCodeScreen();
  ShowCodeValues();
  EditPrinterCodes();
}

void LoadPrinterCodes() {
  // The defaults go in first, so a missing file still leaves a full set of codes. SavedCodes then
  // equals them, which keeps the restore hint off the screen.
  SetDefaultCodes();
  SavedCodes = PrinterCodes;
  CodesFileFound = false;
  if (!FileExists(kCodesFile)) return;
  const int savedMode = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  pc::File f;
  pc::Assign(f, kCodesFile);
  // A record size of 1 makes FileSize count bytes, so a file of 49 bytes is refused and one of 51
  // is accepted.
  pc::Check(pc::Reset(f, 1));
  // The first record: a file cut short is damaged, not half-read; what
  // follows a whole record (the Ctrl-Z an editor adds) is not read.
  int64_t size = 0;
  pc::Check(pc::FileSize(f, &size));
  if (size < static_cast<int64_t>(kCodesRecord)) pc::Check(pc::kDiskReadError);
  PrinterCodeTable read{};
  pc::Check(pc::BlockRead(f, read.data(), kCodesRecord, nullptr));
  pc::Check(pc::Close(f));
  pc::SetFileMode(savedMode);
  // Taken over after the read and the close, so the table does not hold a half-read file.
  PrinterCodes = read;
  CodesFileFound = true;
}

// The number of lines written here must not change, since the values are placed by fixed rows:
// eight lines of text, a blank, two headings and a rule put the count on row 13, and one more rule
// puts code 1 on row 15.
void ShowCodeScreen() {
  FullWindow();
  pc::ClrScr();
  SecondaryText();
  for (size_t i = 0; i < kCodeScreenText.size(); ++i) {
    pc::Write(kCodeScreenText[i]);
    if (i + 1 == kCodeScreenText.size()) {
      ReverseColours();
      pc::Write(" End key = Exit. ");
      NormalColours();
      SecondaryText();
    }
    pc::WriteLn();
  }
  pc::WriteLn();
  pc::WriteLn(GridRow("      Function ", &kHeadingTop));
  pc::WriteLn(GridRow("               ", &kHeadingBottom));
  pc::WriteLn(GridRule("     Number of "));
  pc::WriteLn(GridRow("Codes Required ", nullptr));
  pc::WriteLn(GridRule("               "));
  for (int c = 1; c <= kMaxCodes; ++c) {
    const std::string label = "        Code " + std::to_string(c) + " ";
    pc::WriteLn(GridRow(label.c_str(), nullptr));
  }
  pc::WriteLn();
  ReverseColours();
  pc::Write(" F8 = ASCII CONVERSION ");
  // Shown when there is something to undo: a file was loaded, or the codes differ from SavedCodes,
  // as they can on a redraw in the middle of editing.
  if (!SameBytes(PrinterCodes.data(), SavedCodes.data(), kCodesRecord) || CodesFileFound) {
    pc::GotoXY(kHintColumn, kFootRow);
    pc::Write(" To restore defaults erase file \\KELVUE\\");
    pc::Write(kCodesFile);
    pc::Write(" ");
  }
  NormalColours();
  SecondaryText();
}

void ShowCodeValues() {
  for (int f = 1; f <= kPrinterFunctions; ++f) {
    const int x = FieldColumn(f);
    const PrinterCodeRecord& r = Record(f);
    const int count = CountOf(r);
    PrimaryText();
    pc::GotoXY(x, kCountRow);
    pc::Write(RightAligned(r.Count, kFieldWidth));
    for (int c = 1; c <= count; ++c) {
      pc::GotoXY(x, kFirstCodeRow + c);
      pc::Write(RightAligned(r.Code[c - 1], kFieldWidth));
    }
    SecondaryText();
    // Places beyond the count are blanked, so lowering a count from 3 to 2 wipes the third code
    // from the screen while the table keeps it.
    for (int c = count + 1; c <= kMaxCodes; ++c) {
      pc::GotoXY(x, kFirstCodeRow + c);
      pc::Write("      ");
    }
  }
}

void ShowAsciiChart() {
  FullWindow();
  pc::ClrScr();
  SecondaryText();
  for (const char* line : kChartText) pc::WriteLn(line);
  ReverseColours();
  pc::Write(" Any Key to return to the entry screen. ");
  NormalColours();
  SecondaryText();
  pc::Write("(F8 will bring you back to this table)");
  constexpr int kChartCodes = 128, kBlock = 16, kLinedBlocks = 7, kChartTop = 9;
  for (int n = 0; n < kChartCodes; ++n) {
    std::string entry = RightAligned(n, 3);
    const std::string glyph(1, static_cast<char>(n));
    if (n <= 32) {
      const std::string name = ControlCodeNames[static_cast<size_t>(n)];
      // Both branches build nine characters, 3 + 3 + 3 here and 3 + 6 below, so the bars line up.
      // The padding needs names of at most three letters.
      entry += ShownByNameOnly(n) ? "   " : " " + glyph + " ";
      entry += std::string(3 - name.size(), ' ') + name;
    } else {
      entry += "  " + glyph + "   ";
    }
    if (n / kBlock < kLinedBlocks) entry += kVertical;
    // Codes run down in blocks of 16, ten columns apart: 65 is in block 4, so it stands at column
    // 41 on row 9 + 1 = 10.
    pc::GotoXY(10 * (n / kBlock) + 1, kChartTop + n % kBlock);
    pc::Write(entry);
  }
  WaitKey();
}

// Works as two nested loops: the outer one reads the count of function f, the inner one its codes.
// Going past function 5 ends the editor, and going up from function 1 stays there. r and x belong
// to the f at the top of the outer loop, so a step that changes f must go back there before a
// field is read again.
void EditPrinterCodes() {
  SavedCodes = PrinterCodes;
  int f = 1;
  for (;;) {
    // The count of function f.
    if (f > kPrinterFunctions) break;
    if (f < 1) f = 1;
    const int x = FieldColumn(f);
    PrinterCodeRecord& r = Record(f);
    r.Count = ReadCodeField(r.Count, x, kCountRow);
    if (ExtendedKey && LastKey == kFieldF8) {
      RedrawAfterChart();
      continue;
    }
    if (ExtendedKey && LastKey == kFieldHome) {
      f = 1;
      continue;
    }
    if (LastKey == kFieldPriorLine || LastKey == kFieldPriorScreen) {
      --f;
      continue;
    }
    if (LastKey == kFieldNextScreen) {
      ++f;
      continue;
    }
    if (LastKey == kFieldLeave) break;

    // Code has nine places and the inner loop takes Count as its limit, so a larger entry is cut
    // before that loop starts. The keys handled above skip this step, which is why the code that
    // shows or sends the codes goes through CountOf.
    if (r.Count > kMaxCodes) r.Count = kMaxCodes;
    ShowCodeValues();
    // The codes of function f; leaving them decides the next function.
    bool leave = false;
    int c = 1;
    for (;;) {
      // Past the last code comes the next function's count; a count of 0 lands here at once.
      if (c > r.Count) {
        ++f;
        break;
      }
      // Going up from the first code returns to this function's count, as f is unchanged.
      if (c < 1) break;
      r.Code[c - 1] = ReadCodeField(r.Code[c - 1], x, kFirstCodeRow + c);
      if (ExtendedKey && LastKey == kFieldF8) {
        RedrawAfterChart();
      } else if (ExtendedKey && LastKey == kFieldHome) {
        f = 1;
        break;
      } else if (LastKey == kFieldPriorLine) {
        --c;
      } else if (LastKey == kFieldNextLine) {
        ++c;
      } else if (LastKey == kFieldPriorScreen) {
        --f;
        break;
      } else if (LastKey == kFieldNextScreen) {
        ++f;
        break;
      } else if (LastKey == kFieldLeave) {
        leave = true;
        break;
      } else {
        ++c;
      }
    }
    if (leave) break;
  }
  // Compares the whole record, codes beyond the count included, so a visit without changes neither
  // creates nor rewrites the file.
  if (!SameBytes(PrinterCodes.data(), SavedCodes.data(), kCodesRecord)) SavePrinterCodes();
}

void SendPrinterCode(PrinterFunction function) {
  const PrinterCodeRecord& r = Record(function);
  const int count = CountOf(r);
  // With a count of 0 nothing is sent, and a reset then has no flush or pause either.
  if (count == 0) return;
  pc::Check(pc::PrinterWrite(std::string_view(reinterpret_cast<const char*>(r.Code), static_cast<size_t>(count))));
  if (function == ResetPrinter) {
    // The printer gets its reset before the pause it needs to carry it out.
    pc::Check(pc::PrinterFlush());
    pc::Delay(kResetPauseMs);
  }
}

// Codes that are all zero count as no margin command, as the print instructions tell the user. The
// default 27, 'l', 12 gives true; three zeros or a count of 0 give false.
bool LeftMarginByCode() {
  const PrinterCodeRecord& r = Record(LeftMargin12);
  const int count = CountOf(r);
  for (int c = 0; c < count; ++c)
    if (r.Code[c] != 0) return true;
  return false;
}

bool SameBytes(const void* A, const void* B, uint16_t Count) { return std::memcmp(A, B, Count) == 0; }
