// The file printer: a document measured, then printed in pages of 54 lines
// with their footers and the margin; a printer that fails ends the program,
// and long work keeps its notice on the screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/fileprint.h"
#include "console/keyboard.h"
#include "local_time.h"
#include "pc/machine.h"
#include "program_test.h"

namespace keys = pc::keys;

// Each test writes a document, queues the key presses, sets a fixed clock where the footer is
// compared, runs the printer inside the headless machine, and then compares the bytes that reached
// the printer file, the screen rows or the exit code. Hooks called at waits and at screen updates
// sample the screen during the run. The fixture's Print covers the plain cases and leaves its rows
// and exit code in members for the test to check. The remaining tests link the printer to a
// failing device, or interrupt and observe long work while it is under way.
class PrintTest : public ProgramTest {
 protected:
  // Prints `bytes` as DOC.TXT answering `answer`; returns what the printer got.
  std::string Print(const std::string& bytes, char answer = 'Y') {
    WriteFile(Home("KELVUE/DOC.TXT"), bytes);
    // Tests call Print several times; without the removal, a run that prints nothing would hand
    // back the previous printout.
    std::filesystem::remove(Home("LPT1.PRN"));
    pc::headless::QueueEachKey({keys::CharKey(static_cast<unsigned char>(answer))});
    screen_.clear();
    pc::headless::OnWait([this] { AddRows(screen_, ScreenRows()); });
    pc::headless::Setup setup = In("KELVUE");
    // The footer prints the clock's date and time, so it is pinned to the 05-Jan-1991 14:07 that
    // Footer spells out.
    setup.clock = {1991, 1, 5, 14, 7, 0};
    code_ = Run([] { PrintTextFile("DOC.TXT"); }, setup);
    return ReadFile(Home("LPT1.PRN"));
  }
  std::vector<std::string> screen_;
  int code_ = 0;

  static std::string Footer(int page, const std::string& stamp) {
    // A footer closes its page: the form feed is its last byte, so the next page's text starts
    // right after it.
    return "\r\n\r\n" + std::string(35, ' ') + "Page " + std::to_string(page) + "\r\n\r\n   From File: DOC.TXT\r\n" +
           "   File Date: " + stamp + " hrs. / Printed On: 05-Jan-1991 at 14:07 hrs.\r\n\f";
  }

  // Sets the document's modification time, which the footer prints as the file date. Call it after
  // WriteFile, since writing the file again would renew the time.
  void StampFile(int year, int month, int day, int hour, int minute) {
    const time_t when = LocalTime(year, month, day, hour, minute);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, Home("KELVUE/DOC.TXT").c_str(), times, 0);
  }
};

TEST_F(PrintTest, PagesOf54LinesWithFootersAndTheMargin) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += (i == 7 ? std::string(60, 'w') : "line " + std::to_string(i)) + "\r\n";
  text[0] = 'L';
  WriteFile(Home("KELVUE/DOC.TXT"), text);
  StampFile(1990, 3, 9, 16, 41);
  pc::headless::QueueEachKey({keys::CharKey('y')});
  pc::headless::Setup setup = In("KELVUE");
  setup.clock = {1991, 1, 5, 14, 7, 0};
  std::vector<std::string> rows;
  pc::headless::OnWait([&] { AddRows(rows, ScreenRows()); });
  Run([] { PrintTextFile("DOC.TXT"); }, setup);
  const std::string printed = ReadFile(Home("LPT1.PRN"));
  std::string expected;
  const std::string margin(9, ' ');
  for (int i = 1; i <= 120; ++i) {
    expected += margin + (i == 7 ? std::string(60, 'w') : (i == 1 ? "Line 1" : "line " + std::to_string(i))) + "\r\n";
    if (i == 54 || i == 108) expected += Footer(i / 54, "09-Mar-1990 16:41");
  }
  // The last 12 lines do not fill their page, yet it is closed by a footer too.
  expected += Footer(3, "09-Mar-1990 16:41");
  EXPECT_EQ(printed, expected);
  // Must stop the test when it fails, because the checks below index into rows.
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], "File DOC.TXT");
  // rows counts from 0 and RowText from 1, so rows[2] is the notice that other tests read with
  // RowText(3).
  EXPECT_EQ(rows[2], "Hold on a second while file contents are determined ...");
  EXPECT_EQ(rows[4], "There are about 3 pages to print");
  EXPECT_EQ(rows[6], "If you wish to cancel press N, else be sure printer is on and");
  EXPECT_EQ(rows[7], "paper lined up then PRESS Y TO START PRINTING");
  EXPECT_EQ(pc::headless::RowText(9), "y");  // the answer at the cursor
  const std::vector<std::string> after = {pc::headless::RowText(12), pc::headless::RowText(13),
                                          pc::headless::RowText(14), pc::headless::RowText(15)};
  EXPECT_EQ(after, (std::vector<std::string>{"If you wish to stop the print before it is finished just switch off",
                                             "the printer.  Program will then halt with a fatal error, but no harm",
                                             "will be done.", ""}));
}

