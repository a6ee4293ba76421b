#include "show/menus.h"

void ResetMenuState() {}

void TopMenu() {
  // The menus come with the slide show itself.
}
