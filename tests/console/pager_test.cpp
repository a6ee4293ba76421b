// The pager: a document shown a page of 23 rows at a time, read in blocks
// of 32768 bytes, whatever its size and its line ends.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/pager.h"
#include "console/screen.h"
#include "program_test.h"

namespace keys = pc::keys;

class PagerTest : public ProgramTest {
 protected:
  // Runs the pager on `bytes` with `pressed` keys (Esc added); records the
  // first row and the first row of text after it for every page shown.
  struct Shown {
    std::string row1, row2, row23;
  };
  std::vector<Shown> Page(const std::string& bytes, std::vector<uint16_t> pressed, size_t heapLimit = 64u << 20) {
    WriteFile(Home("KELVUE/DOC.TXT"), bytes);
    pressed.push_back(keys::kEsc);
    pc::headless::QueueEachKey(pressed);
    std::vector<Shown> shown;
    pc::headless::OnWait([&] {
      shown.push_back({pc::headless::RowText(1), pc::headless::RowText(2), pc::headless::RowText(23)});
    });
    pc::headless::Setup setup = In("KELVUE");
    setup.heapLimit = heapLimit;
    exitCode_ = Run([] {
      SetColourScheme(5, 15, 11);
      ShowTextFile("DOC.TXT");
    }, setup);
    return shown;
  }
  int exitCode_ = 0;
};

TEST_F(PagerTest, PagesOfTwentyThreeRowsAndTheHelpRows) {
  const auto shown = Page(NumberedLines(40), {keys::kPgDn, keys::kPgDn});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].row1, "L00001");
  EXPECT_EQ(shown[0].row23, "L00023");
  EXPECT_EQ(shown[1].row1, "L00024");
  EXPECT_EQ(shown[2].row1, "L00024");  // the last page stays
  EXPECT_EQ(pc::headless::RowText(1), "");  // cleared after Esc
}

TEST_F(PagerTest, HelpRowsAndColours) {
  WriteFile(Home("KELVUE/DOC.TXT"), "one\r\n\ttab\r\n");
  pc::headless::QueueEachKey({keys::kEsc});
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  uint8_t tab = 0;
  pc::headless::OnWait([&] {
    rows = {pc::headless::Row(24), pc::headless::Row(25)};
    attrs = {pc::headless::AttrAt(1, 24), pc::headless::AttrAt(2, 24), pc::headless::AttrAt(79, 25),
             pc::headless::AttrAt(80, 25), pc::headless::AttrAt(1, 1)};
    tab = pc::headless::CharAt(1, 2);
  });
  uint8_t afterAttr = 0, afterScheme = 0;
  int afterMode = -1;
  Run([&] {
    SetColourScheme(5, 15, 11);
    pc::SetFileMode(pc::kWriteOnly);
    ShowTextFile("DOC.TXT");
    afterAttr = pc::TextAttr();
    afterScheme = ColourScheme.SchemeBackground;
    afterMode = pc::FileMode();
  }, In("KELVUE"));
  EXPECT_EQ(rows[0], " " + std::string(" PgDn or + (Plus) or Enter = Next Screen     PgUp or - (Minus) = Prior Screen ") + " ");
  EXPECT_EQ(rows[1], " " + std::string(" Home = Return to Start of File     End = Jump to End of File      Esc = QUIT ") + " ");
  // Black around the help rows, the help in black on light grey, the text white.
  EXPECT_EQ(attrs[0] & 0x70, 0);
  EXPECT_EQ(attrs[1], 0x70);
  EXPECT_EQ(attrs[2], 0x70);
  EXPECT_EQ(attrs[3] & 0x70, 0);
  EXPECT_EQ(attrs[4], 0x0F);
  EXPECT_EQ(tab, 9);  // a tab is its glyph
  EXPECT_EQ(afterAttr, 0x5B);
  EXPECT_EQ(afterScheme, 5);
  EXPECT_EQ(afterMode, pc::kWriteOnly);
}

