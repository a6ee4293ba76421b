// The field editor: keys, kinds, number checking, exit keys, the help
// screen, and the number and yes/no wrappers.
#include <string>
#include <vector>

#include "console/fieldedit.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "program_test.h"
#include "pc/pc.h"

namespace keys = pc::keys;

namespace {

constexpr int kCol = 10, kRow = 5;

// As the cases below show, Ctrl-Y erases the field to its kind's empty value, Ctrl-T deletes from
// the cursor to the next word, and Ctrl-L brings back the initial value.
const uint16_t kCtrlY = keys::CtrlKey('Y'), kCtrlT = keys::CtrlKey('T'), kCtrlL = keys::CtrlKey('L');

}  // namespace

// Runs the editor on one field and gathers what came back and what was on the screen, so that a
// case can be judged whether or not the editor returned.
class FieldEditTest : public ProgramTest {
 protected:
  struct Outcome {
    // Stays false when the keys run out first: reading from an exhausted keyboard ends the
    // program, so the lines after EditField are not reached.
    bool returned = false;
    std::string result;       // what EditField returned
    std::string value;        // the caller's Value afterwards
    std::string shown;        // the field's cells at the last wait
    int cursor = 0;           // cursor position p at the last wait
    int16_t lastKey = 0;
    bool extended = false;
    int beeps = 0;
  };

  // Edits `initial` in a field at (kCol, kRow); the keys come one at a time.
  Outcome Edit(FieldKind kind, uint8_t len, const std::string& initial, const std::vector<uint16_t>& keys) {
    // Keys are handed out one per wait, so the hook sees the field as it stood before the next
    // key. Its last call leaves the state at the final key, or the state after all keys when the
    // editor still wants more.
    Outcome o;
    pc::headless::QueueEachKey(keys);
    pc::headless::OnWait([&] {
      // Row text is indexed from 0 and columns from 1, hence kCol - 1. The width follows the
      // longer of the field and its initial text.
      o.shown = pc::headless::Row(kRow).substr(kCol - 1, std::max<size_t>(len, initial.size()));
      // Positions count from 1 at the field's first cell: screen column 12 is position 3. A full
      // field of three cells can put the cursor at position 4.
      o.cursor = pc::headless::CursorCol() - kCol + 1;
    });
    Run([&] {
      SetColourScheme(1, 10, 11);
      // The editor works on a copy because it may rewrite the caller's value, and the case's own
      // text has to stay intact.
      std::string value = initial;
      o.result = EditField(value, len, kCol, kRow, kind);
      o.value = value;
      o.returned = true;
      o.lastKey = LastKey;
      o.extended = ExtendedKey;
    });
    o.beeps = Beeps();
    return o;
  }
};

