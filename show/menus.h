// The menu tree of the slide show.
#pragma once

#include "console/menu.h"

// Shade pattern (flag 1) and drop shadow (flag 2) behind a menu's box.
void BackDrop(const MenuItemList& items, int count, int flags);
// The top menu; returns when the user leaves it.
void TopMenu();