TEST_F(PrintTest, EstimatesAndMargins) {
  struct Case {
    const char* name;
    std::string text;
    const char* estimate;
    size_t margin;
  };
  // The estimate may be one too high: 54 lines are announced as 2 pages but print as one. The
  // margins follow (79 - longest) / 2 rounded down and never below 0: 6 characters give 36, 77
  // give 1, 78 and more give 0.
  const Case cases[] = {
      {"54 lines", NumberedLines(54), "There are about 2 pages to print", 36},
      {"empty", "", "There are about 1 pages to print", 0},
      {"79 long", std::string(79, 'x') + "\r\n", "There are about 1 pages to print", 0},
      {"78 long", std::string(78, 'x') + "\r\n", "There are about 1 pages to print", 0},
      {"77 long", std::string(77, 'x') + "\r\n", "There are about 1 pages to print", 1},
      {"80 long", std::string(80, 'x') + "\r\n", "There are about 1 pages to print", 0},
  };
  for (const auto& c : cases) {
    const std::string printed = Print(c.text);
    EXPECT_EQ(screen_[4], c.estimate) << c.name;
    // An empty document prints nothing at all, not even a footer, although the question is
    // answered with Y.
    if (c.text.empty()) {
      EXPECT_EQ(printed, "") << c.name;
    } else {
      // The text itself starts with a character other than a blank, so the first such position in
      // the printout is the width of the margin.
      EXPECT_EQ(printed.find_first_not_of(' '), c.margin) << c.name;
      // One form feed means one footer, so a page that is exactly full is not followed by an empty
      // one.
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1) << c.name;
    }
  }
}

// A document with form feeds of its own is paged by them: the five count as 5 pages and no footer
// is added.
TEST_F(PrintTest, OwnFormFeedsCtrlZAndLongLines) {
  std::string text;
  for (int i = 1; i <= 5; ++i) text += "page " + std::to_string(i) + "\r\n\fnext\r\n";
  std::string printed = Print(text);
  EXPECT_EQ(screen_[4], "There are about 5 pages to print");
  std::string expected;
  const std::string margin(36, ' ');  // the longest line, "page 5", has 6 characters
  // The margin goes before the line's first byte even when that is a form feed, so "next" starts
  // at the left edge of the new page.
  for (int i = 1; i <= 5; ++i) expected += margin + "page " + std::to_string(i) + "\r\n" + margin + "\fnext\r\n";
  EXPECT_EQ(printed, expected);

  // The text ends at Ctrl-Z. The literal is split because the "a" of "after" would otherwise be
  // read as another hex digit of the escape.
  printed = Print("before\r\n\x1a" "after\r\n");
  EXPECT_EQ(printed.find("after"), std::string::npos);
  EXPECT_NE(printed.find("before"), std::string::npos);

  // A line is cut at 255 characters and its other 45 are dropped, not wrapped: "end" follows at
  // offset 257, after 255 characters and CR LF. A line this long leaves no margin.
  printed = Print(std::string(300, 'x') + "\r\nend\r\n");
  EXPECT_EQ(printed.substr(0, 257), std::string(255, 'x') + "\r\n");
  EXPECT_EQ(printed.substr(257, 5), "end\r\n");
}

TEST_F(PrintTest, NoPrintsNothing) {
  EXPECT_EQ(Print(NumberedLines(10), 'n'), "");
  EXPECT_EQ(code_, 0);
}

TEST_F(PrintTest, PrinterThatFailsEndsWith160) {
  mkdir(Home(".dosdevices").c_str(), 0755);
  // Opening /dev/full succeeds and writing to it fails, so the error arises while printing and not
  // when the printer is opened.
  ASSERT_EQ(symlink("/dev/full", Home(".dosdevices/lpt1").c_str()), 0);
  WriteFile(Home("KELVUE/DOC.TXT"), NumberedLines(200));
  pc::headless::QueueEachKey({keys::CharKey('Y'), keys::kSpace});
  EXPECT_EQ(Run([] {
              InitScreen();
              PrintTextFile("DOC.TXT");
            }, In("KELVUE")),
            160);
  EXPECT_EQ(pc::headless::RowText(5), " ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?");
}

