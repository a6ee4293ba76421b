// The field editor: one value typed or changed in a one-line field, with
// WordStar keys, the PC cursor keys mapped onto them, and exit keys that the
// caller reads back from LastKey and ExtendedKey.
#pragma once

#include <cstdint>
#include <string>

#include "console/keyboard.h"

// The kinds of field; any other code is edited as plain free text.
using FieldKind = uint8_t;
constexpr FieldKind Text = 2;
constexpr FieldKind Integer = 8;
constexpr FieldKind Decimal = 32;
constexpr FieldKind YesNo = 128;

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
