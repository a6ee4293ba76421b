// The printer codes: defaults, KELSHOW.CFG, the entry screen and its moves,
// the ASCII chart, and the codes sent to the printer.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/newfile.h"
#include "console/screen.h"
#include "program_test.h"
#include "pc/pc.h"
#include "show/printcodes.h"

namespace keys = pc::keys;

namespace {

// Runs the printer-code screen on queued keys and checks the grid, the cursor, the bytes of
// KELSHOW.CFG and the bytes that reach LPT1.PRN. This constant restates the file as the tests
// expect it, and most of them build their own file by changing single bytes of a copy. Settings()
// starts the program, so hooks and files have to be in place before it is called; its result tells
// a normal return from the screen from a run that was stopped. The last two tests leave the screen
// out and send the codes directly.
const std::string kDefaults = [] {
  // Five functions of ten bytes each: the count, then room for nine codes, zero where unused. The
  // fourth function starts at byte 30 with 3, 27, 108, 12.
  std::string b(50, '\0');
  const std::vector<std::vector<int>> codes = {{27, 64}, {27, 77}, {27, 48}, {27, 108, 12}, {12}};
  for (size_t f = 0; f < codes.size(); ++f) {
    b[f * 10] = static_cast<char>(codes[f].size());
    for (size_t c = 0; c < codes[f].size(); ++c) b[f * 10 + 1 + c] = static_cast<char>(codes[f][c]);
  }
  return b;
}();

// Erases a number field and types `number` into it.
std::vector<uint16_t> Enter(const std::string& number) {
  return std::vector<uint16_t>{keys::CtrlKey('Y')} + Type(number);
}

// The three cells of a count or code at (col, row), blanks trimmed.
std::string Cell(int col, int row) {
  std::string s = pc::headless::Row(row).substr(static_cast<size_t>(col - 1), 3);
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '_')) s.pop_back();
  return s;
}

// The grid's values: per function the count and the code cells shown.
std::vector<std::string> GridValues() {
  // Gives strings such as 2/27 64: count, slash, codes. Blank cells are left out, so a function
  // with count 0 reads 0/.
  std::vector<std::string> out;
  for (int f = 1; f <= 5; ++f) {
    // Columns lie 12 apart, from 21 for function 1 to 69 for function 5. The count is in row 13,
    // code c in row 14 + c.
    const int x = 12 * f + 9;
    std::string v = Cell(x, 13) + "/";
    for (int c = 1; c <= 9; ++c) {
      const std::string code = Cell(x, 14 + c);
      if (!code.empty()) v += (v.back() == '/' ? "" : " ") + code;
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace

class PrintCodesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A member, so that a test can change the set-up before it calls Settings().
    setup_ = In("KELVUE");
  }

  std::string Cfg() const { return Home("KELVUE/KELSHOW.CFG"); }
  bool CfgExists() const { return std::filesystem::exists(Cfg()); }

  // Runs the settings with `keys`, one at a time; true when they ended.
  bool Settings(const std::vector<uint16_t>& keys, int* status = nullptr) {
    // Becomes true only when PrinterCodeSettings returns. A halt with an error, a break or the end
    // of the queued keys leaves it false.
    bool ended = false;
    pc::headless::QueueEachKey(keys);
    const int code = Run(
        [&] {
          // The attributes the tests expect, such as 0x35, follow from these three colours.
          SetColourScheme(5, 15, 11);
          PrinterCodeSettings();
          ended = true;
        },
        setup_);
    if (status) *status = code;
    return ended;
  }

  pc::headless::Setup setup_;
};

TEST_F(PrintCodesTest, DefaultScreen) {
  std::vector<std::string> rows, values;
  uint8_t exitAttr = 0, textAttr = 0, footAttr = 0;
  // With a single key the hook sees the entry screen as first drawn, before End is acted on.
  pc::headless::QueueEachKey({keys::kEnd});
  pc::headless::OnWait([&] {
    AddRows(rows, ScreenRows());
    values = GridValues();
    exitAttr = pc::headless::AttrAt(64, 8);
    textAttr = pc::headless::AttrAt(3, 8);
    footAttr = pc::headless::AttrAt(1, 25);
  });
  Run([] {
    SetColourScheme(5, 15, 11);
    PrinterCodeSettings();
  }, setup_);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "  Please check the control codes that have to be sent to your printer for the");
  EXPECT_EQ(rows[6], "  Escape is entered as 27 or 027, not as hex 1B . Press F8 for ASCII Chart.");
  EXPECT_EQ(rows[7], "  Up and Down Arrow, PgUp, PgDn, and Home keys to move around. End key = Exit.");
  EXPECT_EQ(rows[8], "");
  EXPECT_EQ(rows[9], "      Function │   RESET   │ ELITE 12  │ 8 LINES   │  LEFT     │   FORM    │");
  EXPECT_EQ(rows[10], "               │  PRINTER  │CHAR. PITCH│ PER INCH  │ MARGIN 12 │   FEED    │");
  EXPECT_EQ(rows[11], "     Number of ├───────────┼───────────┼───────────┼───────────┼───────────┤");
  EXPECT_EQ(rows[13], "               ├───────────┼───────────┼───────────┼───────────┼───────────┤");
  // The count of function 1 is open for editing.
  EXPECT_EQ(rows[12], "Codes Required │    2__    │      2    │      2    │      3    │      1    │");
  EXPECT_EQ(rows[14], "        Code 1 │     27    │     27    │     27    │     27    │     12    │");
  EXPECT_EQ(rows[22], "        Code 9 │           │           │           │           │           │");
  EXPECT_EQ(rows[23], "");
  EXPECT_EQ(rows[24], " F8 = ASCII CONVERSION");
  EXPECT_EQ(values, (std::vector<std::string>{"2/27 64", "2/27 77", "2/27 48", "3/27 108 12", "1/12"}));
  EXPECT_EQ(exitAttr, 0x35);  // reverse of (5, 15, 11): background 11 & 7, text 5
  EXPECT_EQ(textAttr, 0x5F);                    // secondary text 15 on 5
  EXPECT_EQ(footAttr, 0x35);
}

