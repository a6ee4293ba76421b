// Text helpers: numbers, dates and the maker's details as the screens show
// them, and whether a file is there.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "console/text.h"
#include "program_test.h"

// Checks the text helpers in two ways. Number, date and trimming functions depend only on their
// arguments and are called directly, whereas those that need the clock, the file mode or drive C:
// run inside a headless program. There the setup fixes the clock or the directory beforehand, and
// results are copied out for checking after the run.
class TextTest : public ProgramTest {};

TEST(TextHelpers, NumbersAndDates) {
  // Four digits are a minimum, so 65536 grows to five. Negative values show their 32-bit two's
  // complement form: -2 is FFFFFFFE.
  const std::pair<int32_t, const char*> hex[] = {{0, "0000"},     {6699, "1A2B"},      {65535, "FFFF"},
                                                 {65536, "10000"}, {-1, "FFFFFFFF"}, {-2, "FFFFFFFE"}};
  for (const auto& [v, want] : hex) EXPECT_EQ(HexText(v), want) << v;
  struct Pad {
    uint16_t value, width;
    const char* want;
  };
  // Width only adds leading zeros and never cuts: 123 at width 2 stays 123.
  const Pad pads[] = {{7, 2, "07"},   {5, 4, "0005"},  {0, 2, "00"},      {123, 2, "123"},
                      {5, 0, "5"},    {10, 2, "10"},   {65535, 4, "65535"}};
  for (const auto& p : pads) EXPECT_EQ(ZeroPad(p.value, p.width), p.want) << p.value << "/" << p.width;
  struct Day {
    uint16_t y, m, d;
    const char* want;
  };
  // Months outside 1 to 12 take entry 0 of the table, ERR, while day and year are still printed.
  const Day days[] = {{1991, 1, 5, "05-Jan-1991"}, {1990, 4, 30, "30-Apl-1990"}, {1990, 13, 1, "01-ERR-1990"},
                      {1991, 0, 9, "09-ERR-1991"}, {1990, 12, 31, "31-Dec-1990"}};
  for (const auto& d : days) EXPECT_EQ(DateText(d.y, d.m, d.d), d.want);
  EXPECT_STREQ(MonthAbbrev[0], "ERR");
  EXPECT_STREQ(MonthAbbrev[4], "Apl");
}

TEST(TextHelpers, TrimmingKeepsAllButBlanks) {
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("     "), "");
  EXPECT_EQ(TrimSpaces(""), "");
  EXPECT_EQ(TrimSpaces("\ta\t "), "\ta\t");
}

TEST_F(TextTest, DateTimeAndTheAreaCodeSwitch) {
  struct Case {
    pc::DateTime clock;
    const char* dateTime;
    const char* phone;
  };
  // The area code changes at midnight starting 4 October 1993. The last two rows catch a
  // comparison that ignores the year: 31 December 1992 is still before the change, 1 January 1994
  // after it. Seconds are dropped, not rounded, so 09:05:59 shows 09:05.
  const Case cases[] = {
      {{1991, 1, 5, 9, 5, 59}, "05-Jan-1991 at 09:05 hrs.", "Phone: 416-555-0142"},
      {{1991, 1, 5, 14, 7, 0}, "05-Jan-1991 at 14:07 hrs.", "Phone: 416-555-0142"},
      {{1993, 10, 3, 23, 59, 0}, "03-Oct-1993 at 23:59 hrs.", "Phone: 416-555-0142"},
      {{1993, 10, 4, 0, 0, 0}, "04-Oct-1993 at 00:00 hrs.", "Phone: 905-555-0142"},
      {{1992, 12, 31, 12, 0, 0}, "31-Dec-1992 at 12:00 hrs.", "Phone: 416-555-0142"},
      {{1994, 1, 1, 12, 0, 0}, "01-Jan-1994 at 12:00 hrs.", "Phone: 905-555-0142"},
  };
  for (const auto& c : cases) {
    pc::headless::Setup setup;
    setup.clock = c.clock;
    std::string dateTime, phone, address;
    Run([&] {
      dateTime = DateTimeText();
      phone = PhoneLine();
      address = AddressLine();
    }, setup);
    EXPECT_EQ(dateTime, c.dateTime);
    EXPECT_EQ(phone, c.phone);
    EXPECT_EQ(address, std::string(kVendor.AddressLine) + c.phone);
    EXPECT_LE(address.size(), 75u);  // fits the top menu's window from its column 3
  }
}

TEST_F(TextTest, FileExistsLeavesTheOpenModeAsFound) {
  WriteFile(Home("RO.TXT"), "x");
  // With write permission removed, an existence check that opened the file in the caller's
  // write-only mode could miss it.
  chmod(Home("RO.TXT").c_str(), 0444);
  std::filesystem::create_directories(Home("SUBDIR"));
  std::vector<bool> found;
  int modeAfter = -1;
  Run([&] {
    // A mode set beforehand makes a changed or unrestored one visible after the five lookups,
    // which include both found and missing names.
    pc::SetFileMode(pc::kWriteOnly);
    for (const char* name : {"ro.txt", "", "SUBDIR", "NONE.TXT", "C:\\RO.TXT"}) found.push_back(FileExists(name));
    modeAfter = pc::FileMode();
  }, In());
  EXPECT_EQ(found, (std::vector<bool>{true, false, false, false, true}));
  EXPECT_EQ(modeAfter, pc::kWriteOnly);
}
