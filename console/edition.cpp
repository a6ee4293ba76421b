/*
 * Holds the current edition, initially 1, and the names it indexes.
 */
#include "console/edition.h"

uint8_t Edition = 1;
const std::array<const char*, 4> EditionNames = {"", "THIS PROGRAM", "VELNORA", "ORVENTA"};
