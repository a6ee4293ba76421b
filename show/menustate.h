// What every menu of the slide show shares: the item list and the choice.
#pragma once

#include <cstdint>

#include "console/menu.h"

// The choice a menu below the top one leaves when it ends: the menu above it
// stays open.
inline constexpr int16_t kMenuStaysOpen = 99;

extern MenuItemList MenuItems;  // shared by every menu
extern int16_t MenuChoice;      // kMenuStaysOpen keeps the menu above open, 0 ends a menu

void ResetMenuState();
