// The fatal-error screen: every ending of the slide show after its start-up
// goes through it, with the code, its message and the place of the fault.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/edition.h"
#include "console/fatal.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "pc/machine.h"
#include "program_test.h"

namespace keys = pc::keys;

class FatalTest : public ProgramTest {};

namespace {

// The heading expected with Edition set to 2. The test that does not set Edition expects THIS
// PROGRAM in place of the name.
constexpr const char* kHeading = "       ** A FATAL ERROR HAS OCCURRED AND VELNORA MUST TERMINATE **";

// Asks dladdr which loaded module holds this function and returns that module's base address.
// Adding a fixed offset to it gives an address whose reported place is the same wherever the
// system loaded the program.
const void* LoadBase() {
  Dl_info info{};
  dladdr(reinterpret_cast<const void*>(&LoadBase), &info);
  return info.dli_fbase;
}

}  // namespace

// Ends the program once per case and compares the complete screen, the cursor and the exit status.
// Codes with a place go through a run-time error at a chosen address; the rest go through Halt and
// expect no location line.
TEST_F(FatalTest, ExitCodesThroughTheHandler) {
  struct Case {
    int code;
    // The place is printed as two 16-bit halves: 0x00031A2B appears as segment $0003 and offset
    // $1A2B, and 0x0000002A as segment $0000 and offset $002A.
    long place;  // relative to the load address; -1 for no location
    std::vector<std::string> rows;
  };
  const std::string press = " PRESS ANY KEY TO TERMINATE THIS PROGRAM (You have no other choice - NOTE no";
  const std::string harm = " harm will be done to your files)";
  const std::string plain = " THE ERROR WAS:";
  // Codes outside 0 to 255 get the longer text and are looked up by their low byte. 258 is $0102
  // and -32766 is $FFFF8002, so both lead to the message for code 2. Codes 107 and 210 show the
  // general wording for input or output errors and for program errors.
  const Case cases[] = {
      {2, 0x00031A2B, {kHeading, "", plain, "", " ERROR CODE 2 = FILE NOT FOUND", "",
                       " The error was located in Memory Segment $0003 at Offset $1A2B", "", press, harm}},
      {2, 0x0000002A, {kHeading, "", plain, "", " ERROR CODE 2 = FILE NOT FOUND", "",
                       " The error was located in Memory Segment $0000 at Offset $002A", "", press, harm}},
      {255, -1, {kHeading, "", plain, "", " ERROR CODE 255 = CTRL-BREAK WAS PRESSED", "", press, harm}},
      {0, -1, {kHeading, "", plain, "", " ERROR CODE 0 = PREMATURE PROGRAM TERMINATION", "", press, harm}},
      {258, -1, {kHeading, "",
                 " Your version of DOS reported an unusual error code so we cannot be certain of",
                 " its meaning.  The full error code reported was 258 decimal (base 10) or",
                 " $0102 in hex (base 16).  You will need to look in your DOS or Netware",
                 " manual for a true translation, but IT MAY RELATE TO:", "",
                 " ERROR CODE 2 = FILE NOT FOUND", "", press, harm}},
      {-32766, -1, {kHeading, "",
                    " Your version of DOS reported an unusual error code so we cannot be certain of",
                    " its meaning.  The full error code reported was -32766 decimal (base 10) or",
                    " $FFFF8002 in hex (base 16).  You will need to look in your DOS or Netware",
                    " manual for a true translation, but IT MAY RELATE TO:", "",
                    " ERROR CODE 2 = FILE NOT FOUND", "", press, harm}},
      {107, -1, {kHeading, "", plain, "", " ERROR CODE 107 = UNDEFINED INPUT OR OUTPUT ERROR", "", press, harm}},
      {210, -1, {kHeading, "", plain, "", " ERROR CODE 210 = UNDEFINED PROGRAM ERROR", "", press, harm}},
      {200, -1, {kHeading, "", plain, "", " ERROR CODE 200 = DIVISION BY ZERO", "", press, harm}},
      {25, -1, {kHeading, "", plain, "", " ERROR CODE 25 = DISK SEEK ERROR", "", press, harm}},
      {156, -1, {kHeading, "", plain, "", " ERROR CODE 156 = DISK SEEK ERROR", "", press, harm}},
      {28, -1, {kHeading, "", plain, "", " ERROR CODE 28 = PRINTER OUT OF PAPER", "", press, harm}},
      {159, -1, {kHeading, "", plain, "", " ERROR CODE 159 = PRINTER OUT OF PAPER", "", press, harm}},
  };
  for (const auto& c : cases) {
    pc::headless::QueueKeys({keys::kSpace});
    std::vector<std::string> atWait;
    int cursorCol = 0, cursorRow = 0;
    // The rows and cursor are taken while the handler waits for its key, which is the moment the
    // user would be reading the screen.
    pc::headless::OnWait([&] {
      atWait = Screen();
      cursorCol = pc::headless::CursorCol();
      cursorRow = pc::headless::CursorRow();
    });
    const int status = Run([&] {
      Edition = 2;
      InitScreen();
      if (c.place >= 0) pc::detail::RunErrorAt(c.code, static_cast<const char*>(LoadBase()) + c.place);
      pc::Halt(c.code);
    });
    // The status is compared as a full integer: 258 and -32766 come back whole, although the
    // message was chosen by the low byte.
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(atWait, c.rows) << "code " << c.code;
    EXPECT_EQ(cursorRow, static_cast<int>(c.rows.size())) << "code " << c.code;
    // The cursor rests just after the last character of the closing line, so its column is that
    // line's length plus one and its row is the number of rows shown.
    EXPECT_EQ(cursorCol, static_cast<int>(harm.size()) + 1) << "code " << c.code;
    EXPECT_EQ(pc::headless::Recorded().bells, 1);
    // No exit procedure may remain installed once the program has ended.
    EXPECT_EQ(pc::GetExitProc(), nullptr);
  }
}