TEST_F(PrintCodesTest, EndAtOnceWritesNothing) {
  EXPECT_TRUE(Settings({keys::kEnd}));
  EXPECT_FALSE(CfgExists());
  EXPECT_TRUE(std::filesystem::is_empty(Home("KELVUE")));
  // Changed and changed back counts as unchanged.
  EXPECT_TRUE(Settings(std::vector<uint16_t>{keys::kEnter} + Enter("99") +
                       std::vector<uint16_t>{keys::kUp, keys::kEnter} + Enter("27") +
                       std::vector<uint16_t>{keys::kEsc}));
  EXPECT_FALSE(CfgExists());
}

TEST_F(PrintCodesTest, ChangedCodeIsSavedAndShownNextTime) {
  // Code 2 of ELITE 12 becomes 15.
  EXPECT_TRUE(Settings(std::vector<uint16_t>{keys::kPgDn, keys::kEnter, keys::kEnter} + Enter("15") +
                       std::vector<uint16_t>{keys::kEnd}));
  ASSERT_TRUE(CfgExists());
  std::string expected = kDefaults;
  // The record of function 2 starts at byte 10 with its count, so code 1 is byte 11 and code 2
  // byte 12.
  expected[12] = 15;
  EXPECT_EQ(ReadFile(Cfg()), expected);
  EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.$$$")));

  std::vector<std::string> values;
  std::string row25;
  pc::headless::OnWait([&] {
    values = GridValues();
    row25 = pc::headless::RowText(25);
  });
  EXPECT_TRUE(Settings({keys::kEnd}));
  EXPECT_EQ(values[1], "2/27 15");
  EXPECT_EQ(row25, " F8 = ASCII CONVERSION   To restore defaults erase file \\KELVUE\\KELSHOW.CFG");
  // Column 25 is the last blank before the hint, so the reverse colour has to run through the gap
  // between the two texts.
  EXPECT_EQ(pc::headless::AttrAt(25, 25), 0x35);

  // A second change replaces the file; an unchanged run leaves it alone.
  EXPECT_TRUE(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}));
  // Only the count changes. Code 64 of function 1 stays in byte 2 although the grid no longer
  // shows it, and the 15 from the first change stays too.
  expected[0] = 1;
  EXPECT_EQ(ReadFile(Cfg()), expected);
  struct stat before {};
  stat(Cfg().c_str(), &before);
  EXPECT_TRUE(Settings({keys::kEnd}));
  struct stat after {};
  stat(Cfg().c_str(), &after);
  // A save puts a new file in the old one's place, which would show as another inode even with
  // equal bytes.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(Cfg()), expected);
}

