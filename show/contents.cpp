// The table of contents and the index of the printed slide show, at the
// printer's power-up settings: the contents from the catalogue, the index
// from its table. Index references are section-page numbers as the page
// footers print them; the index tests check each one against the page that
// carries its topic.
#include "show/contents.h"

#include <span>

#include "console/text.h"
#include "show/catalogue.h"

namespace {

// Both characters are needed on a printer: the carriage return goes back to the left edge, the
// line feed moves the paper one line.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPageEnd = "\f";
// Ten blanks of left margin for the address and the index entries. The headings, the column
// titles, the guide and the footing have their blanks in the text and are added without it.
constexpr std::string_view kIndent = "          ";

constexpr std::string_view kContentsHeading[] = {
    "                VELNORA (tm) PAYROLL 3.10  -  TABLE OF CONTENTS",
    "                  OF SLIDE SHOW DOCUMENTATION AS AT MARCH 1990",
    "                 ----------------------------------------------",
};
// The rows built in ContentsText have to stay under these titles: the two digits of the ID stand
// in columns 13 and 14, below the letters ID. A change of the blanks here needs the same change
// there.
constexpr std::string_view kContentsColumns[] = {
    "          SECTION   NUMBER OF   CONTENTS",
    "            ID        PAGES",
    "          -------   ---------   ---------------------------------------------",
};
constexpr std::string_view kContentsFooting[] = {
    "          Every page carries its section and page number in its footer, so",
    "          PAGE 02-08 is page 8 of section 2. The index follows.",
};

constexpr std::string_view kIndexHeading[] = {
    "                           VELNORA (tm) PAYROLL 3.10",
    "               INDEX TO SLIDE SHOW DOCUMENTATION AS AT MARCH 1990",
    "               --------------------------------------------------",
};
// The entries below keep to this notation, because it is the explanation the reader gets: 02-12 to
// 02-14 takes in pages 12, 13 and 14 of section 2.
constexpr std::string_view kIndexGuide[] = {
    "          Pages are numbered within each section, as every page footer shows:",
    "          a reference such as 02-08 means section 02, page 08.  References are",
    "          separated by commas, and 02-03 to 02-05 stands for pages 3 to 5.",
};

// The index in alphabetical order, as it falls on its four pages; a line
// that starts with blanks goes on with the references of the one before.
constexpr std::string_view kIndexPage1[] = {
    "AFTER THREE WRONG TRIES, 11-06",
    "ALWAYS KNOW WHICH FILE IS OPEN, 10-06",
    "BACKING UP AN ENCRYPTED FILE, 11-11",
    "BACKING UP EACH PAYROLL FILE, 10-06",
    "BACKING UP TO DISKETTES, 09-02",
    "BACKUP AND RESTORE MENU, 09-01",
    "BAR CHART OF THE FIGURES, 12-08",
    "BIRTHDAY AND ANNIVERSARY LIST, 07-05",
    "BONUS, 02-06, 02-07, 02-10, 02-11, 08-03",
    "CALCULATING PAY WITH F8, 08-04",
    "CHANGING A PAY RATE, 04-03",
    "CHECKING A BACKUP SET, 09-06",
    "CHECKING THE TRANSFER, 05-04",
    "CHEQUE LAYOUT, 02-16",
    "CHEQUE NUMBERS AND PRINTING, 02-17",
    "CHEQUES, 08-01, 08-02, 08-05, 08-06",
    "CHOOSING THE COLUMNS, 12-03",
    "CHOOSING THE DATA, 12-02",
    "CHOOSING THE PAY GROUP AND THE PAY DATE, 08-02",
    "CLERK PASSWORD AND WHAT THE CLERK MAY DO, 11-04",
    "CLOSING THE YEAR, 14-05",
    "COMMA-DELIMITED FILE, 12-05",
    "COMMISSION, 02-06, 02-07, 02-11, 03-05, 04-03, 07-03, 08-03",
    "COMPANY NAME AND ADDRESS, 02-02",
    "CONFIGURATION MENU, 02-01",
    "COPYING THE CONFIGURATION OF ANOTHER FILE, 10-04",
    "CSV FILES, 12-04",
    "CTRL (FIELD EDITOR KEYS), 01-03, 03-11",
    "DATA DIRECTORY, 02-19",
    "DATAVAULT III, 11-10, 12-04, 13-04, 13-05",
    "DECRYPTING THE EMPLOYEE FILE, 11-11",
    "DEDUCTION TYPES, 02-12",
    "DEDUCTIONS SCREEN, 03-07",
    "DISKETTES, 09-01, 09-02, 09-05, 09-06",
    "EARNINGS TYPES, 02-10",
    "EMPLOYEE LIST ON SCREEN AND ON PAPER, 07-03",
    "EMPLOYEE LOOK-UP LIST, 04-02",
    "EMPLOYEE NUMBER, 03-01 to 03-03",
    "EMPLOYEE UPDATES MENU, 03-01",
    "EMPLOYEE YEAR-END TAX FORMS, 14-04",
    "EMPLOYER CONTRIBUTIONS, 02-14",
};

// The page breaks are made by hand; no code counts lines or moves an entry to the next page. With
// 42 entries this page prints 55 lines: 9 of heading, 3 of guide, 1 blank and the entries. A form
// of 11 inches at six lines to the inch holds 66, so there is room for a few more.
constexpr std::string_view kIndexPage2[] = {
    "EMPLOYER CONTRIBUTIONS SCREEN, 03-08",
    "EMPLOYER NUMBERS, 02-03",
    "ENCRYPTING THE EMPLOYEE FILE, 11-09",
    "ENCRYPTION, 01-02, 11-01, 11-08, 11-10, 11-11, 11-14",
    "ENCRYPTION PROGRESS SCREEN, 11-10",
    "ENTERING HOURS AND EARNINGS, 08-03",
    "EXPORT FILE: WORKSHEET OR COMMA-DELIMITED, 12-04",
    "EXPORT MENU, 12-01",
    "EXPORT UNDER WAY, 12-05",
    "EXPORTING A DATABASE FILE, 13-01",
    "EXPORTING FROM AN ENCRYPTED FILE, 11-12",
    "F1 (EDITOR HELP), 01-03, 03-11",
    "F8 (CALC PAY), 08-03, 08-04",
    "F8 (TRANSFER SUM SCREEN), 05-02, 05-03",
    "FEDERAL TAX, 02-05 to 02-07",
    "FEDERAL TAX SETTINGS, 02-06",
    "FEDERAL TAX TABLES, 02-05",
    "FIELD EDITOR KEYS (F1 HELP), 03-11",
    "FIELDS OF THE DATABASE FILE, 13-02",
    "FILE IN RECORDEX: BROWSING THE RECORDS, 13-03",
    "FILE NAMES AND DIRECTORIES, 10-04",
    "FINDING AN EMPLOYEE, 04-01",
    "FISCAL YEAR AND QUARTERS, 02-03",
    "GENERAL LEDGER, 02-10, 02-14, 02-15",
    "GENERAL LEDGER ACCOUNT NUMBERS, 02-15",
    "GRIDCALC, 11-12, 12-04, 12-05, 12-07, 12-08",
    "HEALTH PLAN, 02-12 to 02-14, 03-07, 03-08, 08-03, 08-04",
    "HELP THE MESSAGE LINE AND THE KEY LINE, 01-03",
    "IF A PASSWORD IS FORGOTTEN, 11-13",
    "INSTALLING THE NEW YEAR'S FEDERAL TAX TABLES, 14-06",
    "KEEPING OR RELEASING THE RECORD, 03-10",
    "KEEPING SEVERAL GENERATIONS, 09-06",
    "KELBACK.BAT, 01-01, 09-03, 09-06",
    "KELBACK.BAT BATCH FILE, 09-03",
    "KELMAR.CNF, 01-01, 02-19, 02-21, 09-01, 10-04",
    "KELMAR.DTA, 09-01",
    "LEAVING THE CONFIGURATION, 02-21",
    "LEAVING THE PROGRAM, 01-03",
    "LOCAL TAXES, 02-09",
    "MAILING LABELS, 03-04, 07-01, 07-04",
    "MAIN MENU, 01-02",
    "MAKING A NEW PAYROLL FILE, 10-03",
};

// The alphabet runs on from the page before, from MAKING to NEW. Nothing sorts the entries at run
// time, so a new one has to be put in its place by hand, and an entry that starts a page may have
// to move when the page before it grows.
constexpr std::string_view kIndexPage3[] = {
    "NEW EMPLOYEE NUMBER, 03-02",
    "NEW PAYROLL YEAR, 14-05",
    "NOTES SCREEN, 03-10",
    "ONE PROGRAM SEVERAL PAYROLL FILES, 10-01",
    "OVERTIME, 02-10, 02-11, 03-05, 05-02, 08-03, 12-08",
    "PASSWORD AT START-UP, 11-05",
    "PASSWORDS AND ENCRYPTION MENU, 11-01",
    "PAY DATES, 02-04, 02-05",
    "PAY DATES OF THE YEAR, 02-05",
    "PAY ENTRY AND CHEQUES MENU, 08-01",
    "PAY FREQUENCIES AND PAY DATES, 02-04",
    "PAY RATES AND PAY FREQUENCY SCREEN, 03-05",
    "PAY REGISTER, 08-01, 08-04, 08-05",
    "PENSION, 02-01, 02-09, 02-12 to 02-14, 03-08, 05-04, 08-03, 08-04",
    "PENSION AND SAVINGS PLANS, 02-13",
    "PERSONAL DATA SCREEN, 03-04",
    "PGDN AND PGUP, 07-03, 13-03",
    "POSTING THE PAY TO THE YEAR-TO-DATE TOTALS, 08-06",
    "PRINTER SET-UP, 02-18",
    "PRINTING A TEST PATTERN, 02-17",
    "PRINTING CHEQUES AND STUBS ALIGNING THE FORMS, 08-05",
    "PRINTING MAILING LABELS, 07-04",
    "PURGING TERMINATED EMPLOYEES, 14-08",
    "PURGING TERMINATED EMPLOYEES AT YEAR END, 06-03",
    "QUARTER, 14-01 to 14-08",
    "QUARTER END AND YEAR END MENU, 14-01",
    "QUARTER-END REPORTS, 14-02",
    "QUERY IN DATAVAULT III, 13-04",
    "RATE HISTORY, 03-03, 03-05, 04-03, 04-04, 06-02, 07-01, 07-05",
    "RATE LIST AND THE SENIORITY REPORT, 07-05",
    "RECORD OF WRONG PASSWORDS, 11-07",
    "RECORDEX, 11-10, 12-04, 13-03",
    "REGULAR OVERTIME AND HOLIDAY PAY, 02-11",
    "REHIRING A FORMER EMPLOYEE, 06-02",
    "REMOVING PASSWORDS, 11-05",
    "RENUMBERING EMPLOYEES, 14-08",
    "REPORT IN DATAVAULT III, 13-05",
    "REPORT OPTIONS: WHICH EMPLOYEES AND WHERE TO, 07-02",
    "REPORTS AND LISTS MENU, 07-01",
    "RESTORING PAYROLL FILES FROM DISKETTES, 09-05",
    "SAVING THE CHANGES, 04-04",
    "SAVING THE CONFIGURATION, 02-21",
};

// SICK LEAVE shows why an entry is broken: its first line is 67 characters, 77 with the margin,
// and the last reference would make it 83, past an 80-column line. The four blanks of the second
// line put its reference in column 15.
constexpr std::string_view kIndexPage4[] = {
    "SCREEN COLOURS, 02-19",
    "SCREEN SELECT MENU, 03-03",
    "SECURITY CHECKLIST, 11-14",
    "SELECT PAYROLL FILE SCREEN, 10-02",
    "SETTING THE SUPERVISOR PASSWORD, 11-03",
    "SICK LEAVE, 02-04, 02-10, 02-11, 02-20, 03-01, 03-04, 03-09, 05-03,",
    "    07-01",
    "SOCIAL SECURITY, 03-04, 03-06, 03-08",
    "START-UP SCREEN, 01-01",
    "STARTING IN MID-YEAR, 05-01",
    "STARTING THE PAYROLL PROGRAM, 01-01",
    "STATE TAX, 02-03, 02-07 to 02-09",
    "STATE TAX BRACKETS, 02-08",
    "STATE TAX SETUP, 02-07",
    "SUPERVISOR AND CLERK: WHO MAY DO WHAT, 11-02",
    "SWITCHING TO ANOTHER PAYROLL FILE, 10-05",
    "TABULON, 11-12, 12-04 to 12-06",
    "TAX STATUS SCREEN, 03-06",
    "TERMINATED EMPLOYEES, 06-02, 06-03",
    "TERMINATED EMPLOYEES IN LISTS, 06-02",
    "TERMINATING AN EMPLOYEE, 06-01",
    "TRANSFER SCREEN 1: EARNINGS AND TAXES, 05-02",
    "TRANSFER SCREEN 2: DEDUCTIONS AND F8, 05-03",
    "UNION DUES AND HEALTH PLAN, 02-13",
    "UTILITIES: CHECKING AND REBUILDING THE INDEX, 14-07",
    "VACATION, 02-04, 02-10, 02-11, 02-20",
    "VACATION AND SICK LEAVE SCREEN, 03-09",
    "VACATION AND SICK-LEAVE ACCRUAL, 02-20",
    "VACATION BONUS AND COMMISSION, 02-11",
    "VOIDING A CHEQUE, 08-06",
    "WHAT AN ENCRYPTED FILE LOOKS LIKE, 11-10",
    "WHAT THE CLERK SEES, 11-07",
    "WHEN TO BACK UP, 09-04",
    "WHY ENCRYPT THE EMPLOYEE FILE, 11-08",
    "WORKSHEET IN TABULON WITH A TOTALS FORMULA, 12-06",
    "WRONG PASSWORD, 11-06",
    "YEAR END, 14-01 to 14-07",
    "YEAR-END CLOSING PROCEDURE, 14-03",
    "YEAR-TO-DATE TOTALS IN GRIDCALC, 12-07",
};
// The order here is the order of printing, and a page that is not in this list is not printed.
// Spans fit because the pages differ in length, 41, 42, 42 and 39 lines; they point to the arrays
// above and copy nothing.
constexpr std::span<const std::string_view> kIndexPages[] = {kIndexPage1, kIndexPage2, kIndexPage3, kIndexPage4};

// The line comes without its own line end; an empty one gives a blank line.
void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

// The margin goes before every line of the block, continuation lines included. Left out, it is
// empty and the lines are added as they stand.
void AddLines(std::string& text, std::span<const std::string_view> lines, std::string_view indent = {}) {
  for (const std::string_view line : lines) {
    text += indent;
    AddLine(text, line);
  }
}

// A page's heading and the maker's address, with the telephone number as
// it was at the date of the documentation.
void AddHeading(std::string& text, std::span<const std::string_view> heading) {
  // A heading of three lines takes nine in all: a blank, the three, a blank, name, address,
  // telephone and a blank. The page lengths depend on this count.
  AddLine(text, "");
  AddLines(text, heading);
  AddLine(text, "");
  const std::string indent(kIndent);
  AddLine(text, indent + kVendor.Name);
  AddLine(text, indent + kVendor.Street + ", " + kVendor.Town + ", " + kVendor.Province + ", " + kVendor.Country + "  " +
                    kVendor.PostalCode);
  AddLine(text, indent + "Telephone " + kVendor.OldAreaCode + kVendor.LocalNumber);
  AddLine(text, "");
}

}  // namespace