TEST_F(PagerTest, LongLinesCountAsSeveralRows) {
  // 7 lines of 79 characters and 4 of 80 (two rows each) and one of 200
  // (three rows): 25 rows, so the page closes after the 11th line.
  std::string text;
  for (int i = 0; i < 7; ++i) text += std::string(79, 'a') + "\r\n";
  for (int i = 0; i < 4; ++i) text += std::string(80, 'b') + "\r\n";
  text += std::string(200, 'c') + "\r\n" + "next\r\n";
  const auto shown = Page(text, {keys::kPgDn});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].row1, "next");
}

TEST_F(PagerTest, LastLineWithoutLineEnd) {
  auto shown = Page(NumberedLines(30) + "tail", {keys::kEnd});
  EXPECT_EQ(shown[1].row1, "L00024");
  EXPECT_EQ(pc::headless::RowText(1), "");
  // Right after a closed page it forms a page of its own.
  shown = Page(NumberedLines(23) + "tail", {keys::kPgDn, keys::kPgDn});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].row1, "tail");
  EXPECT_EQ(shown[2].row1, "tail");
}

TEST_F(PagerTest, KeysOfThePager) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    const char* lastFirstRow;
    int tones;
  };
  const std::string text = NumberedLines(100);  // pages start at 1, 24, 47, 70, 93
  const Case cases[] = {
      {"PgDn + Enter 3", {keys::kPgDn, keys::CharKey('+'), keys::kEnter, keys::CharKey('3')}, "L00093", 0},
      {"PgUp - 9", {keys::kEnd, keys::kPgUp, keys::CharKey('-'), keys::CharKey('9')}, "L00024", 0},
      {"Home and 7", {keys::kPgDn, keys::kHome, keys::kPgDn, keys::CharKey('7')}, "L00001", 0},
      {"End and 1", {keys::CharKey('1')}, "L00093", 0},
      {"prior on the first", {keys::kPgUp}, "L00001", 0},
      {"other keys", {keys::kPgDn, keys::CharKey('x'), keys::F(1), keys::kDown}, "L00024", 3},
  };
  for (const auto& c : cases) {
    const auto shown = Page(text, c.keys);
    ASSERT_EQ(shown.size(), c.keys.size() + 1) << c.name;
    EXPECT_EQ(shown.back().row1, c.lastFirstRow) << c.name;
    EXPECT_EQ(static_cast<int>(pc::headless::Recorded().tones.size()), c.tones) << c.name;
    EXPECT_EQ(Beeps(), c.tones) << c.name;
  }
}

TEST_F(PagerTest, BlocksOf32768BytesAreReadOnceGoingForwardAndAgainGoingBack) {
  // 12500 lines of 8 bytes: block 1 holds 178 whole pages (32752 bytes), so
  // block 2 starts with line 4095.
  const std::string text = NumberedLines(12500);
  ASSERT_EQ(text.size(), 100000u);
  std::vector<uint16_t> toEndOfBlock1(177, keys::kPgDn);
  auto shown = Page(text, toEndOfBlock1);
  EXPECT_EQ(shown.back().row1, "L04072");
  EXPECT_EQ(pc::headless::Recorded().blockReads, 1);

  toEndOfBlock1.push_back(keys::kPgDn);
  shown = Page(text, toEndOfBlock1);
  EXPECT_EQ(shown.back().row1, "L04095");
  EXPECT_EQ(pc::headless::Recorded().blockReads, 2);

  // The prior page from the first page of block 2 reads block 1 again.
  toEndOfBlock1.push_back(keys::kPgUp);
  shown = Page(text, toEndOfBlock1);
  EXPECT_EQ(shown.back().row1, "L04072");
  EXPECT_EQ(pc::headless::Recorded().blockReads, 3);

  // The last page reads the rest of the file once, forward, in reads as
  // big as it likes; Home reads block 1.
  shown = Page(text, {keys::kEnd, keys::kHome});
  EXPECT_EQ(shown[1].row1, "L12490");
  EXPECT_EQ(shown[1].row2, "L12491");
  EXPECT_EQ(shown[2].row1, "L00001");
  EXPECT_LE(pc::headless::Recorded().blockReads, 5);
}

