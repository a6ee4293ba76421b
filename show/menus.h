// The menu tree of the slide show.
#pragma once

#include <cstdint>

#include "console/menu.h"

extern MenuItemList MenuItems;  // shared by every menu
extern int16_t MenuChoice;      // 99 keeps the menu above open, 0 ends a menu

void ResetMenuState();
// Shade pattern (flag 1) and drop shadow (flag 2) behind a menu's box.
void BackDrop(const MenuItemList& items, int count, int flags);
// The top menu; returns when the user leaves it.
void TopMenu();