TEST_F(PrintCodesTest, Moves) {
  const uint16_t kEnter = keys::kEnter;
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    bool ends;           // the keys leave the screen
    int col, row;        // else: the field open at the last wait
    int beeps;
  };
  // Columns 21, 33 and 45 are functions 1 to 3; row 13 is the count, row 15 code 1. Three Enters
  // from the start pass count, code 1 and code 2 of function 1 and so open the count at 33. Four
  // PgDn reach function 5, and a fifth leaves the screen.
  const std::vector<Case> cases = {
      {"starts on count 1", {}, false, 21, 13, 0},
      {"up on count 1 stays", {keys::kUp, keys::kPgUp}, false, 21, 13, 0},
      {"enter goes to code 1", {kEnter}, false, 21, 15, 0},
      {"down goes to code 1", {keys::kDown}, false, 21, 15, 0},
      {"tab goes to code 1", {keys::kTab}, false, 21, 15, 0},
      {"up from code 1 to the count", {kEnter, keys::kUp}, false, 21, 13, 0},
      {"down from code 1 to code 2", {kEnter, keys::kDown}, false, 21, 16, 0},
      {"after the last code the next count", {kEnter, kEnter, kEnter}, false, 33, 13, 0},
      {"pgdn from a count", {keys::kPgDn, keys::kPgDn}, false, 45, 13, 0},
      {"pgdn from a code", {kEnter, keys::kPgDn}, false, 33, 13, 0},
      {"pgup from a code", {keys::kPgDn, kEnter, keys::kPgUp}, false, 21, 13, 0},
      {"up from a count", {keys::kPgDn, keys::kPgDn, keys::kUp}, false, 33, 13, 0},
      {"home from a count", {keys::kPgDn, keys::kPgDn, keys::kHome}, false, 21, 13, 0},
      {"home from a code", {keys::kPgDn, kEnter, keys::kDown, keys::kHome}, false, 21, 13, 0},
      {"count 0 skips to the next count", std::vector<uint16_t>{keys::kPgDn} + Enter("0") +
       std::vector<uint16_t>{kEnter}, false, 45, 13, 0},
      {"pgdn on the last count ends", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn}, true, 0, 0,
       0},
      {"enter on the last code ends", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, kEnter, kEnter}, true, 0,
       0, 0},
      {"down on the last code ends", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, kEnter, keys::kDown}, true,
       0, 0, 0},
      {"pgdn on a code of function 5 ends", {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, kEnter,
       keys::kPgDn}, true, 0, 0, 0},
      {"esc on a code ends", {kEnter, keys::kEsc}, true, 0, 0, 0},
      {"code above 255 stays open", std::vector<uint16_t>{kEnter} + Enter("256") + std::vector<uint16_t>{kEnter},
       false, 21, 15, 1},
      {"code below 0 stays open", std::vector<uint16_t>{kEnter} + Enter("-1") + std::vector<uint16_t>{keys::kEnd},
       false, 21, 15, 2},  // the "-" alone beeps too
      {"count above 255 stays open", Enter("300") + std::vector<uint16_t>{keys::kDown}, false, 21, 13, 1},
      {"refused code mended", std::vector<uint16_t>{kEnter} + Enter("256") + std::vector<uint16_t>{kEnter} +
       Enter("255") + std::vector<uint16_t>{kEnter}, false, 21, 16, 1},
  };
  for (const Case& c : cases) {
    int col = 0, row = 0;
    // Each wait overwrites the position, so after the run it is that of the last wait, when the
    // keys were used up.
    pc::headless::OnWait([&] {
      col = pc::headless::CursorCol();
      row = pc::headless::CursorRow();
    });
    const bool ended = Settings(c.keys);
    EXPECT_EQ(ended, c.ends) << c.what;
    // A case that ends has no open field, and its 0, 0 is not a position to compare.
    if (!c.ends) {
      EXPECT_EQ(col, c.col) << c.what;
      EXPECT_EQ(row, c.row) << c.what;
    }
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}

