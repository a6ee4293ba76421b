/*
 * Runs the slide show's menus through one loop that is entered again for a submenu: draw the
 * screen, let the user pick, act on the pick, repeat until the choice is 0. The item list and the
 * choice are shared globals, so a submenu overwrites those of the menu above, and the list is
 * filled again on every pass. A submenu that ends leaves a non-zero choice, which keeps its parent
 * looping.
 */
#include "show/menus.h"

#include <string>

#include "console/edition.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/pc.h"
#include "show/catalogue.h"
#include "show/docbrowser.h"
#include "show/menustate.h"
#include "show/printcodes.h"
#include "show/printrun.h"
#include "show/slides.h"

namespace {

enum class Menu { kTop, kSlideShow, kEmployees, kExtras };

constexpr const char* kMakerNotice = "VELNORA (tm) is a trademark of Kelvane Software Ltd.  (c) 1990";

std::string Heading() {
  return std::string(EditionNames[Edition]) + " (tm) - SLIDE SHOW - " + DateTimeText();
}

void WriteAt(int x, int y, std::string_view text) {
  pc::GotoXY(x, y);
  pc::Write(text);
}

// Fills MenuItems for `menu`; returns how many items it has.
int FillItems(Menu menu) {
  auto title = [](int section) { return std::string(SectionCatalogue[section].Title); };
  switch (menu) {
    case Menu::kTop:
      MenuItems[0] = "DISPLAY SLIDE SHOW DOCUMENTATION ON SCREEN";
      MenuItems[1] = "PRINT SLIDE SHOW, FORMATTED FOR 3 RING BINDER";
      MenuItems[2] = "DISPLAY OR PRINT OTHER DOCUMENTATION FILES";
      MenuItems[3] = "or Esc to EXIT BACK TO DOS OR PRIOR MENU";
      return 4;
    case Menu::kSlideShow:
      MenuItems[0] = title(1);
      MenuItems[1] = title(2);
      MenuItems[2] = "ADDING AND UPDATING EMPLOYEES";
      MenuItems[3] = title(8);
      MenuItems[4] = title(9);
      MenuItems[5] = "MULTIPLE FILES, ENCRYPTION, LOTUS, dBASE, ETC.";
      return 6;
    case Menu::kEmployees:
      for (int i = 0; i < 5; ++i) MenuItems[i] = title(3 + i);
      return 5;
    case Menu::kExtras:
      for (int i = 0; i < 5; ++i) MenuItems[i] = title(10 + i);
      return 5;
  }
  return 0;
}

void RunMenu(Menu menu);

// The print entry: the printer's codes checked first, then the print run.
void PrintEntry() {
  if (ColourMode()) SetColourScheme(0, 11, 15);
  PrinterCodeSettings();
  PrintSlideShow();
}

void Act(Menu menu) {
  // Indexed by MenuChoice, which counts from 1. The zeros at 3 and 6 belong to the entries that
  // open submenus and are handled before the table is read; choice 4, for example, shows section
  // 8.
  static constexpr int kSlideShowSections[] = {0, 1, 2, 0, 8, 9, 0};
  switch (menu) {
    case Menu::kTop:
      if (MenuChoice == 1) RunMenu(Menu::kSlideShow);
      else if (MenuChoice == 2) PrintEntry();
      else if (MenuChoice == 3) DocumentationBrowser();
      else if (MenuChoice == 4) MenuChoice = 0;  // as Esc
      break;
    case Menu::kSlideShow:
      if (MenuChoice == 3) RunMenu(Menu::kEmployees);
      else if (MenuChoice == 6) RunMenu(Menu::kExtras);
      else if (MenuChoice >= 1 && MenuChoice <= 6) ShowSection(kSlideShowSections[MenuChoice]);
      break;
    case Menu::kEmployees:
      // Must agree with FillItems, which lists sections 3 to 7 here: choice 1 gives 2 + 1 = 3.
      if (MenuChoice >= 1 && MenuChoice <= 5) ShowSection(2 + MenuChoice);
      break;
    case Menu::kExtras:
      if (MenuChoice >= 1 && MenuChoice <= 5) ShowSection(9 + MenuChoice);
      break;
  }
}

void RunMenu(Menu menu) {
  do {
    NormalColours();
    pc::ClrScr();
    DrawBox(1, 1, 80, 25, Heading());
    int count;
    if (menu == Menu::kTop) {
      count = FillItems(menu);
      // The shade goes down first because it fills the rows that the notices are then written on;
      // the drop shadow comes last.
      BackDrop(MenuItems, count, 1);
      if (Edition == 2) WriteAt(11, 2, "RELEASED WITH SLIDES AND EXPLANATORY TEXT AS AT MARCH 1990");
      else if (Edition == 3) WriteAt(12, 2, "RELEASED WITH SLIDES AND EXPLANATORY TEXT AS AT APRIL 1990");
      WriteAt(7, 22, kMakerNotice);
      WriteAt(3, 23, AddressLine());
      count = FillItems(menu);
      BackDrop(MenuItems, count, 2);
    } else {
      count = FillItems(menu);
      BackDrop(MenuItems, count, 3);
    }
    MenuChoice = SelectMenu(MenuItems, count, 1);
    FullWindow();
    Act(menu);
  } while (MenuChoice != 0);
  // This menu ended on a choice of 0, which would end the parent's loop as well; 99 makes the
  // parent draw itself again.
  if (menu != Menu::kTop) MenuChoice = kMenuStaysOpen;
}

}  // namespace

void BackDrop(const MenuItemList& items, int count, int flags) {
  MenuBox box{};
  if (flags & 2) box = MenuBoxGeometry(items, count);
  int wx1, wy1, wx2, wy2;
  pc::GetWindow(&wx1, &wy1, &wx2, &wy2);
  const int right = wx2 - 1, bottom = wy2 - 1;
  // Bits 4 to 6 of the attribute are the background, and the mask drops the bit above them.
  // Attribute 0x1F gives 1, so the shading is drawn in black.
  const bool blackBackground = ((pc::TextAttr() >> 4) & 7) == 0;
  const int shadeColour = blackBackground ? 7 : 0;
  const char fill = blackBackground ? '\xB2' : '\xB0';
  const char shadow = blackBackground ? '\xB0' : '\xB2';
  if (flags & 1) {
    pc::TextColor(shadeColour);
    for (int row = 1; row <= bottom; ++row) WriteAt(2, row, std::string(right - 2, fill));
    PrimaryText();
  }
  // The side shadow is two columns wide, x2 and x2 + 1, and must end by column right - 1. A box
  // too large for the window gets no shadow.
  if ((flags & 2) && bottom >= box.y2 && right - 1 > box.x2) {
    pc::TextColor(shadeColour);
    for (int i = 0; i <= box.height; ++i) WriteAt(box.x2, box.y1 + i, std::string(2, shadow));
    for (int i = 1; i <= box.width; ++i) WriteAt(box.x1 + i, box.y2, std::string(1, shadow));
    PrimaryText();
  }
}

void TopMenu() { RunMenu(Menu::kTop); }
