/*
 * Edits one value in a single line of the screen, key by key, and turns the text into a number or
 * a truth value where asked. EditField keeps the edit in a FieldEdit and loops: HandleKey
 * translates each key and passes it to EditingKey or EnterCharacter, CheckNumber then tests
 * numeric text, and the loop buzzes if Rejected was set along the way. Ended closes the loop, and
 * LastKey and ExtendedKey tell the caller which key did it. ReadNumberField and ReadYesNoField
 * call EditField again until the text can be read as their type.
 */
#include "console/fieldedit.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/screen.h"
#include "console/text.h"
#include "pc/keys.h"

namespace {

namespace keys = pc::keys;
using keys::ScanOf;
using pc::ascii::CtrlChar;

// Control codes of the WordStar keys the editor knows besides its exit keys.
enum : int16_t {
  kCtrlA = CtrlChar('A'),  // skip word left
  kCtrlD = CtrlChar('D'),  // cursor right
  kCtrlF = CtrlChar('F'),  // skip word right
  kCtrlG = CtrlChar('G'),  // erase character
  kCtrlH = CtrlChar('H'),  // destructive back space
  kCtrlL = CtrlChar('L'),  // restore field
  kCtrlS = CtrlChar('S'),  // cursor left
  kCtrlT = CtrlChar('T'),  // erase word right
  kCtrlV = CtrlChar('V'),  // toggle insert
  kCtrlY = CtrlChar('Y'),  // erase field
};
constexpr int16_t kCtrlBackspace = keys::CharOf(keys::kCtrlBackspace);

// Scan is compared with LastKey while ExtendedKey is set; Control may be an editing code or one of
// the exit codes.
struct KeyMapping {
  int16_t Scan;
  int16_t Control;
};
// Extended keys that stand for a WordStar control key.
constexpr std::array<KeyMapping, 11> kExtendedKeyMap = {{
    {ScanOf(keys::kLeft), kCtrlS},
    {ScanOf(keys::kRight), kCtrlD},
    {ScanOf(keys::kDel), kCtrlG},
    {ScanOf(keys::kCtrlLeft), kCtrlA},
    {ScanOf(keys::kCtrlRight), kCtrlF},
    {ScanOf(keys::kUp), kFieldPriorLine},
    {ScanOf(keys::kDown), kFieldNextLine},
    {ScanOf(keys::kPgUp), kFieldPriorScreen},
    {ScanOf(keys::kPgDn), kFieldNextScreen},
    {ScanOf(keys::kIns), kCtrlV},
    {ScanOf(keys::kEnd), kFieldLeave},
}};

// F8 and Home also end an edit but are not listed, because HandleKey tests them as scan codes
// while ExtendedKey is still set.
constexpr std::array<int16_t, 7> kExitCodes = {kFieldNextLine,    kFieldPriorLine,  kFieldEnter, kFieldTab,
                                              kFieldPriorScreen, kFieldNextScreen, kFieldLeave};

// DrawField adds this to a copy of the text, so the fill does not get into the returned value.
constexpr char kFieldFill = '_';
constexpr size_t kYesNoWidth = 5;

constexpr std::array<const char*, 24> kFieldHelpLines = {
    "  While Entering Fields, Use of the following will make the job EASIER",
    "",
    "  Ctrl      OR          for Function",
    "  ----      --          ------------",
    "       F1              Editor Help (this screen - any key to Return)",
    "       F8              On Initial YTD Transfer Screens - Sum Screen",
    "       F8              On Curr. Pay Screens - Calc Pay/Govt. Ded./Sum Scn.",
    "  S    Left Arrow      Cursor Left",
    "  D    Right Arrow     Cursor Right",
    "  G    Del             Erase Character",
    "  H    Back Space      Destructive Back Space",
    "  A    Ctrl Left Arrw. Skip Word Left",
    "  F    Ctrl Right Arr. Skip Word Right",
    "  T                    Erase Word Right",
    "  Y                    Erase Field, Set to NO or 0.00, USE INSTEAD OF SPACE",
    "  V    Ins             Toggle Insert Mode",
    "  L                    Restore Field",
    "  M    Enter or Tab    Go Next Field",
    "  E    Up Arrow        Go Prior Line",
    "  X    Down Arrow      Go Next Line",
    "  R    Pg Up           Go Prior Screen",
    "  C    Pg Dn           Go Next Screen",
    "       Home            Keep Employee Rec. Return to Screen Select Menu",
    "       End or Esc      Release Employee Rec. then Return to Main Menu",
};

bool IsNumeric(FieldKind kind) { return kind == Integer || kind == Decimal; }

// Judges a character without its place: the "-" of "1-2" passes here and is caught by CheckNumber.
bool InKindSet(FieldKind kind, char ch) {
  if ((ch >= '0' && ch <= '9') || ch == '-') return true;
  return kind == Decimal && ch == '.';
}

std::string EraseValue(FieldKind kind, uint8_t len) {
  switch (kind) {
    case Text: return len == 1 ? " " : "";
    case Integer: return "0";
    case Decimal: return "0.00";
    case YesNo: return "NO";
    default: return "";
  }
}

// The 1-based position of the first character that does not fit a decimal
// number (an optional "-", then digits with an optional fraction, or "."
// and digits); 0 when the whole text fits.
size_t NumberFault(std::string_view t) {
  // "12.5" is read to its end and gives 0; "1-2" stops at index 1 and gives 2.
  size_t i = 0;
  const auto digit = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
  if (i < t.size() && t[i] == '-') ++i;
  if (digit(i)) {
    while (digit(i)) ++i;
    if (i < t.size() && t[i] == '.') {
      ++i;
      while (digit(i)) ++i;
    }
  } else if (i < t.size() && t[i] == '.') {
    ++i;
    while (digit(i)) ++i;
  } else {
    // Neither a digit nor a point follows: an empty text gives 1 and a lone "-" gives 2, one past
    // its end.
    return i + 1;
  }
  return i < t.size() ? i + 1 : 0;
}

// A whole number with an optional sign, in -32768..32767.
bool ReadWholeNumber(std::string_view t, int16_t* value) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  long n = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    n = n * 10 + (t[i] - '0');
    // 32768 must pass here so that "-32768" can be read; without a minus it fails the test after
    // the loop. Stopping this early also keeps n from overflowing on long input.
    if (n > 32768) return false;
  }
  if (negative) n = -n;
  if (n > 32767) return false;
  *value = static_cast<int16_t>(n);
  return true;
}