TEST_F(PrintCodesTest, CountsShapeTheGrid) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    int function;
    const char* shown;
    int col, row;
  };
  // A count above 9 is cut to 9, and codes not yet entered then show as 0, not as blanks. With
  // count 0 there is no code to visit, so Enter goes from function 2 straight to the count at
  // column 45.
  const std::vector<Case> cases = {
      {"count 12 becomes 9", Enter("12") + std::vector<uint16_t>{keys::kEnter}, 1, "9/27 64 0 0 0 0 0 0 0", 21, 15},
      {"count 0 blanks the codes", std::vector<uint16_t>{keys::kPgDn} + Enter("0") +
       std::vector<uint16_t>{keys::kEnter}, 2, "0/", 45, 13},
      {"count 1 drops code 2", Enter("1") + std::vector<uint16_t>{keys::kEnter}, 1, "1/27", 21, 15},
  };
  for (const Case& c : cases) {
    std::vector<std::string> values;
    int col = 0, row = 0;
    pc::headless::OnWait([&] {
      values = GridValues();
      col = pc::headless::CursorCol();
      row = pc::headless::CursorRow();
    });
    Settings(c.keys);
    // GridValues gives one entry per function; the check also stops the index below from running
    // into an empty list when no wait took place.
    ASSERT_EQ(values.size(), 5u) << c.what;
    EXPECT_EQ(values[static_cast<size_t>(c.function - 1)], c.shown) << c.what;
    EXPECT_EQ(col, c.col) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
}

TEST_F(PrintCodesTest, ChartOnF8AndBack) {
  std::vector<std::string> chart, back, before;
  int waits = 0, colBack = 0, rowBack = 0;
  uint8_t hintAttr = 0;
  std::string chartRow7;
  // Enter first moves to code 1, so that the return to row 15 shows the position was kept and not
  // set back to the count.
  pc::headless::QueueEachKey({keys::kEnter, keys::F(8), keys::kSpace});
  pc::headless::OnWait([&] {
    ++waits;
    // Wait 1 takes Enter, wait 2 the F8 on the entry screen, wait 3 the space on the chart; wait 4
    // is the entry screen again with no key left.
    std::vector<std::string>* into = waits == 2 ? &before : waits == 3 ? &chart : waits == 4 ? &back : nullptr;
    if (!into) return;
    AddRows(*into, ScreenCells());
    if (waits == 3) hintAttr = pc::headless::AttrAt(2, 7);
    // Set at waits 2 to 4, so the values compared after the run are those of the last one, back
    // from the chart.
    colBack = pc::headless::CursorCol();
    rowBack = pc::headless::CursorRow();
  });
  Run([] {
    SetColourScheme(5, 15, 11);
    PrinterCodeSettings();
  }, setup_);
  ASSERT_EQ(chart.size(), 25u);
  ASSERT_EQ(back.size(), 25u);
  EXPECT_EQ(back, before);
  EXPECT_EQ(colBack, 21);
  EXPECT_EQ(rowBack, 15);
  const std::string first = " The following is an ASCII code conversion chart. If your printer manual";
  const std::string hint = " Any Key to return to the entry screen. (F8 will bring you back to this table)";
  EXPECT_EQ(chart[0].substr(0, first.size()), first);
  EXPECT_EQ(chart[6].substr(0, hint.size()), hint);
  EXPECT_EQ(chart[5].substr(0, 12), " left of tha");
  EXPECT_EQ(hintAttr, 0x35);
  struct Entry {
    int code;
    std::string text;
  };
  const Entry entries[] = {
      {0, "  0   NUL\xB3"}, {7, "  7   BEL\xB3"},       {1, "  1 \x01 SOH\xB3"}, {27, " 27   ESC\xB3"},
      {32, " 32    SP\xB3"}, {65, " 65  A   \xB3"},      {126, "126  ~   "},       {127, "127  \x7F   "},
      {13, " 13    CR\xB3"}, {111, "111  o   \xB3"},
  };
  for (const Entry& e : entries) {
    // Eight columns of sixteen codes, ten cells wide, from row 9. Code 27 is in the second column
    // at 10 * 1 + 1 = 11, row 9 + 11 = 20. Codes from 112 on are in the last column, which has no
    // bar after it.
    const int col = 10 * (e.code / 16) + 1, row = 9 + e.code % 16;
    EXPECT_EQ(chart[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1), e.text.size()), e.text)
        << e.code;
  }
  // Row 8 above the table and row 25 below it stay blank.
  EXPECT_EQ(chart[7], std::string(80, ' '));
  EXPECT_EQ(chart[24], std::string(80, ' '));
}

