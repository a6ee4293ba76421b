// The documentation browser: the list of the eight documents, found in the
// current directory or in \KELVUE and \KELWORK, and the action menu that
// shows or prints one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/edition.h"
#include "console/screen.h"
#include "program_test.h"
#include "show/docbrowser.h"
#include "show/menustate.h"

namespace keys = pc::keys;

class DocBrowserTest : public ProgramTest {};

TEST_F(DocBrowserTest, BrowserFindsDocumentsAndHandsOverTheirPath) {
  // ORDERFRM.TXT in the current directory, QUICKSTR.TXT only in \KELWORK,
  // PAYCYCLE.TXT nowhere.
  WriteFile(Home("KELVUE/ORDERFRM.TXT"), "order\r\n");
  WriteFile(Home("KELWORK/QUICKSTR.TXT"), "quick\r\n");
  // Explanation; F1 Print ORDERFRM (Y); F2 Print QUICKSTR (Y); F3 Display
  // PAYCYCLE (missing, any key); Esc at the action menu; Esc at the list.
  pc::headless::QueueEachKey({keys::kSpace, keys::F(1), keys::F(2), keys::CharKey('y'), keys::F(2), keys::F(2),
                              keys::CharKey('y'), keys::F(3), keys::F(1), keys::kSpace, keys::F(4), keys::kEsc,
                              keys::kEsc});
  std::vector<std::string> firstRows, missing;
  std::vector<int> highlighted;
  pc::headless::OnWait([&] {
    firstRows.push_back(pc::headless::RowText(1));
    if (pc::headless::RowText(1) == " File PAYCYCLE.TXT") missing = {pc::headless::RowText(1), pc::headless::RowText(2)};
    for (int r = 1; r <= 25; ++r) {
      const std::string row = pc::headless::Row(r);
      if (row.find("F1      ORDER FORM") != std::string::npos)
        highlighted.push_back(pc::headless::AttrAt(static_cast<int>(row.find("ORDER FORM")) + 1, r));
    }
  });
  int16_t choiceAfter = 0;
  Run([&] {
    Edition = 2;
    SetColourScheme(5, 15, 11);
    DocumentationBrowser();
    choiceAfter = MenuChoice;
  }, In("KELVUE"));
  EXPECT_EQ(firstRows[0], " This part of the program displays on screen, or prints, those parts of the");
  EXPECT_EQ(missing, (std::vector<std::string>{" File PAYCYCLE.TXT", " is missing. PRESS ANY KEY TO RETURN"}));
  EXPECT_EQ(choiceAfter, kMenuStaysOpen);
  EXPECT_EQ(highlighted.size(), 5u);  // the list came back five times
  for (const int a : highlighted) EXPECT_EQ(a, 0x35);
  const std::string printed = ReadFile(Home("LPT1.PRN"));
  EXPECT_NE(printed.find("From File: ORDERFRM.TXT\r\n"), std::string::npos);
  EXPECT_NE(printed.find("From File: \\KELWORK\\QUICKSTR.TXT\r\n"), std::string::npos);
}

TEST_F(DocBrowserTest, ActionMenuNamesTheFile) {
  pc::headless::QueueEachKey({keys::kSpace, keys::F(8), keys::kEsc, keys::kEsc});
  std::vector<std::string> rows;
  pc::headless::OnWait([&] { AddRows(rows, ScreenRows()); });
  Run([] {
    SetColourScheme(5, 15, 11);
    DocumentationBrowser();
  }, In("KELVUE"));
  const auto has = [&](const std::string& text) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("F1      Display LICENCE.TXT on Screen"));
  EXPECT_TRUE(has("F2      Print LICENCE.TXT on Printer"));
  EXPECT_TRUE(has("F8      LICENCE AND SHAREWARE TERMS (File LICENCE.TXT)"));
  for (const auto& d : DocumentList) {
    EXPECT_LE(std::strlen(d.Caption), 29u);
    EXPECT_LE(std::strlen(d.FileName), 12u);
  }
}