// Provokes failures through the ordinary file, heap, printer and keyboard calls, to show that the
// codes they produce reach the same screen as the ones set by hand.
TEST_F(FatalTest, RealFailuresEndThroughTheHandler) {
  std::filesystem::create_directories(Home("LOCKED"));
  // Mode 0555 takes away write permission, so creating a file in this directory is refused and
  // gives code 5.
  chmod(Home("LOCKED").c_str(), 0555);
  mkdir(Home(".dosdevices").c_str(), 0755);
  // Writes to /dev/full fail for lack of space. Linking the printer port to it makes printing fail
  // in a repeatable way.
  ASSERT_EQ(symlink("/dev/full", Home(".dosdevices/lpt1").c_str()), 0);
  struct Case {
    const char* name;
    std::function<void()> fail;
    int code;
    const char* errorLine;
    bool located;
  };
  // The heap case asks for 100 << 20, that is 104,857,600 bytes. The printer case checks both the
  // write and the flush, so the failure counts whichever of them reports it. The two keyboard
  // cases end with 255 and expect no location.
  const Case cases[] = {
      {"missing file",
       [] {
         pc::File f;
         pc::Assign(f, "KSMAIN.STX");
         pc::Check(pc::ResetText(f));
       },
       2, " ERROR CODE 2 = FILE NOT FOUND", true},
      {"missing path",
       [] {
         pc::File f;
         pc::Assign(f, "\\NOWHERE\\KSMAIN.STX");
         pc::Check(pc::ResetText(f));
       },
       3, " ERROR CODE 3 = PATH NOT FOUND", true},
      {"read-only directory",
       [] {
         pc::File f;
         pc::Assign(f, "C:\\LOCKED\\KELSHOW.CFG");
         pc::Check(pc::Rewrite(f, 50));
       },
       5, " ERROR CODE 5 = FILE ACCESS DENIED", true},
      {"heap overflow", [] { pc::GetMem(100u << 20); }, 203, " ERROR CODE 203 = HEAP OVERFLOW - MEMORY TOO SMALL",
       true},
      {"printer off line",
       [] {
         pc::Check(pc::PrinterWrite("page"));
         pc::Check(pc::PrinterFlush());
       },
       160, " ERROR CODE 160 = DEVICE WRITE-IS PRINTER ON LINE?", true},
      {"user break",
       [] {
         pc::headless::SendBreak();
         pc::ReadKey();
       },
       255, " ERROR CODE 255 = CTRL-BREAK WAS PRESSED", false},
      {"keyboard gone", [] { pc::ReadKey(); }, 255, " ERROR CODE 255 = CTRL-BREAK WAS PRESSED", false},
  };
  for (const auto& c : cases) {
    const int status = Run([&] {
      Edition = 2;
      InitScreen();
      c.fail();
    }, In());
    // No key follows: the handler's own wait must not hang.
    EXPECT_EQ(status, c.code) << c.name;
    EXPECT_EQ(pc::headless::RowText(1), kHeading) << c.name;
    EXPECT_EQ(pc::headless::RowText(5), c.errorLine) << c.name;
    // Just the start of row 7 is compared, because the segment and offset depend on where the
    // failing call lies in the program.
    EXPECT_EQ(pc::headless::RowText(7).rfind(" The error was located in Memory Segment $", 0) == 0, c.located)
        << c.name;
  }
}

