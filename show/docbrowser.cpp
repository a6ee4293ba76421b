/*
 * Lets the user pick one of eight text files and read or print it. After a page of explanation,
 * DocumentationBrowser loops through two menus, first the file and then display or print, and
 * hands the pick to LocateDocument, which looks for the file and passes its path to the viewer or
 * the printer. Both menus are built in the shared MenuItems, and a choice of 0 goes back one
 * level.
 */
#include "show/docbrowser.h"

#include <string>

#include "console/edition.h"
#include "console/fileprint.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/pager.h"
#include "console/screen.h"
#include "console/text.h"
#include "pc/pc.h"
#include "show/menustate.h"

const std::array<DocumentEntry, 8> DocumentList = {{
    {"ORDER FORM", "ORDERFRM.TXT"},
    {"QUICK START GUIDE", "QUICKSTR.TXT"},
    {"THE PAY CYCLE STEP BY STEP", "PAYCYCLE.TXT"},
    {"TAX TABLES AND STATE TAXES", "TAXTABLE.TXT"},
    {"BACKUPS AND RESTORING FILES", "BACKUPS.TXT"},
    {"EXPORT FILE FORMATS", "EXPORTS.TXT"},
    {"WHAT IS NEW IN RELEASE 3.10", "WHATSNEW.TXT"},
    {"LICENCE AND SHAREWARE TERMS", "LICENCE.TXT"},
}};

namespace {

void ShowExplanation() {
  pc::WriteLn(" This part of the program displays on screen, or prints, those parts of the");
  pc::WriteLn(std::string(" ") + EditionNames[Edition] + " documentation that deal with the more specialised aspects of the");
  pc::WriteLn(" system.  The general guide to the system is the slide show, which can be");
  pc::WriteLn(" printed with a table of contents and an index for a standard 3 ring");
  pc::WriteLn(" binder.");
  pc::WriteLn();
  pc::WriteLn(" The slide show is also reached through the F4 choice of the start-up menu of");
  pc::WriteLn(" the main payroll program, KELMAR.EXE.");
  pc::WriteLn();
  pc::WriteLn(" The Slide Show can also be started from the DOS prompt with these commands:");
  pc::WriteLn();
  pc::WriteLn(" C:             { OR whichever disk it is installed on }");
  pc::WriteLn(" CD \\KELVUE");
  pc::WriteLn(" KELSHOW");
  pc::WriteLn();
  pc::WriteLn();
  pc::Write(" PRESS ANY KEY TO CONTINUE");
}

void ClearFullScreen() {
  FullWindow();
  pc::ClrScr();
}

}  // namespace

void LocateDocument(int entry, bool print) {
  // Entry 3 is DocumentList[2], PAYCYCLE.TXT; the number is not checked.
  const std::string name = DocumentList[entry - 1].FileName;
  std::string path = name;
  if (!FileExists(path)) {
    path = "\\KELVUE\\" + name;
    if (!FileExists(path)) {
      path = "\\KELWORK\\" + name;
      if (!FileExists(path)) {
        pc::WriteLn(" File " + name);
        pc::WriteLn(" is missing. PRESS ANY KEY TO RETURN");
        // Waits because DocumentationBrowser clears the screen right after the return.
        WaitKey();
        return;
      }
    }
  }
  if (print) PrintTextFile(path);
  else ShowTextFile(path);
}

void DocumentationBrowser() {
  ClearFullScreen();
  ShowExplanation();
  WaitKey();
  pc::ClrScr();
  for (;;) {
    // Filled again in every round, as the second menu overwrites items 0 and 1.
    for (size_t i = 0; i < DocumentList.size(); ++i)
      MenuItems[i] = std::string(DocumentList[i].Caption) + " (File " + DocumentList[i].FileName + ")";
    const int choice = SelectMenu(MenuItems, 8, 1);
    ClearFullScreen();
    if (choice == 0) break;
    const std::string name = DocumentList[choice - 1].FileName;
    MenuItems[0] = "Display " + name + " on Screen";
    MenuItems[1] = "Print " + name + " on Printer";
    MenuChoice = SelectMenu(MenuItems, 2, 1);
    ClearFullScreen();
    if (MenuChoice == 0) continue;
    LocateDocument(choice, MenuChoice == 2);
    ClearFullScreen();
  }
  // Until here MenuChoice can hold the 1 or 2 of the last document.
  MenuChoice = kMenuStaysOpen;
}