std::string RightAligned(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

// One edit in progress. Positions are 1-based; past the end of the text a
// position holds a space.
struct FieldEdit {
  std::string Work;
  // Runs up to one past the end of the text, where a typed character is appended.
  size_t P = 1;
  // Off at the start of each edit, so typing replaces the character under the cursor.
  bool Insert = false;
  bool Ended = false;
  bool Rejected = false;
  uint8_t Len, Col, Row;
  FieldKind Kind;
};

// Position 0 counts as a space too, and the range is tested before the text is indexed.
bool SpaceAt(const FieldEdit& e, size_t i) { return i < 1 || i > e.Work.size() || e.Work[i - 1] == ' '; }

// Writing moves the cursor, so EditField calls PlaceCursor after each handled key.
void DrawField(const FieldEdit& e) {
  pc::GotoXY(e.Col, e.Row);
  std::string shown = e.Work;
  if (e.Len > e.Work.size()) shown.append(e.Len - e.Work.size(), kFieldFill);
  pc::Write(shown);
}

void PlaceCursor(const FieldEdit& e) { pc::GotoXY(static_cast<int>(e.Col + e.P - 1), e.Row); }

// Goes to the start of the current word, or of the word before when already at a start. In "AB
// CD", position 5 leads to 4, and 4 leads to 1.
void SkipWordLeft(FieldEdit& e) {
  size_t i = e.P;
  if (i > 1 && SpaceAt(e, i - 1)) --i;
  while (SpaceAt(e, i) && i > 1) --i;
  if (i > 1) {
    --i;
    while (!SpaceAt(e, i) && i > 1) --i;
  }
  e.P = i == 1 ? 1 : i + 1;
}

// Goes to the start of the next word: in "AB CD", position 1 leads to 4. With no further word it
// stops on the last character.
void SkipWordRight(FieldEdit& e) {
  const size_t length = e.Work.size();
  size_t i = e.P;
  if (!SpaceAt(e, i))
    while (i < length && !SpaceAt(e, i)) ++i;
  if (i < length) {
    ++i;
    while (SpaceAt(e, i) && i < length) ++i;
  }
  e.P = i;
}

// Erases from the cursor to the end of the word; from a space, it erases the spaces and the word
// after them. In "AB CD", position 3 leaves "AB".
void EraseWordRight(FieldEdit& e) {
  const size_t length = e.Work.size();
  const size_t j = e.P;
  size_t i = e.P;
  if (SpaceAt(e, i))
    while (i < length && SpaceAt(e, i)) ++i;
  if (i < length) {
    ++i;
    while (!SpaceAt(e, i) && i < length) ++i;
  }
  // The last word ends with the text, so the end moves one further to take in its last character.
  if (i == length && !SpaceAt(e, i)) i = length + 1;
  // At the start of the field the space after the word goes as well: "AB CD" becomes "CD", not "
  // CD".
  if (j == 1) ++i;
  // The added step can lead beyond length + 1, hence the min; with the cursor past the text
  // nothing is erased.
  if (i > j && j <= length) e.Work.erase(j - 1, std::min(i, length + 1) - j);
  DrawField(e);
}

void EditingKey(FieldEdit& e, int16_t code, const std::string& restored) {
  switch (code) {
    case kCtrlS:
      if (e.P > 1) --e.P;
      break;
    case kCtrlD:
      // The cursor may stand one past the last character but no further, so the text never gets a
      // gap.
      if (e.P <= e.Len && e.P <= e.Work.size()) ++e.P;
      break;
    case kCtrlG:
      if (e.P <= e.Work.size()) e.Work.erase(e.P - 1, 1);
      DrawField(e);
      break;
    case kCtrlH:
      if (e.P > 1) {
        e.Work.erase(e.P - 2, 1);
        --e.P;
        DrawField(e);
      }
      break;
    case kCtrlA: SkipWordLeft(e); break;
    case kCtrlF: SkipWordRight(e); break;
    case kCtrlT: EraseWordRight(e); break;
    case kCtrlY:
      e.Work = EraseValue(e.Kind, e.Len);
      DrawField(e);
      e.P = 1;
      break;
    case kCtrlV: e.Insert = !e.Insert; break;
    case kCtrlL:
      // This is the text as EditField first drew it, after cleaning and cutting.
      e.Work = restored;
      DrawField(e);
      e.P = 1;
      break;
    default: e.Rejected = true; break;
  }
}

void EnterCharacter(FieldEdit& e, char ch) {
  // One-cell text fields take letters as capitals.
  if (e.Kind == Text && e.Len == 1 && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (e.P > e.Work.size()) {
    if (e.P > e.Len) {
      e.Rejected = true;
      return;
    }
    e.Work.push_back(ch);
    ++e.P;
  } else if (e.Insert) {
    if (e.P > e.Len) {
      e.Rejected = true;
      return;
    }
    e.Work.insert(e.P - 1, 1, ch);
    ++e.P;
    // Inserting into a full field pushes its last character out: with Len 3, X typed at the start
    // of "ABC" gives "XAB".
    if (e.Work.size() > e.Len) e.Work.resize(e.Len);
  } else {
    e.Work[e.P - 1] = ch;
    if (e.P <= e.Len) ++e.P;
  }
  DrawField(e);
}

void CheckNumber(FieldEdit& e) {
  std::string_view read = e.Work;
  if (e.Kind == Decimal) {
    // After a typed point the cursor moves from 2 to 3, onto the last zero, so a following 5
    // overwrites it and gives "0.5".
    if (e.Work == ".") {
      e.Work = "0.0";
      ++e.P;
      DrawField(e);
      return;
    }
    // A single point at the end is left out of the test, so "12." is read as "12", while "-." is
    // read as "-" and faults.
    if (e.Work.size() > 1 && e.Work.back() == '.' && e.Work.find('.') == e.Work.size() - 1)
      read.remove_suffix(1);
  }
  // The cursor goes to the fault, and clearing Ended refuses an exit key until the number is well
  // formed.
  if (const size_t fault = NumberFault(read)) {
    e.P = fault;
    e.Rejected = true;
    e.Ended = false;
  }
}

void HandleKey(FieldEdit& e, const std::string& restored) {
  int16_t code = LastKey;
  if (!ExtendedKey && code == kCtrlBackspace) code = kCtrlH;
  if (ExtendedKey) {
    for (const KeyMapping& m : kExtendedKeyMap)
      if (m.Scan == code) {
        code = m.Control;
        // From here the PC key looks the same as its control key, to the tests below and to the
        // caller.
        ExtendedKey = false;
        break;
      }
  }
  LastKey = code;
  if (ExtendedKey) {
    if (code == kFieldF8 || code == kFieldHome) e.Ended = true;
    else e.Rejected = true;
    return;
  }
  if (code == 0 || code > pc::ascii::kLastPrintable) {
    e.Rejected = true;
    return;
  }
  // Exit codes are tested first, since they are control codes too and EditingKey would reject
  // them.
  for (const int16_t exit : kExitCodes)
    if (code == exit) {
      e.Ended = true;
      return;
    }
  if (code < pc::ascii::kFirstPrintable) {
    EditingKey(e, code, restored);
    return;
  }
  const char ch = static_cast<char>(code);
  if (IsNumeric(e.Kind) && !InKindSet(e.Kind, ch)) {
    e.Rejected = true;
    return;
  }
  EnterCharacter(e, ch);
}

}  // namespace

std::string EditField(std::string& Value, uint8_t Len, uint8_t Col, uint8_t Row, FieldKind Kind) {
  ReverseColours();
  if (IsNumeric(Kind)) {
    std::string kept;
    for (const char ch : Value)
      if (InKindSet(Kind, ch)) kept.push_back(ch);
    // A value with no usable characters becomes "0", as an empty text would fail CheckNumber.
    Value = kept.empty() ? "0" : kept;
  }
  FieldEdit e;
  e.Work = Cut(Value, kFieldTextMax);
  e.Len = Len;
  e.Col = Col;
  e.Row = Row;
  e.Kind = Kind;
  const std::string restored = e.Work;
  DrawField(e);
  pc::GotoXY(Col, Row);

  while (!e.Ended) {
    LastKey = ReadKeyCode(ExtendedKey);
    if (ExtendedKey && LastKey == ScanOf(keys::F(1))) {
      ShowFieldHelp();
      continue;
    }
    e.Rejected = false;
    HandleKey(e, restored);
    // Runs after exit keys too, which is how it can keep the loop going.
    if (IsNumeric(Kind)) CheckNumber(e);
    PlaceCursor(e);
    if (e.Rejected) Buzz();
  }
  NormalColours();
  pc::GotoXY(Col, Row);
  return e.Work;
}

// EditField checks only the form, so a value such as 40000 is refused here and offered again for
// correction.
int16_t ReadNumberField(int16_t Value, uint8_t Len, uint8_t Col, uint8_t Row) {
  std::string s = std::to_string(Value);
  int16_t number = 0;
  for (;;) {
    s = EditField(s, Len, Col, Row, Integer);
    if (ReadWholeNumber(s, &number)) break;
    Buzz();
  }
  pc::Write(RightAligned(std::to_string(number), Len));
  return number;
}

bool ReadYesNoField(bool Value, uint8_t Col, uint8_t Row) {
  std::string s = Value ? "TRUE" : "FALSE";
  bool result = false;
  for (;;) {
    const std::string t = EditField(s, kYesNoWidth, Col, Row, YesNo);
    s.clear();
    // Only letters count, in capitals: "y e s" is read as "YES". The reduced word is also what the
    // next round starts with.
    for (char ch : t) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      if (ch >= 'A' && ch <= 'Z') s.push_back(ch);
    }
    if (s == "YES" || s == "OUI" || s == "Y" || s == "TRUE") {
      result = true;
      break;
    }
    if (s == "FALSE" || s == "NO" || s == "N" || s == "NON") {
      result = false;
      break;
    }
    Buzz();
  }
  // "TRUE" fills four of the five cells, so the old contents are blanked first.
  pc::Write(std::string(kYesNoWidth, ' '));
  pc::GotoXY(Col, Row);
  pc::Write(result ? "TRUE" : "FALSE");
  return result;
}

void ShowFieldHelp() {
  ScreenStack("PUSH");
  FullWindow();
  pc::ClrScr();
  for (const char* line : kFieldHelpLines) pc::WriteLn(line);
  // WaitKey drops keys typed ahead, so they cannot close the help unseen.
  WaitKey();
  ScreenStack("POP");
  pc::TextBackground(ColourScheme.CurrentBackground);
  pc::TextColor(ColourScheme.CurrentForeground);
}