// A file of one record or more gives its first record (an editor leaves a
// Ctrl-Z after it); a shorter one is damaged. Neither is written by loading.
TEST_F(PrintCodesTest, FirstRecordOfTheFileOrDamaged) {
  std::string mine = kDefaults;
  // Code 1 of the reset becomes 7, a value the defaults do not have, so 2/7 64 in the grid proves
  // that the file was read.
  mine[1] = 7;
  struct Case {
    const char* what;
    std::string bytes;
    int status;
    const char* reset;  // the grid's first function, when loaded
  };
  // 49 bytes is one short of a record. In the last case the second record holds the defaults, so
  // 2/27 64 would show if it were taken.
  const Case cases[] = {
      {"empty", "", 100, nullptr},
      {"short", mine.substr(0, 49), 100, nullptr},
      {"one record", mine, 0, "2/7 64"},
      {"a Ctrl-Z after it", mine + "\x1A", 0, "2/7 64"},
      {"two records", mine + kDefaults, 0, "2/7 64"},
  };
  for (const Case& c : cases) {
    WriteFile(Cfg(), c.bytes);
    std::vector<std::string> values;
    pc::headless::OnWait([&] { values = GridValues(); });
    int status = -1;
    EXPECT_EQ(Settings({keys::kEnd}, &status), c.status == 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    // A damaged file stops the program with its status, so there is no grid to compare.
    if (c.reset) {
      ASSERT_FALSE(values.empty()) << c.what;
      EXPECT_EQ(values[0], c.reset) << c.what;
    }
    EXPECT_EQ(ReadFile(Cfg()), c.bytes) << c.what;
  }
  // A change is saved as the one record.
  WriteFile(Cfg(), mine + "\x1A");
  EXPECT_TRUE(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}));
  std::string saved = mine;
  // The expected file is 50 bytes again: saving drops the Ctrl-Z along with the old count.
  saved[0] = 1;
  EXPECT_EQ(ReadFile(Cfg()), saved);
}

TEST_F(PrintCodesTest, ReadOnlyFileLoadsAndRefusesAChange) {
  std::string mine = kDefaults;
  mine[1] = 7;
  WriteFile(Cfg(), mine);
  // A rename over a file goes by the rights of its folder, so the refusal below has to come from
  // the old file's own mode.
  chmod(Cfg().c_str(), 0444);
  std::vector<std::string> values;
  pc::headless::OnWait([&] { values = GridValues(); });
  EXPECT_TRUE(Settings({keys::kEnd}));
  EXPECT_EQ(values[0], "2/7 64");
  int status = 0;
  EXPECT_FALSE(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}, &status));
  EXPECT_EQ(status, 5);
  EXPECT_EQ(ReadFile(Cfg()), mine);
  EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.$$$")));
}