// Feeds a key list to a fresh field and checks the text, the cursor and the number of beeps. Most
// lists end with Enter; where the editor refuses it, the case looks at the field still open on the
// screen.
TEST_F(FieldEditTest, KeySequences) {
  const uint16_t kEnter = keys::kEnter;
  struct Case {
    const char* what;
    FieldKind kind;
    uint8_t len;
    const char* initial;
    std::vector<uint16_t> keys;
    // False where the number is still unacceptable after the last key. The text is then read from
    // the screen, with underscores in the unused cells, as in "-____".
    bool returned;
    const char* text;   // returned text, or the field as last shown
    int cursor;         // p when the last key was read
    // Beeps count refused keys and also edits that leave an unfinished number. Emptying "7" beeps
    // once, typing a minus beeps again and Enter is refused with a third, giving 3; the digit that
    // follows makes "-3" and adds none.
    int beeps;
  };
  // After a refusal the cursor goes to the trouble spot: "1.2.3" puts it on the second dot,
  // position 4, and "1-" on the minus, position 2. A dot typed into an empty decimal becomes "0.0"
  // with the cursor on the last zero. Word moves skip the blanks between words, so in "ab  cd"
  // Ctrl-Right goes from 1 to 5, and within the last word it stops on the final character, 6.
  // Ctrl-L restores the cleaned value: "1,234" comes back as "1234".
  const std::vector<Case> cases = {
      // Moving and typing.
      {"overwrite moves on", Text, 6, "abc", Type("XY") + std::vector<uint16_t>{kEnter}, true, "XYc", 3, 0},
      {"left at first cell stays", Text, 6, "abc", {keys::kLeft, keys::kLeft, kEnter}, true, "abc", 1, 0},
      {"right stops one past the end", Text, 6, "ab",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, kEnter}, true, "ab", 3, 0},
      {"right stops on cell Len+1", Text, 3, "abc",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, kEnter}, true, "abc", 4, 0},
      {"full field beeps past the end", Text, 3, "abc",
       std::vector<uint16_t>{keys::kRight, keys::kRight, keys::kRight} + Type("d") + std::vector<uint16_t>{kEnter},
       true, "abc", 4, 1},
      {"overwrite on the last cell", Text, 3, "abc",
       std::vector<uint16_t>{keys::kRight, keys::kRight} + Type("x") + std::vector<uint16_t>{kEnter}, true, "abx", 4,
       0},
      {"insert drops the last character", Text, 3, "abc",
       std::vector<uint16_t>{keys::kIns} + Type("x") + std::vector<uint16_t>{kEnter}, true, "xab", 2, 0},
      {"insert twice toggles back", Text, 4, "abc",
       std::vector<uint16_t>{keys::kIns, keys::CtrlKey('V')} + Type("x") + std::vector<uint16_t>{kEnter}, true, "xbc",
       2, 0},
      {"insert appends up to Len", Text, 3, "ab",
       std::vector<uint16_t>{keys::kIns, keys::kRight, keys::kRight} + Type("cd") + std::vector<uint16_t>{kEnter},
       true, "abc", 4, 1},
      {"backspace on first cell", Text, 5, "abc", {keys::kBackspace, kEnter}, true, "abc", 1, 0},
      {"backspace deletes before", Text, 5, "abc", {keys::kRight, keys::kRight, keys::kBackspace, kEnter}, true, "ac",
       2, 0},
      {"ctrl-backspace is backspace", Text, 5, "abc", {keys::kRight, keys::kCtrlBackspace, kEnter}, true, "bc", 1, 0},
      {"del at the cursor", Text, 5, "abc", {keys::kRight, keys::kDel, kEnter}, true, "ac", 2, 0},
      {"del past the end", Text, 5, "ab", {keys::kRight, keys::kRight, keys::CtrlKey('G'), kEnter}, true, "ab", 3, 0},
      {"one cell upper-cases", Text, 1, "x", Type("a") + std::vector<uint16_t>{kEnter}, true, "A", 2, 0},
      {"wider field keeps case", Text, 2, "x", Type("a") + std::vector<uint16_t>{kEnter}, true, "a", 2, 0},
      // Erasing and restoring.
      {"ctrl-y one-cell text", Text, 1, "Q", {keys::kRight, kCtrlY, kEnter}, true, " ", 1, 0},
      {"ctrl-y wider text", Text, 5, "abc", {keys::kRight, kCtrlY, kEnter}, true, "", 1, 0},
      {"ctrl-y integer", Integer, 5, "123", {keys::kRight, kCtrlY, kEnter}, true, "0", 1, 0},
      {"ctrl-y decimal", Decimal, 5, "1.5", {keys::kRight, kCtrlY, kEnter}, true, "0.00", 1, 0},
      {"ctrl-y yes/no", YesNo, 5, "TRUE", {keys::kRight, kCtrlY, kEnter}, true, "NO", 1, 0},
      {"ctrl-y other kind", 0, 5, "abc", {kCtrlY, kEnter}, true, "", 1, 0},
      {"ctrl-l restores", Text, 8, "abc", Type("zz") + std::vector<uint16_t>{kCtrlL, kEnter}, true, "abc", 1, 0},
      // Words.
      {"ctrl-t on the first word", Text, 10, "abc def", {kCtrlT, kEnter}, true, "def", 1, 0},
      {"ctrl-t on the last word", Text, 10, "abc def",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, kCtrlT, kEnter}, true, "abc ", 5, 0},
      {"ctrl-t inside a word", Text, 10, "abc def", {keys::kRight, kCtrlT, kEnter}, true, "a def", 2, 0},
      {"ctrl-t past the end", Text, 10, "ab", {keys::kRight, keys::kRight, kCtrlT, kEnter}, true, "ab", 3, 0},
      {"ctrl-left from d to c", Text, 10, "ab  cd",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::kCtrlLeft, kEnter}, true,
       "ab  cd", 5, 0},
      {"ctrl-left from c to a", Text, 10, "ab  cd",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::kCtrlLeft, kEnter}, true, "ab  cd", 1, 0},
      {"ctrl-a is ctrl-left", Text, 10, "ab  cd",
       {keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::CtrlKey('A'), kEnter}, true,
       "ab  cd", 5, 0},
      {"ctrl-right from a to c", Text, 10, "ab  cd", {keys::kCtrlRight, kEnter}, true, "ab  cd", 5, 0},
      {"ctrl-right in the last word", Text, 10, "ab  cd",
       {keys::kCtrlRight, keys::CtrlKey('F'), keys::kCtrlRight, kEnter}, true, "ab  cd", 6, 0},
      {"ctrl-right past the end stays", Text, 10, "ab", {keys::kRight, keys::kRight, keys::kCtrlRight, kEnter}, true,
       "ab", 3, 0},
      // Rejected keys.
      {"unknown extended key", Text, 5, "ab", {keys::F(2), kEnter}, true, "ab", 1, 1},
      {"control code without meaning", Text, 5, "ab", {keys::CtrlKey('B'), kEnter}, true, "ab", 1, 1},
      {"code above 126", Text, 5, "ab", {keys::CharKey(0xE9), kEnter}, true, "ab", 1, 1},
      {"letter in an integer", Integer, 5, "12", Type("x") + std::vector<uint16_t>{kEnter}, true, "12", 1, 1},
      {"dot in an integer", Integer, 5, "12", Type(".") + std::vector<uint16_t>{kEnter}, true, "12", 1, 1},
      // Number checking.
      {"integer emptied", Integer, 5, "7", {keys::kRight, keys::kBackspace, kEnter}, false, "_____", 1, 2},
      {"integer refilled", Integer, 5, "7", std::vector<uint16_t>{keys::kRight, keys::kBackspace, kEnter} + Type("4") +
       std::vector<uint16_t>{kEnter}, true, "4", 2, 2},
      {"minus alone", Integer, 5, "7", std::vector<uint16_t>{keys::kRight, keys::kBackspace} + Type("-") +
       std::vector<uint16_t>{kEnter}, false, "-____", 2, 3},
      {"minus then digit", Integer, 5, "7", std::vector<uint16_t>{keys::kRight, keys::kBackspace} + Type("-") +
       std::vector<uint16_t>{kEnter} + Type("3") + std::vector<uint16_t>{kEnter}, true, "-3", 3, 3},
      {"minus inside", Integer, 5, "12", std::vector<uint16_t>{keys::kRight} + Type("-") +
       std::vector<uint16_t>{kEnter}, false, "1-___", 2, 2},
      {"exit keys refused too", Integer, 5, "7",
       {keys::kRight, keys::kBackspace, keys::kEsc, keys::kEnd, keys::kHome, keys::F(8), keys::kPgDn}, false, "_____",
       1, 6},
      {"dot into empty decimal", Decimal, 5, "0", std::vector<uint16_t>{keys::kRight, keys::kBackspace} + Type(".") +
       std::vector<uint16_t>{kEnter}, true, "0.0", 3, 1},
      {"trailing dot accepted", Decimal, 5, "1", Type("12.") + std::vector<uint16_t>{kEnter}, true, "12.", 4, 0},
      {"minus dot refused at 2", Decimal, 5, "0", Type("-.") + std::vector<uint16_t>{kEnter}, false, "-.___", 2, 3},
      {"two dots refused at 4", Decimal, 5, "1.2.3", {kEnter}, false, "1.2.3", 4, 1},
      {"leading dot is a number", Decimal, 5, ".5", {kEnter}, true, ".5", 1, 0},
      {"cleaned initial value", Integer, 6, "1,234", {kCtrlY, kCtrlL, kEnter}, true, "1234", 1, 0},
      {"no digits at all", Integer, 6, "abc", {kEnter}, true, "0", 1, 0},
      {"help key changes nothing", Integer, 6, "12", {keys::F(1), keys::kSpace, kEnter}, true, "12", 1, 0},
  };
  for (const Case& c : cases) {
    const Outcome o = Edit(c.kind, c.len, c.initial, c.keys);
    EXPECT_EQ(o.returned, c.returned) << c.what;
    if (c.returned) {
      EXPECT_EQ(o.result, c.text) << c.what;
    } else {
      // Nothing was returned here, so the field's cells at the last wait stand in for the result.
      EXPECT_EQ(o.shown, c.text) << c.what;
    }
    EXPECT_EQ(o.cursor, c.cursor) << c.what;
    EXPECT_EQ(o.beeps, c.beeps) << c.what;
  }
}

