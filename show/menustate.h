// What every menu of the slide show shares: the item list and the choice.
#pragma once

#include <cstdint>

#include "console/menu.h"

extern MenuItemList MenuItems;  // shared by every menu
extern int16_t MenuChoice;      // 99 keeps the menu above open, 0 ends a menu

void ResetMenuState();
