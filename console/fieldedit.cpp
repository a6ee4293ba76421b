#include "console/fieldedit.h"

std::string EditField(std::string& Value, uint8_t, uint8_t, uint8_t, FieldKind) { return Value; }
int16_t ReadNumberField(int16_t Value, uint8_t, uint8_t, uint8_t) { return Value; }
bool ReadYesNoField(bool Value, uint8_t, uint8_t) { return Value; }
void ShowFieldHelp() {}