// Pairs each exit key with the code it leaves in LastKey. Several control keys are second names
// for a named key, such as Ctrl-M for Enter and Ctrl-E for Up, and must give the same code.
TEST_F(FieldEditTest, ExitKeys) {
  struct Case {
    uint16_t key;
    int16_t lastKey;
    // Home and F8 are the two keys here that report as extended; PgUp, PgDn and the arrows do not,
    // although they are not character keys.
    bool extended;
  };
  const Case cases[] = {
      {keys::kEnter, kFieldEnter, false},
      {keys::CtrlKey('M'), kFieldEnter, false},
      {keys::kTab, kFieldTab, false},
      {keys::CtrlKey('I'), kFieldTab, false},
      {keys::kUp, kFieldPriorLine, false},
      {keys::CtrlKey('E'), kFieldPriorLine, false},
      {keys::kDown, kFieldNextLine, false},
      {keys::CtrlKey('X'), kFieldNextLine, false},
      {keys::kPgUp, kFieldPriorScreen, false},
      {keys::CtrlKey('R'), kFieldPriorScreen, false},
      {keys::kPgDn, kFieldNextScreen, false},
      {keys::CtrlKey('C'), kFieldNextScreen, false},
      {keys::kEnd, kFieldLeave, false},
      {keys::kEsc, kFieldLeave, false},
      {keys::kHome, kFieldHome, true},
      {keys::F(8), kFieldF8, true},
  };
  for (const Case& c : cases) {
    // The field holds a valid number, so the first key leaves at once and without a beep. With an
    // empty integer the same exit keys would be refused.
    const Outcome o = Edit(Integer, 3, "5", {c.key});
    EXPECT_TRUE(o.returned) << c.key;
    EXPECT_EQ(o.result, "5") << c.key;
    EXPECT_EQ(o.lastKey, c.lastKey) << c.key;
    EXPECT_EQ(o.extended, c.extended) << c.key;
    EXPECT_EQ(o.beeps, 0) << c.key;
  }
}