// The new codes are written under a name that no file holds: a user's file
// there, or a link, stays as it was; with every name taken the save is
// refused and the old file stays whole.
TEST_F(PrintCodesTest, UsersFilesUnderTheNewFileNamesSurvive) {
  std::string mine = kDefaults;
  mine[1] = 7;
  std::string changed = mine;
  changed[0] = 1;
  struct Case {
    const char* what;
    std::function<void()> put;
    int status;
  };
  // The put functions hold this by reference and run inside the loop, so it must outlive the
  // table.
  const std::string dir = Home("KELVUE");
  const Case cases[] = {
      {"a file KELSHOW.$$$", [&] { WriteFile(dir + "/KELSHOW.$$$", "mine"); }, 0},
      {"KELSHOW.$$$ a link to a full device",
       [&] { std::filesystem::create_symlink("/dev/full", dir + "/KELSHOW.$$$"); }, 0},
      {"KELSHOW.$$$ and KELSHOW1.$$$", [&] {
         // The lower-case spelling has to count as taken too, as file names in DOS do not differ
         // by case.
         WriteFile(dir + "/kelshow.$$$", "mine");
         WriteFile(dir + "/KELSHOW1.$$$", "mine too");
       }, 0},
      {"every name taken", [&] {
         // Takes all the numbers the program may try, 0 to kNewFileNames - 1, so that no free name
         // is left.
         for (int n = 0; n < kNewFileNames; ++n) WriteFile(dir + "/" + NumberedName("KELSHOW.$$$", n), "mine");
       }, pc::kAccessDenied},
  };
  for (const Case& c : cases) {
    // Clears what the case before put there, or its names would still be taken in this one.
    std::filesystem::remove_all(dir);
    WriteFile(Cfg(), mine);
    c.put();
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      before[e.path().filename()] = e.is_symlink() ? "link" : ReadFile(e.path());
    int status = -1;
    EXPECT_EQ(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}, &status), c.status == 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    // The one difference allowed. Comparing the whole folder also finds a new file left behind
    // under any name.
    if (c.status == 0) before["KELSHOW.CFG"] = changed;
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      after[e.path().filename()] = e.is_symlink() ? "link" : ReadFile(e.path());
    EXPECT_EQ(after, before) << c.what;
  }
}

TEST_F(PrintCodesTest, FolderThatTakesNoNewFileLeavesTheOldFileWhole) {
  std::string mine = kDefaults;
  mine[1] = 7;
  WriteFile(Cfg(), mine);
  // Without write permission on the folder no new name can be made in it, though KELSHOW.CFG
  // itself may still be written.
  chmod(Home("KELVUE").c_str(), 0555);
  int status = 0;
  EXPECT_FALSE(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}, &status));
  // Restored before the checks, so that the folder can be emptied again whatever their result.
  chmod(Home("KELVUE").c_str(), 0755);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(ReadFile(Cfg()), mine);
}

// A break after the new file is made and before it takes the old one's
// place: the new file goes with the program.
TEST_F(PrintCodesTest, BreakWhileSavingLeavesNoNewFile) {
  std::string mine = kDefaults;
  mine[1] = 7;
  WriteFile(Cfg(), mine);
  setup_.operationMs = 100;  // every file operation shows the screen
  bool sent = false;
  pc::headless::OnPresent([&] {
    // The new file exists only during the save, so its presence picks the moment for the break;
    // the flag keeps it to one.
    if (!sent && std::filesystem::exists(Home("KELVUE/KELSHOW.$$$"))) {
      pc::headless::SendBreak();
      sent = true;
    }
  });
  int status = 0;
  EXPECT_FALSE(Settings(Enter("1") + std::vector<uint16_t>{keys::kEnd}, &status));
  EXPECT_TRUE(sent);
  EXPECT_EQ(status, pc::kUserBreak);
  EXPECT_EQ(ReadFile(Cfg()), mine);
  EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.$$$")));
}