// The text is built in memory as one string and returned whole; nothing is printed here. Page 1
// follows SectionCatalogue by itself, while pages 2 to 5 hold fixed index references, which have
// to be changed by hand when the pages of a section move.
std::string ContentsText() {
  std::string text;
  AddHeading(text, kContentsHeading);
  AddLines(text, kContentsColumns);
  AddLine(text, "");
  // The ID under SECTION, the pages under NUMBER OF and the title under CONTENTS.
  for (int k = 1; k <= kSections; ++k) {
    // For section 2 the ID is 02, as in the page footers. The page count is set right in ten
    // columns after it, so that counts of one and of two digits end in the same column.
    AddLine(text, "            " + ZeroPad(k, 2) + RightAligned(SectionCatalogue[k].Pages, 10) +
                      "       " + SectionCatalogue[k].Title);
    // Rows are double spaced, so 14 sections take 28 lines and the page 43: 9 of heading, 3 of
    // titles, 1 blank, 28 and 2 of footing.
    AddLine(text, "");
  }
  AddLines(text, kContentsFooting);
  text += kPageEnd;
  for (const auto page : kIndexPages) {
    AddHeading(text, kIndexHeading);
    AddLines(text, kIndexGuide);
    AddLine(text, "");
    AddLines(text, page, kIndent);
    // The last page gets its form feed too, so the sheet is pushed out and the next print starts
    // on a new one.
    text += kPageEnd;
  }
  return text;
}