// Follows the colours from the open field to the return, and checks that the cursor and the
// caller's value are left in a definite state.
TEST_F(FieldEditTest, DrawsInReverseAndReturnsInNormalColours) {
  uint8_t fieldAttr = 0, afterAttr = 0, normal = 0;
  int col = 0, row = 0;
  std::string value = "1,2";
  pc::headless::QueueEachKey({keys::kEnter});
  // This is the fourth cell, past the cleaned text "12", so it shows that the unused cells are
  // drawn in reverse as well.
  pc::headless::OnWait([&] { fieldAttr = pc::headless::AttrAt(kCol + 3, kRow); });
  Run([&] {
    SetColourScheme(1, 10, 11);
    normal = pc::TextAttr();
    EditField(value, 4, kCol, kRow, Integer);
    afterAttr = pc::TextAttr();
    col = pc::WhereX();
    row = pc::WhereY();
  });
  EXPECT_EQ(pc::headless::Row(kRow).substr(kCol - 1, 4), "12__");
  EXPECT_EQ(fieldAttr, 0x31);  // background 11 & 7, text 1
  EXPECT_EQ(afterAttr, normal);
  // On return the cursor is back on the field's first cell, not where editing stopped.
  EXPECT_EQ(col, kCol);
  EXPECT_EQ(row, kRow);
  // The comma is removed from the caller's own variable too, not just from the returned text.
  EXPECT_EQ(value, "12");
}