TEST_F(PrintCodesTest, SendPrinterCode) {
  struct Case {
    const char* what;
    PrinterFunction function;
    std::vector<uint8_t> record;  // count, then codes
    std::string sent;
    long pauseMs;
    bool marginByCode;
  };
  // The margin counts as set by code when one of the codes within its count is not zero: 27, 108,
  // 0 does, three zeros or a count of 0 do not. A count above 9 is taken as 9, so 200 sends the
  // nine codes and nothing after them.
  const std::vector<Case> cases = {
      {"margin with a zero code", LeftMargin12, {3, 27, 108, 0}, std::string("\x1B\x6C\x00", 3), 0, true},
      {"margin all zero", LeftMargin12, {3, 0, 0, 0}, std::string(3, '\0'), 0, false},
      {"margin count 0", LeftMargin12, {0, 27, 108, 12}, "", 0, false},
      {"code beyond the count not sent", Elite12, {1, 27, 77}, "\x1B", 0, false},
      {"reset pauses", ResetPrinter, {2, 27, 64}, "\x1B@", 5000, false},
      {"reset of nothing does not pause", ResetPrinter, {0, 27, 64}, "", 0, false},
      {"damaged count sends nine", FormFeed, {200, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "\x01\x02\x03\x04\x05\x06\x07\x08\x09",
       0, false},
      {"damaged margin count", LeftMargin12, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::string(9, '\0'), 0, false},
  };
  for (const Case& c : cases) {
    // Output from the case before must not be taken for this one's.
    std::filesystem::remove(Home("LPT1.PRN"));
    std::string file = kDefaults;
    // Functions count from 1, so function 4 has its record from byte 30.
    for (size_t i = 0; i < c.record.size(); ++i) file[(c.function - 1) * 10 + i] = static_cast<char>(c.record[i]);
    // The next function's count stands right after the record.
    if (c.function < FormFeed) file[c.function * 10] = 9;
    WriteFile(Cfg(), file);
    // Starts as the opposite of the expected value, so a run that never gets to the query fails.
    bool margin = !c.marginByCode;
    long pause = -1;
    Run([&] {
      LoadPrinterCodes();
      // Taken after loading, so that the difference holds the time of the sending alone.
      const long start = pc::headless::Recorded().clockMs;
      SendPrinterCode(c.function);
      pause = pc::headless::Recorded().clockMs - start;
      margin = LeftMarginByCode();
      pc::Check(pc::PrinterClose());
    }, setup_);
    EXPECT_EQ(ReadFile(Home("LPT1.PRN")), c.sent) << c.what;
    EXPECT_EQ(pause, c.pauseMs) << c.what;
    // The other cases keep the default margin codes, for which the answer is true; the false in
    // their rows is not a prediction.
    if (c.function == LeftMargin12) {
      EXPECT_EQ(margin, c.marginByCode) << c.what;
    }
  }
}

TEST_F(PrintCodesTest, DefaultsWithoutAFile) {
  // Both start as the opposite of what is expected, so they pass only if the run sets them.
  bool found = true, margin = false;
  PrinterCodeTable codes{};
  Run([&] {
    LoadPrinterCodes();
    found = CodesFileFound;
    codes = PrinterCodes;
    // Asked before any code is sent: the answer comes from the loaded table, not from what the
    // printer got.
    margin = LeftMarginByCode();
    for (int f = ResetPrinter; f <= FormFeed; ++f) SendPrinterCode(static_cast<PrinterFunction>(f));
    pc::Check(pc::PrinterClose());
  }, setup_);
  EXPECT_FALSE(found);
  EXPECT_TRUE(margin);
  // Compares the table's memory byte for byte, so PrinterCodeTable has to keep the layout of the
  // file: 50 bytes without gaps.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.data()), 50), kDefaults);
  // The literal is split before the 0, as a hex escape takes all hex digits that follow and would
  // swallow it. The two form feeds at the end are the last margin code and the code of function 5.
  EXPECT_EQ(ReadFile(Home("LPT1.PRN")), "\x1B@\x1BM\x1B" "0\x1Bl\x0C\x0C");
  // Of the five functions only the reset moves the clock, by its 5000 ms.
  EXPECT_EQ(pc::headless::Recorded().clockMs, 5000);
}
