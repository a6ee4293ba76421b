/*
 * Defines the item list and choice that the menus share, and a reset that empties them.
 */
#include "show/menustate.h"

MenuItemList MenuItems;
int16_t MenuChoice = 0;

void ResetMenuState() {
  MenuItems = {};
  MenuChoice = 0;
}