// Opens the help screen in the middle of an edit and compares the field, the first row, the cursor
// and the colours before and after it.
TEST_F(FieldEditTest, HelpCoversTheScreenAndGivesItBack) {
  std::vector<std::string> help;
  std::string fieldBefore, fieldAfter, row1Before, row1After;
  int colBefore = 0, colAfter = 0, rowAfter = 0, waits = 0;
  uint8_t attrBefore = 0, attrAfter = 0, textAttrAfter = 0, reverse = 0;
  pc::headless::QueueEachKey({keys::kRight, keys::F(1), keys::kSpace, keys::kEnter});
  pc::headless::OnWait([&] {
    ++waits;
    // The waits follow the four keys: Right at the first, F1 at the second with the edit screen
    // still up, the space that closes the help at the third, and Enter at the fourth with the
    // field shown again.
    if (waits == 2) {
      fieldBefore = pc::headless::Row(kRow);
      row1Before = pc::headless::Row(1);
      colBefore = pc::headless::CursorCol();
      attrBefore = pc::headless::AttrAt(kCol, kRow);
    } else if (waits == 3) {
      AddRows(help, ScreenRows());
    } else if (waits == 4) {
      fieldAfter = pc::headless::Row(kRow);
      row1After = pc::headless::Row(1);
      colAfter = pc::headless::CursorCol();
      rowAfter = pc::headless::CursorRow();
      attrAfter = pc::headless::AttrAt(kCol, kRow);
      textAttrAfter = pc::TextAttr();
    }
  });
  Run([&] {
    SetColourScheme(1, 10, 11);
    // This text on row 1 lies outside the field, so its return proves that the whole screen is put
    // back and not just the edited row.
    pc::Write("the screen below");
    std::string v = "abc";
    EditField(v, 5, kCol, kRow, Text);
    // Editing is over by now. Setting the reverse colours here yields the attribute that the one
    // seen after the help is compared with.
    ReverseColours();
    reverse = pc::TextAttr();
  });
  ASSERT_EQ(help.size(), 25u);
  EXPECT_EQ(help[0], "  While Entering Fields, Use of the following will make the job EASIER");
  EXPECT_EQ(help[1], "");
  EXPECT_EQ(help[6], "       F8              On Curr. Pay Screens - Calc Pay/Govt. Ded./Sum Scn.");
  EXPECT_EQ(help[14], "  Y                    Erase Field, Set to NO or 0.00, USE INSTEAD OF SPACE");
  EXPECT_EQ(help[23], "       End or Esc      Release Employee Rec. then Return to Main Menu");
  EXPECT_EQ(help[24], "");
  EXPECT_EQ(fieldAfter, fieldBefore);
  EXPECT_EQ(row1After, row1Before);
  EXPECT_EQ(colAfter, colBefore);
  // One Right was pressed before the help, so the cursor must come back to the second cell.
  EXPECT_EQ(colAfter, kCol + 1);
  EXPECT_EQ(rowAfter, kRow);
  EXPECT_EQ(attrAfter, attrBefore);
  EXPECT_EQ(textAttrAfter, reverse);  // the editor goes on drawing in its colours
  EXPECT_EQ(Beeps(), 0);
}

