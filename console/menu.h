// The boxed menu: a framed window and the choice among its items.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Ten item texts of up to 60 characters; only the first `count` are used.
using MenuItemList = std::array<std::string, 10>;

struct MenuBox {
  int count, longest, width, height;
  int x1, y1, x2, y2;
};
// Where SelectMenu puts its box for these items.
MenuBox MenuBoxGeometry(const MenuItemList& items, int count);

// Clears the area, frames it (column 80 is never used) with the title in
// the top edge, and leaves the window inside the frame in normal colours.
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view title);
// The centred menu; returns the chosen item, or 0 for Esc.
int16_t SelectMenu(MenuItemList items, int count, int initial);
