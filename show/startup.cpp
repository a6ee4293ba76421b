/*
 * Runs the program from a clean state to the restored screen. The state is reset first, the
 * introduction comes before the screen is set up, and both character maps are built before the
 * menu opens.
 */
#include "show/startup.h"

#include "console/edition.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "show/intro.h"
#include "show/catalogue.h"
#include "show/charmaps.h"
#include "show/menus.h"
#include "show/menustate.h"
#include "show/slides.h"

void ResetProgramState() {
  ColourScheme = {};
  ScreenStackTop = nullptr;
  Video = {};
  ExtendedKey = false;
  LastKey = 0;
  Edition = 1;
  PrintCharMap.fill(0);
  MonoAttrMap.fill(0);
  ResetMenuState();
  SlideLines.fill(nullptr);
  LineCount = 0;
  SlideStart.fill(0);
  SlideCount = 0;
  SlideBlock = {};
}

void KelshowMain() {
  ResetProgramState();
  // The reset puts Edition at 1, so this has to follow it.
  Edition = 2;
  ShowIntroduction();
  InitScreen();
  if (ColourMode()) SetColourScheme(5, 15, 11);
  BuildPrintCharMap();
  BuildMonoAttrMap();
  TopMenu();
  RestoreScreen();
}
