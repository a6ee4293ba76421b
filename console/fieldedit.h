// The field editor: one value typed or changed in a one-line field, with
// WordStar keys, the PC cursor keys mapped onto them, and exit keys that the
// caller reads back from LastKey and ExtendedKey.
#pragma once

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "pc/keys.h"

// The kinds of field; any other code is edited as plain free text.
using FieldKind = uint8_t;
constexpr FieldKind Text = 2;
constexpr FieldKind Integer = 8;
constexpr FieldKind Decimal = 32;
constexpr FieldKind YesNo = 128;

// The exit keys, as the editor leaves them in LastKey. With ExtendedKey
// clear, the WordStar control code (the PC key beside it comes back as it):
constexpr int16_t kFieldEnter = pc::ascii::CtrlChar('M');        // Enter, Ctrl-M
constexpr int16_t kFieldTab = pc::ascii::CtrlChar('I');          // Tab, Ctrl-I
constexpr int16_t kFieldPriorLine = pc::ascii::CtrlChar('E');    // Up arrow, Ctrl-E
constexpr int16_t kFieldNextLine = pc::ascii::CtrlChar('X');     // Down arrow, Ctrl-X
constexpr int16_t kFieldPriorScreen = pc::ascii::CtrlChar('R');  // PgUp, Ctrl-R
constexpr int16_t kFieldNextScreen = pc::ascii::CtrlChar('C');   // PgDn, Ctrl-C
constexpr int16_t kFieldLeave = pc::keys::CharOf(pc::keys::kEsc);  // End, Esc
// With ExtendedKey set, the scan code:
constexpr int16_t kFieldHome = pc::keys::ScanOf(pc::keys::kHome);
constexpr int16_t kFieldF8 = pc::keys::ScanOf(pc::keys::F(8));

// The working text of a field holds at most this many characters.
constexpr size_t kFieldTextMax = 80;

// Edits `Value` in the field of `Len` cells starting at (Col, Row) of the
// current window and returns the edited text once an exit key is accepted.
// For Integer and Decimal fields `Value` is first cleaned in place. On return
// LastKey/ExtendedKey hold the exit key, NormalColours are in force and the
// cursor stands on the field's first cell.
std::string EditField(std::string& Value, uint8_t Len, uint8_t Col, uint8_t Row, FieldKind Kind);
// A 16-bit whole number edited in `Len` cells; shown right-aligned on return.
int16_t ReadNumberField(int16_t Value, uint8_t Len, uint8_t Col, uint8_t Row);
// TRUE or FALSE edited in five cells; shown as "TRUE" or "FALSE" on return.
bool ReadYesNoField(bool Value, uint8_t Col, uint8_t Row);
// The editor's key help over the whole screen; any key gives the screen back.
void ShowFieldHelp();