TEST_F(FatalTest, KeysTypedBeforeTheScreenDoNotEndTheWait) {
  // The two groups arrive at separate waits. The first wait delivers a, b and c, of which the
  // program reads one; Enter comes with the second wait, which the handler must reach despite the
  // two keys left over.
  pc::headless::QueueKeys({keys::CharKey('a'), keys::CharKey('b'), keys::CharKey('c')});
  pc::headless::QueueKeys({keys::kEnter});
  std::string shownWhenWaiting;
  pc::headless::OnWait([&] { shownWhenWaiting = pc::headless::RowText(1); });
  Run([] {
    InitScreen();
    pc::ReadKey();  // 'b' and 'c' stay typed ahead
    pc::RunError(101);
  });
  EXPECT_EQ(pc::headless::Recorded().waits, 2);  // the handler waited for a new key
  EXPECT_EQ(shownWhenWaiting, "       ** A FATAL ERROR HAS OCCURRED AND THIS PROGRAM MUST TERMINATE **");
}

// Checks the table's size, a few rows and the message length. Position and code agree at row 10,
// but not throughout: the last row, 70, holds code 255, so a code cannot serve as an index.
TEST_F(FatalTest, ErrorTableHoldsEveryRowOnce) {
  EXPECT_EQ(ErrorMessageTable.size(), 71u);
  EXPECT_EQ(ErrorMessageTable[10].Code, 10);
  EXPECT_STREQ(ErrorMessageTable[10].Message, "INVALID \"SET\" IN ENVIRONMENT");
  EXPECT_STREQ(ErrorMessageTable[52].Message, "BAD DRIVE REQUEST STRUCTURE LNTH");
  EXPECT_STREQ(ErrorMessageTable[62].Message, "STACK OVERFLOW- MEMORY TOO SMALL");
  EXPECT_EQ(ErrorMessageTable[70].Code, 255);
  // A message may hold at most 32 characters.
  for (const auto& row : ErrorMessageTable) EXPECT_LE(std::strlen(row.Message), 32u) << row.Code;
}

// A program that restores its screen and returns must end with status 0, without the bell and with
// an empty first row.
TEST_F(FatalTest, NormalEndShowsNothingOfTheScreen) {
  EXPECT_EQ(Run([] {
              InitScreen();
              RestoreScreen();
            }),
            0);
  EXPECT_EQ(pc::headless::Recorded().bells, 0);
  EXPECT_EQ(pc::headless::RowText(1), "");
}