namespace {

// Lines of pseudo-random lengths (0 to `longest` characters), numbered,
// ended by `end`.
std::string MixedLines(size_t bytes, int longest, const std::string& end, uint32_t seed) {
  std::string text;
  for (int i = 1; text.size() < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Appended piece by piece: g++ 12 raises a false -Wrestrict on "M" + std::to_string(i).
    std::string line = std::string("M").append(std::to_string(i)) + " ";
    line.resize(line.size() + (seed >> 16) % (longest + 1), static_cast<char>('a' + i % 26));
    text += line + end;
  }
  return text;
}

}  // namespace

TEST_F(PagerTest, EndShowsThePagesThatPagingForwardShows) {
  // End passes blocks without splitting them into pages; the pages it lands
  // on, and those PgUp then walks back through, must be those of paging
  // forward a page at a time.
  struct Case {
    const char* name;
    std::string text;
    size_t heapLimit;
  };
  const std::string bareLf = MixedLines(150000, 120, "\n", 7);
  const Case cases[] = {
      {"short lines", MixedLines(300000, 40, "\r\n", 1), 64u << 20},
      {"long lines", MixedLines(300000, 400, "\r\n", 2), 64u << 20},
      {"bare LF, then CR LF", bareLf + MixedLines(100000, 60, "\r\n", 3), 64u << 20},
      {"one 70000-character line", "head\r\n" + std::string(70000, 'x') + "\r\n" + NumberedLines(3000), 64u << 20},
      {"past one big read", MixedLines(2500000, 100, "\r\n", 4), 64u << 20},
      {"too little memory for a big read", MixedLines(300000, 100, "\r\n", 5), 200u << 10},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> forward(5000, keys::kPgDn);
    if (c.text.size() > 1000000) forward.resize(20000, keys::kPgDn);
    const std::vector<uint16_t> back(80, keys::kPgUp);
    forward.insert(forward.end(), back.begin(), back.end());
    std::vector<uint16_t> jump = {keys::kEnd};
    jump.insert(jump.end(), back.begin(), back.end());
    const auto walked = Page(c.text, forward, c.heapLimit);
    ASSERT_EQ(exitCode_, 0) << c.name;
    ASSERT_EQ(walked[walked.size() - 81].row1, walked[walked.size() - 82].row1) << c.name << ": the walk ends early";
    const auto jumped = Page(c.text, jump, c.heapLimit);
    ASSERT_EQ(exitCode_, 0) << c.name;
    ASSERT_EQ(jumped.size(), 82u) << c.name;
    for (size_t i = 1; i < jumped.size(); ++i) {
      const auto& w = walked[walked.size() - jumped.size() + i];
      EXPECT_EQ(jumped[i].row1, w.row1) << c.name << ", key " << i;
      EXPECT_EQ(jumped[i].row2, w.row2) << c.name << ", key " << i;
      EXPECT_EQ(jumped[i].row23, w.row23) << c.name << ", key " << i;
    }
  }
}

TEST_F(PagerTest, PagesTakeTheirRecordsFromTheHeapOneByOne) {
  // The read buffer, a block record and the two page records fit in 36 KB.
  const auto shown = Page("first line\r\nsecond line\r\n", {keys::kEnd, keys::kPgDn, keys::kHome}, 36u << 10);
  EXPECT_EQ(exitCode_, 0);
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& s : shown) EXPECT_EQ(s.row2, "second line");
  // Too little for the read buffer: heap overflow.
  Page("first line\r\n", {}, 30u << 10);
  EXPECT_EQ(exitCode_, 203);
}

