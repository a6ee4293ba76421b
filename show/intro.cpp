/*
 * Shows five pages of introductory text, one screen at a time, with a key press after each. Pages
 * builds the text as rows with a look and puts in the vendor's address and telephone number;
 * ShowIntroduction sets up an 80-column screen, writes the rows in the colour of their look and
 * puts a 40-column mode back at the end. CentreLine writes on the row where the cursor stands.
 */
#include "show/intro.h"

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/text.h"
#include "pc/pc.h"

namespace {

// kNormal is written in colour 7, the other two in 15; kCentred also goes through CentreLine,
// while centred-looking bright rows carry their own leading blanks.
enum class Look { kNormal, kBright, kCentred };

struct Row {
  Look look;
  std::string text;  // empty: a blank row
};

using Page = std::vector<Row>;

Row N(std::string text) { return {Look::kNormal, std::move(text)}; }
Row B(std::string text) { return {Look::kBright, std::move(text)}; }
// An empty text still gets its line end from WriteLn, so it takes one row.
Row Blank() { return {Look::kNormal, ""}; }

// The pages are built anew on each call, since they take in fields of kVendor. A page may have at
// most 24 rows, because the prompt goes on the row after them: page 1 has 24 and its prompt stands
// on row 25. One more row would scroll the top row away.
std::vector<Page> Pages() {
  // Strings rather than the bare fields, so that + joins text in the rows below.
  const std::string name = kVendor.Name;
  const std::string street = kVendor.Street, town = kVendor.Town;
  // Held, not added as a temporary: g++ 12 raises a false -Wrestrict on " " + PhoneLine().
  const std::string phone = PhoneLine();
  const std::string region = std::string(kVendor.Province) + ", " + kVendor.Country + "  " + kVendor.PostalCode;
  // Lines are broken by hand, as WriteLn does not wrap at words. A row has to stay within 79
  // characters: the 80th moves the cursor to the next row, and the line end then adds an empty
  // row, which upsets the count of 24. Paragraphs can run on from one page to the next, as from
  // page 1 to page 2, so a change at the foot of a page may need one at the top of the next.
  return {
      {
          B(std::string(21, ' ') + name),
          B(std::string(25, ' ') + street + ", " + town),
          B(std::string(28, ' ') + region),
          Blank(),
          {Look::kCentred, phone},
          Blank(),
          N("Welcome to the VELNORA slide show.  What follows are photographs of actual"),
          N("screens of the VELNORA payroll programs, and of other programs that read the"),
          N("files VELNORA makes, each with an explanation of what you see.  The whole"),
          N("slide show can be printed with its explanatory text, a table of contents and"),
          N("an index, formatted to leave room for the punch holes of a 3 ring binder.  It"),
          N("is a major part of the documentation and should be printed; it works with any"),
          N("printer."),
          Blank(),
          N("The slides include screens of four spreadsheet and database products made by"),
          N("other companies, shown with those makers' notices where practical.  These"),
          N("products are not supplied with VELNORA and you do not need them to do your"),
          N("payroll: VELNORA only supplies the interfaces that write files they can read."),
          N("They are shown because they are popular, and because the files VELNORA writes"),
          N("for them let you study your payroll in ways no payroll program offers on its"),
          N("own: charts of wages by department, overtime trends, budgets for the coming"),
          N("year, letters to your staff and reports laid out just as your accountant"),
          N("likes them.  You may well own one of these programs already and use it on"),
          Blank(),
      },
      {
          N("your payroll output, in which case you can put it to work on your payroll"),
          N("figures the day you install VELNORA."),
          Blank(),
          N("How the slide show works: each slide is shown as a full screen, exactly as"),
          N("the program shows it.  When you press a key the bottom part of the screen is"),
          N("overwritten with the explanation of the slide, a few lines at a time.  After"),
          N("the explanation the next slide follows or, when the section has no more"),
          N("slides, the most recent menu comes back.  The menus are layered: Esc always"),
          N("takes you back to the menu before, and Esc at the first menu ends the show."),
          Blank(),
          N("Colour: this introduction is in black and white so that it can be read on any"),
          N("display.  The program asks the computer what video card it has; on a CGA, EGA"),
          N("or VGA card with colour enabled the slides appear in colour, on any other in"),
          N("black and white.  If a colour card drives a black and white monitor and the"),
          N("slides are hard to read, leave the program and switch the display to black"),
          N("and white with the DOS MODE command (for example MODE BW80, typed from your"),
          N("\\DOS directory), or start the program again with the BW option.  Either way"),
          N("the slides are then shown in the shades that any monitor can display"),
          N("clearly.  From the DOS prompt type:"),
          Blank(),
          N("CD \\KELVUE"),
          N("KELSHOW BW"),
          Blank(),
      },
      {
          N("There is no need to switch off colour unless the screens are hard to read:"),
          N("the slides look much better in colour."),
          Blank(),
          N("This introduction is written through the BIOS so that it can be read on any"),
          N("computer.  All the other screens are written straight into video memory at"),
          N("the standard addresses, $B800:0000 for colour and $B000:0000 for monochrome."),
          N("This works on nearly all compatibles and is very much faster.  If the slides"),
          N("cannot be seen on your computer, or the screen fills with snow or rubbish,"),
          N("start the program again with the BIOS option.  Every screen then goes"),
          N("through the video BIOS, which is slower but works on every compatible, so"),
          N("that the slides can be read wherever this introduction can.  For example,"),
          N("from the DOS prompt type:"),
          Blank(),
          N("CD \\KELVUE"),
          N("KELSHOW BIOS"),
          Blank(),
          N("The BW and BIOS options are usually not needed and only slow the program"),
          N("down, so do not use them if the program works without them.  They can be"),
          N("combined, for example:"),
          Blank(),
          N("CD \\KELVUE"),
          N("KELSHOW BW BIOS"),
          Blank(),
      },
      {
          B("HOW TO ORDER"),
          B("------------"),
          N("As at March 1991 registration of VELNORA costs US $69.  This brings you the"),
          N("registered version of the programs on diskettes, and a second set of"),
          N("diskettes early in the next calendar year with the new year's federal tax"),
          N("tables already in place.  The manual is this slide show: print it for your"),
          N("binder.  After that first free upgrade the update service costs US $35 a"),
          N("year; we bill it some weeks before each new year so that your diskettes"),
          N("arrive in time for the first pay of January.  We keep the federal tax tables"),
          N("up to date for you; the state and local taxes are yours to keep, and VELNORA"),
          N("makes that easy with its own tax table screens."),
          Blank(),
          N("The price is low because we spend nothing on advertising and pay no"),
          N("distributor's markup: the working programs in \\KELWORK are our salesmen and"),
          N("show you exactly what VELNORA can do.  Please pay by cheque as soon as you"),
          N("have decided to keep VELNORA.  Print the order form ORDERFRM.TXT (choose"),
          N("DISPLAY OR PRINT OTHER DOCUMENTATION FILES at the first menu), fill it in and"),
          N("enclose it with your cheque; it carries the order code that tells us when"),
          N("you installed the program.  If you are in a hurry you can also give us your"),
          N("order by telephone, and we send your diskettes on the day your call comes"),
          N("in, by first class mail or,"),
          Blank(),
      },
      {
          N("if you wish, by overnight courier for a surcharge of US $20.  Please say"),
          N("whether you need 3 1/2 inch 720K diskettes; otherwise we send 5 1/4 inch"),
          N("360K diskettes, which every PC can read."),
          Blank(),
          N("A letter from the United States to Canada needs more postage than one at"),
          N("home, so please check the stamps.  Send your order and cheque to:"),
          Blank(),
          B(" " + name),
          B(" " + street),
          B(" " + town + ", " + kVendor.Province),
          B(std::string(" ") + kVendor.Country + "  " + kVendor.PostalCode),
          Blank(),
          B(" " + phone),
          Blank(),
          N("Mail takes about a week each way between most of the United States and"),
          N("Brankston, so allow two to three weeks for your diskettes to arrive."),
          N("Ordering by telephone and delivery by overnight courier save most of that."),
          Blank(),
      },
  };
}

}  // namespace