TEST_F(PrintTest, PrinterWhoseReaderGoesAwayMidPrintEndsWith160) {
  mkdir(Home(".dosdevices").c_str(), 0755);
  const std::string fifo = Root("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), Home(".dosdevices/lpt1").c_str()), 0);
  // The printer takes a little paper, then is switched off.
  std::thread printer([&] {
    FILE* in = std::fopen(fifo.c_str(), "r");
    char buf[1000];
    [[maybe_unused]] size_t n = std::fread(buf, 1, sizeof buf, in);
    std::fclose(in);
  });
  // Well over 1 MB of text, far more than a pipe normally buffers, so the printout cannot be
  // finished before the reader is gone.
  WriteFile(Home("KELVUE/DOC.TXT"), NumberedLines(200000));
  pc::headless::QueueEachKey({keys::CharKey('Y'), keys::kSpace});
  const int code = Run([] {
    InitScreen();
    PrintTextFile("DOC.TXT");
  }, In("KELVUE"));
  // Joined before the check, since a std::thread destroyed while still joinable terminates the
  // whole test program.
  printer.join();
  EXPECT_EQ(code, 160);
}

// --- Long work shows its screen ---------------------------------------------------------

// A break from outside or Ctrl-C typed while a long document is measured
// ends the program there, within a few looks at the screen, not once the
// whole file has been read: also in a file that is one line of many MB.
TEST_F(PrintTest, BreakWhileALongDocumentIsMeasuredEndsItAtOnce) {
  struct Case {
    const char* what;
    std::string text;
    bool typed;
  };
  // The last text is 16 MiB without any line end, so a break noticed only between lines would come
  // too late.
  const Case cases[] = {
      {"many lines, break from outside", DocumentLines(300000), false},
      {"many lines, Ctrl-C typed", DocumentLines(300000), true},
      {"one long line", std::string(16 << 20, 'x'), false},
  };
  for (const auto& c : cases) {
    // The cases share one process, so the program's globals must be put back before each run.
    ResetProgramState();
    WriteFile(Home("KELVUE/DOC.TXT"), c.text);
    auto setup = In("KELVUE");
    setup.operationMs = 10;
    // -1 means the notice has not been seen yet. Any other value also keeps the hook from sending
    // a second break.
    int presentsAtBreak = -1;
    pc::headless::OnPresent([&] {
      if (presentsAtBreak >= 0 ||
          pc::headless::RowText(3) != "Hold on a second while file contents are determined ...")
        return;
      presentsAtBreak = pc::headless::Recorded().presents;
      // The key is pushed in the middle of the run, when the notice is up; queued beforehand it
      // could arrive before measuring began.
      if (c.typed) pc::detail::PushKey(keys::CtrlKey('C'));
      else pc::headless::SendBreak();
    });
    EXPECT_EQ(Run([] { PrintTextFile("DOC.TXT"); }, setup), pc::kUserBreak) << c.what;
    // Without this stop, a notice that never appeared would leave -1 in the subtraction below.
    ASSERT_GE(presentsAtBreak, 0) << c.what;
    EXPECT_LE(pc::headless::Recorded().presents - presentsAtBreak, 3) << c.what;
    // No wait means that the program ended before it reached the Y/N question.
    EXPECT_EQ(pc::headless::Recorded().waits, 0) << c.what;
  }
}

TEST_F(PrintTest, LongWorkShowsItsScreenWithoutWaiting) {
  WriteFile(Home("KELVUE/DOC.TXT"), DocumentLines(60000));  // about 2 MB
  pc::headless::QueueEachKey({keys::CharKey('Y')});
  auto setup = In("KELVUE");
  setup.operationMs = 10;
  const auto documentSize = std::filesystem::file_size(Home("KELVUE/DOC.TXT"));
  bool measuringShown = false, printingShown = false;
  pc::headless::OnPresent([&] {
    // The notice while the file is measured, before its estimate is known.
    if (pc::headless::RowText(3) == "Hold on a second while file contents are determined ..." &&
        pc::headless::RowText(5).empty())
      measuringShown = true;
    // The notice while the printout is under way.
    std::error_code ec;
    // The form with an error code is needed because the printer file does not exist while the
    // document is being measured; the other form would throw inside the hook.
    const auto printed = std::filesystem::file_size(Home("LPT1.PRN"), ec);
    // Margins and footers only add to the text, so a printout still smaller than the document is
    // unfinished.
    if (pc::headless::RowText(12).rfind("If you wish to stop the print", 0) == 0 && !ec && printed < documentSize)
      printingShown = true;
  });
  EXPECT_EQ(Run([] { PrintTextFile("DOC.TXT"); }, setup), 0);
  EXPECT_TRUE(measuringShown);
  EXPECT_TRUE(printingShown);
  EXPECT_EQ(pc::headless::Recorded().waits, 1);  // the Y/N question only
}