TEST_F(PagerTest, DocumentOfFiveGibibytes) {
  // A head line, 5 GiB of nothing (a sparse file), then numbered lines.
  const std::string path = Home("KELVUE/DOC.TXT");
  WriteFile(path, "HEAD LINE\r\n");
  const int64_t size = int64_t{5} << 30;
  struct statvfs fs {};
  if (statvfs(Home().c_str(), &fs) != 0 || truncate(path.c_str(), size) != 0)
    GTEST_SKIP() << "the file system cannot hold a 5 GiB file";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_blocks * 512 > (int64_t{1} << 30)) {
    unlink(path.c_str());
    GTEST_SKIP() << "the file system does not keep sparse files";
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "\r\n" << NumberedLines(5000);
  }
  std::vector<std::vector<std::string>> screens;
  pc::headless::QueueEachKey({keys::kEnd, keys::kPgDn, keys::kPgUp, keys::kHome, keys::kEsc});
  pc::headless::OnWait([&] {
    screens.push_back(ScreenRows(23));
  });
  pc::headless::Setup setup = In("KELVUE");
  setup.heapLimit = 8u << 20;  // block records of 170000 blocks and a big read
  const int code = Run([] { ShowTextFile("DOC.TXT"); }, setup);
  unlink(path.c_str());
  EXPECT_EQ(code, 0);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(screens[0][0], "HEAD LINE");
  // The true last page: its lines run on to the file's last line.
  const auto& last = screens[1];
  ASSERT_EQ(last[0].substr(0, 1), "L");
  const int firstOnLast = std::stoi(last[0].substr(1));
  for (int r = 0; r <= 5000 - firstOnLast; ++r) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "L%05d", firstOnLast + r);
    EXPECT_EQ(last[r], expected);
  }
  EXPECT_EQ(screens[2], last);  // no page after the last
  // PgUp shows the page before it, which ends with the line before.
  char before[16];
  std::snprintf(before, sizeof before, "L%05d", firstOnLast - 1);
  EXPECT_EQ(screens[3][22], before);
  EXPECT_EQ(screens[4][0], "HEAD LINE");
}

TEST_F(PagerTest, TextWithoutCrLfIsStillPagedAndEnds) {
  // Bare LF line ends: no page closes by CR LF in a full block.
  std::string bare;
  for (int i = 1; i <= 12000; ++i) bare += "row " + std::to_string(i) + "\n";
  std::vector<uint16_t> forward(20, keys::kPgDn);
  auto shown = Page(bare, forward);
  std::set<std::string> firsts;
  for (const auto& s : shown) firsts.insert(s.row1);
  EXPECT_GT(firsts.size(), 15u);  // it moves page by page
  shown = Page(bare, {keys::kEnd, keys::kPgDn});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].row1, shown[2].row1);  // the end is an end
  // One line of 100000 characters.
  const std::string longLine(100000, 'x');
  shown = Page(longLine, {keys::kEnd, keys::kHome});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].row1, std::string(80, 'x'));
}

TEST_F(PagerTest, FileEndingAtABlockBoundaryStopsThere) {
  // 32752 bytes of whole pages and nothing after them: the next read finds
  // nothing and the last page stays.
  const std::string text = NumberedLines(4094 + 2) ;
  const std::string exact = text.substr(0, 32768);
  WriteFile(Home("KELVUE/DOC.TXT"), exact);
  const auto shown = Page(exact, {keys::kEnd, keys::kPgDn, keys::kPgDn});
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].row1, shown[3].row1);
}

TEST_F(PagerTest, EmptyFileReturnsAtOnce) {
  WriteFile(Home("KELVUE/DOC.TXT"), "");
  EXPECT_EQ(Run([] {
              SetColourScheme(5, 15, 11);
              ShowTextFile("DOC.TXT");
            }, In("KELVUE")),
            0);
  EXPECT_EQ(pc::headless::Recorded().waits, 0);
}