// The 40-column modes are exchanged for their 80-column partners, 0 for 2 and 1 for 3: the rows
// need the width, and pc::Window ignores a window wider than the screen. The mode found at the
// start is kept in a local to be put back at the end.
void ShowIntroduction() {
  const int mode = pc::VideoGetMode();
  if (mode == 0) pc::VideoSetMode(2);
  if (mode == 1) pc::VideoSetMode(3);
  // Not set back at the end, so the choice outlasts this function.
  SetUseDirectVideo(false);  // readable on any display
  // Colour and background come before ClrScr, which fills the window with the current attribute,
  // here 0x07.
  pc::TextColor(7);
  pc::TextBackground(0);
  // In the modes that are not changed above, an earlier, smaller window may still be set; ClrScr
  // clears just the window, so this comes first.
  pc::Window(1, 1, 80, 25);
  pc::ClrScr();
  for (const Page& page : Pages()) {
    for (const Row& row : page) {
      pc::TextColor(row.look == Look::kNormal ? 7 : 15);
      if (row.look == Look::kCentred) CentreLine(row.text);
      else pc::WriteLn(row.text);
    }
    // Set again so that the prompt and the ClrScr below do not depend on the look of the last row.
    pc::TextColor(7);
    // Write, not WriteLn: a line end on row 25 would scroll the page while it is being read.
    pc::Write(" ANY KEY TO CONTINUE");
    WaitKey();
    pc::ClrScr();
  }
  // Setting the mode also blanks the screen and gives back a 40-column window.
  if (mode == 0 || mode == 1) pc::VideoSetMode(mode);
}

void CentreLine(std::string_view text) {
  const std::string line = Cut(text, 80);
  const int n = static_cast<int>(line.size());
  // The line goes on the cursor's row: 20 characters start at column (80 - 20) / 2 + 1 = 31, with
  // 30 blanks on either side. At 79 or 80 characters the cursor is left where it is, so it has to
  // be at column 1 already.
  if (n < 79) pc::GotoXY((80 - n) / 2 + 1, pc::WhereY());
  pc::WriteLn(line);
}