// Checks the number wrapper over the 16-bit range, from -32768 to 32767. An accepted number is
// redrawn right-aligned; one outside the range reopens the field with the typed text still in it.
TEST_F(FieldEditTest, ReadNumberField) {
  struct Case {
    const char* what;
    int16_t initial;
    uint8_t len;
    std::vector<uint16_t> keys;
    bool returned;
    int16_t result;
    const char* shown;  // the field after return, or as last shown
    // A leading minus beeps once, since it is no number yet, and a range refusal beeps once more:
    // "-5" gives 1, "32768" gives 1 and "-32769" gives 2.
    int beeps;
  };
  // The twenty nines exceed even a 64-bit integer and must be refused, not wrapped into range. In
  // the mended case 40000 is refused, Ctrl-Y sets the field to 0, and the 4 typed over it is
  // accepted and shown in the last of six cells.
  const std::vector<Case> cases = {
      {"right-aligned", 7, 3, {keys::kEnter}, true, 7, "  7", 0},
      {"typed over", 7, 3, Type("12") + std::vector<uint16_t>{keys::kEnter}, true, 12, " 12", 0},
      {"negative", 0, 3, Type("-5") + std::vector<uint16_t>{keys::kEnter}, true, -5, " -5", 1},
      {"lowest", 0, 6, Type("-32768") + std::vector<uint16_t>{keys::kEnter}, true, -32768, "-32768", 1},
      {"highest", 0, 6, Type("32767") + std::vector<uint16_t>{keys::kEnter}, true, 32767, " 32767", 0},
      {"too high reopens", 0, 6, Type("32768") + std::vector<uint16_t>{keys::kEnter}, false, 0, "32768_", 1},
      {"too low reopens", 0, 6, Type("-32769") + std::vector<uint16_t>{keys::kEnter}, false, 0, "-32769", 2},
      {"far too high", 0, 20, Type("99999999999999999999") + std::vector<uint16_t>{keys::kEnter}, false, 0,
       "99999999999999999999", 1},
      {"mended after refusal", 0, 6,
       Type("40000") + std::vector<uint16_t>{keys::kEnter, keys::CtrlKey('Y')} + Type("4") +
           std::vector<uint16_t>{keys::kEnter},
       true, 4, "     4", 1},
  };
  for (const Case& c : cases) {
    bool returned = false;
    int16_t result = 0;
    std::string shown;
    pc::headless::QueueEachKey(c.keys);
    pc::headless::OnWait([&] { shown = pc::headless::Row(kRow).substr(kCol - 1, c.len); });
    uint8_t normal = 0;
    Run([&] {
      SetColourScheme(1, 10, 11);
      normal = pc::TextAttr();
      result = ReadNumberField(c.initial, c.len, kCol, kRow);
      returned = true;
    });
    // The wrapper redraws the field after the last wait, so the cells are read again here, now in
    // the normal colours.
    if (returned) {
      shown = pc::headless::Row(kRow).substr(kCol - 1, c.len);
      EXPECT_EQ(pc::headless::AttrAt(kCol, kRow), normal) << c.what;
    }
    EXPECT_EQ(returned, c.returned) << c.what;
    if (c.returned) {
      EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}

// Checks the yes/no wrapper, which takes several words for yes and no but always leaves TRUE or
// FALSE in the field, padded to five cells.
TEST_F(FieldEditTest, ReadYesNoField) {
  struct Case {
    const char* what;
    bool initial;
    std::vector<uint16_t> keys;
    bool returned;
    bool result;
    const char* shown;
    int beeps;
  };
  const uint16_t kEnter = keys::kEnter;
  // Ctrl-Y sets the field to "NO", and typing then overwrites it: "oui" and "yes" cover both
  // letters. A single n would leave "nO", so that case deletes both cells first. Blanks around a y
  // are ignored. "maybe" is refused with one beep and shown again in capitals; Ctrl-Y followed by
  // Enter then gives false.
  const std::vector<Case> cases = {
      {"kept true", true, {kEnter}, true, true, "TRUE ", 0},
      {"kept false", false, {kEnter}, true, false, "FALSE", 0},
      {"oui", false, std::vector<uint16_t>{kCtrlY} + Type("oui") + std::vector<uint16_t>{kEnter}, true, true, "TRUE ",
       0},
      {"non", true, std::vector<uint16_t>{kCtrlY} + Type("non") + std::vector<uint16_t>{kEnter}, true, false, "FALSE",
       0},
      {"blanks around y", false, std::vector<uint16_t>{kCtrlY} + Type(" y ") + std::vector<uint16_t>{kEnter}, true,
       true, "TRUE ", 0},
      {"n", true, std::vector<uint16_t>{kCtrlY, keys::kDel, keys::kDel} + Type("n") + std::vector<uint16_t>{kEnter}, true, false, "FALSE", 0},
      {"yes", false, std::vector<uint16_t>{kCtrlY} + Type("yes") + std::vector<uint16_t>{kEnter}, true, true, "TRUE ",
       0},
      {"maybe reopens in capitals", true, std::vector<uint16_t>{kCtrlY} + Type("maybe") +
       std::vector<uint16_t>{kEnter}, false, false, "MAYBE", 1},
      {"then no", true, std::vector<uint16_t>{kCtrlY} + Type("maybe") + std::vector<uint16_t>{kEnter, kCtrlY, kEnter},
       true, false, "FALSE", 1},
  };
  for (const Case& c : cases) {
    // The result starts as the opposite of what is expected, so a value that was not assigned
    // cannot pass the comparison.
    bool returned = false, result = !c.result;
    std::string shown;
    uint8_t attr = 0, normal = 0;
    pc::headless::QueueEachKey(c.keys);
    pc::headless::OnWait([&] { shown = pc::headless::Row(kRow).substr(kCol - 1, 5); });
    Run([&] {
      SetColourScheme(1, 10, 11);
      normal = pc::TextAttr();
      result = ReadYesNoField(c.initial, kCol, kRow);
      returned = true;
    });
    if (returned) {
      // The final TRUE or FALSE is drawn after the last key was read, so the hook's copy is out of
      // date once the wrapper has returned.
      shown = pc::headless::Row(kRow).substr(kCol - 1, 5);
      attr = pc::headless::AttrAt(kCol, kRow);
      EXPECT_EQ(attr, normal) << c.what;
      EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_EQ(returned, c.returned) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}
