/*
 * Prints a text file after reading it twice through one shared buffer. The first pass finds the
 * line count, the longest line and whether the text has form feeds, which settle the page
 * estimate, the left margin and the use of footers. If the user agrees, the second pass sends the
 * lines to the printer and PrintFooter closes each page. The file mode is saved at the start and
 * put back at the end.
 */
#include "console/fileprint.h"

#include <string>

#include "console/text.h"
#include "console/yesno.h"
#include "pc/pc.h"

namespace {

constexpr size_t kReadBuffer = 32768;
constexpr size_t kLineLength = 255;
constexpr int kLinesPerPage = 54;

struct FilePrint {
  std::string name;
  bool ownFormFeeds = false;
  int margin = 0;
  pc::DateTime fileDate;
  std::string printedOn;
  int64_t pageNumber = 0;  // counts are 64-bit: documents may pass 4 GiB
  int printedLines = 0;
};

// Each printer write is checked, so a printer switched off during the job is noticed at the next
// write.
void Print(std::string_view bytes) { pc::Check(pc::PrinterWrite(bytes)); }

std::string RightAligned(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.insert(0, width - field.size(), ' ');
  return field;
}

// The line count is reset even for a file with its own form feeds, which then gets no footer, page
// number or added page break.
void PrintFooter(FilePrint& job) {
  job.printedLines = 0;
  if (job.ownFormFeeds) return;
  ++job.pageNumber;
  const pc::DateTime& d = job.fileDate;
  Print("\r\n\r\n");
  Print(RightAligned("Page ", 40) + std::to_string(job.pageNumber) + "\r\n");
  Print("\r\n");
  // Both labels are padded to 14 characters so that their colons line up.
  Print(RightAligned("From File: ", 14) + job.name + "\r\n");
  Print(RightAligned("File Date: ", 14) +
        DateText(static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day)) +
        " " + ZeroPad(static_cast<uint16_t>(d.hour), 2) + ":" + ZeroPad(static_cast<uint16_t>(d.minute), 2) +
        " hrs. / Printed On: " + job.printedOn + "\r\n");
  Print("\f");
}

// The buffer is handed over before the file is opened, and must stay allocated until the file is
// closed.
void OpenText(pc::File& f, const std::string& name, void* buffer) {
  pc::Assign(f, name);
  pc::SetTextBuffer(f, buffer, kReadBuffer);
  pc::Check(pc::ResetText(f));
}

}  // namespace

void PrintTextFile(std::string_view name) {
  FilePrint job;
  job.name = Cut(name, 79);
  pc::ClrScr();
  pc::WriteLn("File " + job.name);
  pc::WriteLn();
  pc::WriteLn("Hold on a second while file contents are determined ...");

  const int savedMode = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  void* readBuffer = pc::GetMem(kReadBuffer);
  std::string line;
  line.reserve(kLineLength);

  pc::File f;
  OpenText(f, job.name, readBuffer);
  pc::Check(pc::GetFileTime(f, &job.fileDate));
  uint64_t lineCount = 0;
  size_t longest = 0;
  uint64_t formFeedLines = 0;
  while (!pc::Eof(f)) {
    pc::Check(pc::ReadLineFrom(f, &line, kLineLength));
    ++lineCount;
    if (line.size() > longest) longest = line.size();
    // Counts lines that contain a form feed, not the form feeds themselves.
    if (line.find('\f') != std::string::npos) ++formFeedLines;
  }
  pc::Check(pc::Close(f));
  job.ownFormFeeds = formFeedLines > 0;
  // For 120 lines without form feeds this gives 120 / 54 + 1 = 3.
  const uint64_t estimate = job.ownFormFeeds ? formFeedLines : lineCount / kLinesPerPage + 1;
  // Centres the longest line in 79 columns: a longest line of 60 gives a margin of 9. The test for
  // 80 comes first because the subtraction is unsigned and would wrap.
  job.margin = longest >= 80 ? 0 : static_cast<int>((79 - longest) / 2);

  pc::WriteLn();
  pc::WriteLn("There are about " + std::to_string(estimate) + " pages to print");
  pc::WriteLn();
  pc::WriteLn("If you wish to cancel press N, else be sure printer is on and");
  pc::WriteLn("paper lined up then PRESS Y TO START PRINTING");
  if (AskYesNo() == 'Y') {
    pc::WriteLn();
    pc::WriteLn();
    pc::WriteLn("If you wish to stop the print before it is finished just switch off");
    pc::WriteLn("the printer.  Program will then halt with a fatal error, but no harm");
    pc::WriteLn("will be done.");
    pc::WriteLn();
    // Taken once, so that every footer of the job shows the same time.
    job.printedOn = DateTimeText();
    const std::string margin(job.margin, ' ');
    OpenText(f, job.name, readBuffer);
    while (!pc::Eof(f)) {
      pc::Check(pc::ReadLineFrom(f, &line, kLineLength));
      if (!line.empty()) {
        Print(margin);
        Print(line);
      }
      Print("\r\n");
      if (++job.printedLines == kLinesPerPage) PrintFooter(job);
    }
    pc::Check(pc::Close(f));
    // Closes a partly filled last page; after an exactly full one the count is already 0 and no
    // empty page follows.
    if (job.printedLines > 0) PrintFooter(job);
    pc::Check(pc::PrinterClose());
  }
  pc::FreeMem(readBuffer);
  pc::SetFileMode(savedMode);
}
