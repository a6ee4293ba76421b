// The printer capture as pages: the interpreter on its own, then the PDF
// that LPT2PDF writes, read back with poppler's pdftotext.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "show/catalogue.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

const std::string kReset = "\x1B@", kElite = "\x1BM", kEightLpi = "\x1B" "0";
std::string Margin(int columns) { return std::string("\x1Bl") + static_cast<char>(columns); }

// The text of a page's line whose top is `top` inches, blanks filled in.
std::string LineAt(const lpt::Page& page, double top, double margin, double pitch) {
  std::string line;
  for (const lpt::Glyph& g : page.glyphs) {
    if (std::fabs(g.top - top) > 1e-6) continue;
    const auto column = static_cast<size_t>(std::lround((g.x - margin) * pitch));
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column] = static_cast<char>(g.ch);
  }
  return line;
}

TEST(PrinterStream, OnePagePerFormFeedAndTheLastPageOnlyWhenPrinted) {
  struct Case {
    std::string stream;
    size_t pages;
  } cases[] = {
      {"", 0},
      {"text", 1},
      {"one\f", 1},
      {"one\ftwo\f", 2},
      {"\f\f", 2},           // a form feed ejects a sheet, printed or not
      {"one\ftwo", 2},
      {"one\f\r\n", 1},      // paper moved but nothing printed: no sheet
  };
  for (const Case& c : cases) EXPECT_EQ(lpt::Interpret(c.stream).pages.size(), c.pages) << c.stream;
}

TEST(PrinterStream, ColumnsAtTheMarginPlusPitchAndLinesAtTheSpacing) {
  const std::string stream = kReset + "A\r\n  B\r\n" + kElite + kEightLpi + Margin(12) + "C\r\n   D\r\n" + kReset +
                             "\r\nE\f";
  const auto r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 1u);
  const auto& g = r.pages[0].glyphs;
  ASSERT_EQ(g.size(), 5u);
  const struct {
    uint8_t ch;
    double x, top, pitch;
  } expected[] = {
      {'A', 0, 0, 10},
      {'B', 0.2, 1.0 / 6, 10},
      {'C', 1.0, 2.0 / 6, 12},                  // 12 columns at 12 per inch
      {'D', 1.0 + 3.0 / 12, 2.0 / 6 + 1.0 / 8, 12},
      {'E', 0, 2.0 / 6 + 2.0 / 8 + 1.0 / 6, 10},  // the reset drops pitch, spacing and margin
  };
  for (size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].ch, expected[i].ch) << i;
    EXPECT_NEAR(g[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(g[i].top, expected[i].top, 1e-9) << i;
    EXPECT_EQ(g[i].pitch, expected[i].pitch) << i;
  }
}

TEST(PrinterStream, EightyFourLinesAtEightPerInchFillOneLetterPage) {
  std::string stream = kReset + kEightLpi;
  for (int i = 1; i <= 84; ++i) stream += "line " + std::to_string(i) + "\r\n";
  auto r = lpt::Interpret(stream + "\f");
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(LineAt(r.pages[0], 83.0 / 8, 0, 10), "line 84");
  // Paper is continuous: a line that would print below the sheet is on the next.
  stream.clear();
  for (int i = 1; i <= 67; ++i) stream += "line " + std::to_string(i) + "\r\n";
  r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(LineAt(r.pages[1], 0, 0, 10), "line 67");
}

TEST(PrinterStream, UnknownCodesAreSkippedByTheirLengthAndNamedOnce) {
  // ESC x 1 (letter quality) is known and takes one byte; ESC ~ is not
  // known; a graphics line ESC K n1 n2 takes n1 + 256 n2 bytes of dots.
  const std::string stream = std::string("\x1Bx\x01" "A\x1B~B\x1B~C\x1BK\x03\x00", 14) + "xyzD\x01\f";
  const auto r = lpt::Interpret(stream);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(LineAt(r.pages[0], 0, 0, 10), "ABCD");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("ESC ~"), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("1"), std::string::npos) << r.warnings[1];
}

TEST(PrinterStream, StreamInPiecesGivesTheSamePages) {
  const std::string stream = kReset + kElite + Margin(12) + "Page one\r\n\fPage two\r\n\f";
  lpt::Printer p;
  std::vector<lpt::Page> pages;
  p.onPage = [&](lpt::Page&& page) { pages.push_back(std::move(page)); };
  for (const char c : stream) lpt::Feed(p, std::string_view(&c, 1));
  lpt::Finish(p);
  const auto whole = lpt::Interpret(stream);
  ASSERT_EQ(pages.size(), whole.pages.size());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].glyphs.size(), whole.pages[i].glyphs.size());
}

std::string Repeat(const std::string& part, size_t times) {
  std::string whole;
  for (size_t i = 0; i < times; ++i) whole += part;
  return whole;
}

// What a sheet keeps of a cell struck again and again: each different
// character once, up to kCellGlyphs, in the order struck.
TEST(PrinterStream, ACellStruckAgainKeepsEachDifferentCharacterOnce) {
  const std::string kNoSpacing = std::string("\x1B" "3\0", 3);
  struct Case {
    const char* what;
    std::string stream;
    std::string glyphs;  // the sheet's characters in the order kept
    size_t cells;        // the places they are on
  } cases[] = {
      {"carriage return over one cell", Repeat("X\r", 1000) + "\n", "X", 1},
      {"two characters in turn on one cell", Repeat("X\bY\b", 1000), "XY", 1},
      {"bold by a double strike is one glyph", "B\bBold", "Bold", 4},
      {"underlined by a second pass", "AB\r__", "AB__", 2},
      {"underlined and bold", "A\bA\b_", "A_", 1},
      {"more different characters than a cell keeps", "A\bB\bC\bD\bE\bF\bA", "ABCD", 1},
      {"a tab back to the same column", "\tX\r\tX\r\tY", "XY", 1},
      {"line feeds that move no paper", kNoSpacing + Repeat("ABC\r\n", 1000), "ABC", 3},
      {"the same character at another pitch is another glyph", "X\r\x1BMX\r\x1BMX", "XX", 1},
      {"a strike a dot row lower is another cell", "X\r\x1BJ\x01X", "XX", 2},
      {"text on after going back", "AB\rA_CD", "AB_CD", 4},
  };
  for (const Case& c : cases) {
    const auto r = lpt::Interpret(c.stream);
    ASSERT_EQ(r.pages.size(), 1u) << c.what;
    std::string glyphs;
    std::set<std::pair<double, double>> cells;
    for (const lpt::Glyph& g : r.pages[0].glyphs) {
      glyphs += static_cast<char>(g.ch);
      cells.emplace(g.x, g.top);
    }
    EXPECT_EQ(glyphs, c.glyphs) << c.what;
    EXPECT_EQ(cells.size(), c.cells) << c.what;
    EXPECT_TRUE(r.warnings.empty()) << c.what;
  }
  // What a sheet keeps it keeps for that sheet only.
  const auto r = lpt::Interpret("X\bY\fX\bY");
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[1].glyphs.size(), 2u);
}

// A sheet crowded past kPageGlyphs (lines 1/216 inch apart at 17 characters
// per inch) keeps that many glyphs, says so once, and the next sheet is whole;
// a capture of more than kMostPages sheets is not read on.
TEST(PrinterStream, ASheetAndACaptureHaveTheirLimits) {
  std::string line;
  for (int i = 0; i < 137; ++i) line += static_cast<char>('!' + i % 90);
  const std::string crowded = "\x1B" "3\x01\x0F" + Repeat(line + "\r\n", 2000) + "\f";
  auto r = lpt::Interpret(crowded + crowded + "\x1B@next\f");
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].glyphs.size(), lpt::kPageGlyphs);
  EXPECT_EQ(r.pages[1].glyphs.size(), lpt::kPageGlyphs);
  EXPECT_EQ(r.pages[2].glyphs.size(), 4u);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "page 1 holds more than 65536 characters; the rest of it is left out");

  struct Case {
    std::string stream;
    size_t pages;
    bool tooLong;
  } cases[] = {
      {Repeat("\f", lpt::kMostPages), lpt::kMostPages, false},
      {Repeat("\f", lpt::kMostPages) + "x", lpt::kMostPages, true},
      {Repeat("\f", lpt::kMostPages + 1) + "\x1B~", lpt::kMostPages, true},  // the code past it is not read
  };
  for (const Case& c : cases) {
    r = lpt::Interpret(c.stream);
    EXPECT_EQ(r.pages.size(), c.pages) << c.stream.size();
    EXPECT_EQ(r.tooLong, c.tooLong) << c.stream.size();
    EXPECT_TRUE(r.warnings.empty()) << c.stream.size();
  }
}

// --- the tool itself -------------------------------------------------------

class Lpt2PdfTool : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvue-pdf-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static int Run(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static bool Have(const char* tool) { return Run(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0; }

  std::string Capture(const std::string& bytes) {
    const std::string path = dir_ + "/LPT1.PRN";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

TEST_F(Lpt2PdfTool, PagesAndTextLandWhereThePrinterPutsThem) {
  if (!Have("pdftotext") || !Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  std::string stream = kReset + "Contents at ten per inch\r\n\r\n     five columns in\r\n\f";
  stream += kReset + kElite + kEightLpi + Margin(12) + "Slide page line one\r\n";
  for (int i = 2; i <= 84; ++i) stream += "   line " + std::to_string(i) + "\r\n";
  stream += "\f";
  const std::string capture = Capture(stream);
  const std::string pdf = dir_ + "/out.pdf";
  ASSERT_EQ(Run(std::string(LPT2PDF) + " " + capture + " " + pdf + " 2>&1"), 0);
  std::string info;
  ASSERT_EQ(Run("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;  // US Letter

  // Word boxes in points: x = 72 (margin + column / pitch), the lines in order.
  std::string boxes;
  ASSERT_EQ(Run("pdftotext -bbox " + pdf + " -", &boxes), 0);
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  std::vector<std::tuple<double, double, std::string>> words;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    words.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]);
  const auto find = [&](const std::string& text) {
    for (const auto& w : words)
      if (std::get<2>(w) == text) return w;
    ADD_FAILURE() << "no word " << text;
    return std::tuple<double, double, std::string>{};
  };
  EXPECT_NEAR(std::get<0>(find("Contents")), 0, 1.0);
  EXPECT_NEAR(std::get<0>(find("five")), 5 * 7.2, 1.0);        // 5 columns at 10 per inch
  EXPECT_NEAR(std::get<0>(find("Slide")), 72, 1.0);            // the 12-column margin at 12 per inch
  EXPECT_NEAR(std::get<0>(find("84")), 72 + 8 * 6.0, 1.0);     // "   line 84": column 8
  EXPECT_NEAR(std::get<1>(find("84")) - std::get<1>(find("Slide")), 83 * 9.0, 1.5);  // 8 lines per inch
  EXPECT_GT(std::get<1>(find("84")), 700);  // the page of 84 lines fills 10.5 inches

  std::string text;
  ASSERT_EQ(Run("pdftotext -layout -f 2 -l 2 " + pdf + " -", &text), 0);
  EXPECT_LT(text.find("line 2"), text.find("line 3"));
  EXPECT_LT(text.find("line 83"), text.find("line 84"));
}

TEST_F(Lpt2PdfTool, A4AndTheFailuresThatLeaveNoPdf) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string capture = Capture("page\f");
  const std::string pdf = dir_ + "/a4.pdf";
  ASSERT_EQ(Run(std::string(LPT2PDF) + " --a4 " + capture + " " + pdf), 0);
  std::string info;
  ASSERT_EQ(Run("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;

  EXPECT_NE(Run(std::string(LPT2PDF) + " " + dir_ + "/missing.prn " + dir_ + "/m.pdf 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/m.pdf"));
  Capture("");
  EXPECT_NE(Run(std::string(LPT2PDF) + " " + dir_ + "/LPT1.PRN " + dir_ + "/e.pdf 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/e.pdf"));
  // More sheets than any printout: refused as soon as they are passed.
  const std::string tooLong = Capture(std::string(lpt::kMostPages + 1, '\f') + "more");
  std::string why;
  EXPECT_EQ(Run(std::string(LPT2PDF) + " " + tooLong + " " + dir_ + "/long.pdf 2>&1", &why), 1);
  EXPECT_EQ(why, "LPT2PDF: " + tooLong + ": more than 100000 pages; no printout is that long\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/long.pdf"));
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  std::string usage;
  EXPECT_EQ(Run(std::string(LPT2PDF) + " --help", &usage), 0);
  EXPECT_NE(usage.find("usage: LPT2PDF"), std::string::npos);
}

// Where the PDF goes: only a regular file (or a new name) is replaced, and
// only whole; a FIFO or a device is written as it stands; standard output
// is "-"; the capture itself is never the output.
TEST_F(Lpt2PdfTool, TheOutputIsWrittenAsWhatItIsAndTheCaptureIsNeverReplaced) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string ref = dir_ + "/ref.prn";
  std::ofstream(ref, std::ios::binary) << "page one\fpage two\f";
  const std::string itself = ": is the capture itself; name another output";
  struct Case {
    const char* what;
    std::string setup;  // shell, in a folder that holds cap.prn
    std::string args;   // LPT2PDF's arguments and redirections
    int status;
    std::string error;  // standard error, a whole line or nothing
    std::string files;  // what the folder holds afterwards
    std::string check;  // shell that must succeed afterwards
    bool read = false;  // out.fifo has a reader: the test
    std::string limit = {};  // run in the tool's own shell just before it
  } cases[] = {
      {"a new name", "", "cap.prn new.pdf", 0, "", "cap.prn new.pdf", "pages new.pdf 2"},
      {"the default name replaces an old PDF, keeps its mode and a file named like the temporary one",
       "echo old >cap.pdf; chmod 640 cap.pdf; echo mine >cap.pdf.part", "cap.prn", 0, "",
       "cap.pdf cap.pdf.part cap.prn", "pages cap.pdf 2 && [ $(stat -c %a cap.pdf) = 640 ] && [ $(cat cap.pdf.part) = mine ]"},
      {"a link to a file stays a link", "echo old >real.pdf; ln -s real.pdf link.pdf", "cap.prn link.pdf", 0, "",
       "cap.prn link.pdf real.pdf", "[ -L link.pdf ] && pages real.pdf 2"},
      {"- is standard output", "", "cap.prn - >std.pdf", 0, "", "cap.prn std.pdf", "pages std.pdf 2"},
      {"- in and - out", "", "- - <cap.prn >std.pdf", 0, "", "cap.prn std.pdf", "pages std.pdf 2"},
      {"a FIFO with a reader gets the PDF", "mkfifo out.fifo", "cap.prn out.fifo", 0, "", "cap.prn got.pdf out.fifo",
       "[ -p out.fifo ] && pages got.pdf 2", true},
      {"a FIFO nobody reads is refused at once", "mkfifo out.fifo", "cap.prn out.fifo", 1,
       "LPT2PDF: out.fifo: no program is reading this FIFO", "cap.prn out.fifo", "[ -p out.fifo ]"},
      {"a character device is written as it stands", "mknod -m 666 mynull c 1 3 2>/dev/null || ln -s /dev/null mynull",
       "cap.prn mynull", 0, "", "cap.prn mynull", "[ -c mynull ]"},
      {"a device that is full", "mknod -m 666 full c 1 7 2>/dev/null || ln -s /dev/full full", "cap.prn full", 1,
       "LPT2PDF: full: No space left on device", "cap.prn full", "[ -c full ]"},
      {"a file over the file-size limit keeps its old version", "echo old >out.pdf", "cap.prn out.pdf", 1,
       "LPT2PDF: out.pdf: File too large", "cap.prn out.pdf", "[ $(cat out.pdf) = old ]", false, "ulimit -f 8"},
      {"the capture as its own output", "", "cap.prn cap.prn", 1, "LPT2PDF: cap.prn" + itself, "cap.prn", "same cap.prn"},
      {"a capture named .pdf and the default output", "mv cap.prn cap.pdf", "cap.pdf", 1, "LPT2PDF: cap.pdf" + itself,
       "cap.pdf", "same cap.pdf"},
      {"a hard link to the capture", "ln cap.prn twin.pdf", "cap.prn twin.pdf", 1, "LPT2PDF: twin.pdf" + itself,
       "cap.prn twin.pdf", "same cap.prn"},
      {"standard output appended to the capture", "", "cap.prn - >>cap.prn", 1,
       "LPT2PDF: standard output" + itself, "cap.prn", "same cap.prn"},
  };
  const std::string helpers = "pages() { pdfinfo \"$1\" 2>/dev/null | grep -q \"^Pages: *$2\\$\"; }; "
                              "same() { cmp -s \"$1\" " + ref + "; }; ";
  int number = 0;
  for (const Case& c : cases) {
    const std::string d = dir_ + "/case" + std::to_string(++number);
    std::filesystem::create_directory(d);
    std::filesystem::copy_file(ref, d + "/cap.prn");
    ASSERT_EQ(Run("cd " + d + " && " + (c.setup.empty() ? ":" : c.setup)), 0) << c.what;
    int reader = -1;
    if (c.read) reader = open((d + "/out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string status = d + ".status", error = d + ".err";
    Run("cd " + d + " && { " + (c.limit.empty() ? ":" : c.limit) + "; " + LPT2PDF + " " + c.args + " 2>" + error + "; echo $? >" + status + "; }");
    if (reader >= 0) {
      std::ofstream got(d + "/got.pdf", std::ios::binary);
      char buffer[4096];
      ssize_t n;
      while ((n = read(reader, buffer, sizeof buffer)) > 0) got.write(buffer, n);
      close(reader);
    }
    std::ifstream statusIn(status), errorIn(error);
    int code = -1;
    statusIn >> code;
    std::string line, lines;
    while (std::getline(errorIn, line)) lines += (lines.empty() ? "" : "\n") + line;
    EXPECT_EQ(code, c.status) << c.what << ": " << lines;
    EXPECT_EQ(lines, c.error) << c.what;
    std::string listing;
    Run("cd " + d + " && LC_ALL=C ls -A | tr '\\n' ' '", &listing);
    EXPECT_EQ(listing, c.files + " ") << c.what;
    EXPECT_EQ(Run("cd " + d + " && " + helpers + c.check), 0) << c.what << ": " << c.check;
  }
}

// A break while the PDF is being made leaves neither it nor its temporary file.
TEST_F(Lpt2PdfTool, ABreakWhileThePdfIsMadeLeavesNothingBehind) {
  const std::string fifo = dir_ + "/in.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(LPT2PDF, LPT2PDF, fifo.c_str(), (dir_ + "/out.pdf").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  const int feed = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // meets the tool's open
  ASSERT_GE(feed, 0);
  ASSERT_EQ(write(feed, "page one\f", 9), 9);
  bool begun = false;
  for (int i = 0; i < 500 && !begun; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      begun = begun || entry.path().filename().string().rfind("out.pdf", 0) == 0;
    if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(begun) << "the tool made no file to write the PDF in";
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(feed);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"in.fifo"});
}

}  // namespace

namespace {

// A slide as a picture: 80 x 25 cells of 9 x 16 pixels in the PC palette.
TEST_F(Lpt2PdfTool, SlidecRendersASlideInThePcColours) {
  std::string scn(2 * 4000, '\0');
  for (size_t cell = 0; cell < 4000; cell += 2) {
    scn[cell] = 'A';
    scn[cell + 1] = 0x1F;  // white on blue
    scn[4000 + cell] = ' ';
    scn[4000 + cell + 1] = 0x40;  // second slide: red
  }
  scn[0] = static_cast<char>(0xDB);  // a full block in yellow, top left
  scn[1] = 0x1E;
  std::ofstream(dir_ + "/KSTEST.SCN", std::ios::binary) << scn;
  ASSERT_EQ(Run("cd " + dir_ + " && " + SLIDEC + " render KSTEST 2 two.png"), 0);
  ASSERT_EQ(Run("cd " + dir_ + " && " + SLIDEC + " render KSTEST.SCN 1 one.png"), 0);
  EXPECT_NE(Run("cd " + dir_ + " && " + SLIDEC + " render KSTEST 3 three.png 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/three.png"));

  const auto pixel = [](cairo_surface_t* s, int x, int y) {
    const auto* data = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
  };
  cairo_surface_t* one = cairo_image_surface_create_from_png((dir_ + "/one.png").c_str());
  ASSERT_EQ(cairo_surface_status(one), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(one), 720);
  EXPECT_EQ(cairo_image_surface_get_height(one), 400);
  EXPECT_EQ(pixel(one, 4, 8), 0xFFFF55u);     // the block fills its cell in yellow
  EXPECT_EQ(pixel(one, 9 + 0, 0), 0x0000AAu);  // the next cell's blue background
  cairo_surface_destroy(one);
  cairo_surface_t* two = cairo_image_surface_create_from_png((dir_ + "/two.png").c_str());
  EXPECT_EQ(pixel(two, 700, 390), 0xAA0000u);
  cairo_surface_destroy(two);
}

}  // namespace

namespace {

// The sample slide show as printed: each section renders to exactly its
// catalogue page count, and the whole printout to those pages plus five of
// contents and index.
TEST_F(Lpt2PdfTool, EachPrintedSectionRendersToItsCataloguePages) {
  int total = 0;
  for (int k = 1; k <= 14; ++k) {
    const std::string capture = dir_ + "/section.prn";
    ASSERT_EQ(Run(std::string(PRINT_CAPTURE) + " " + KELVUE_DIR + " " + capture + " " + std::to_string(k)), 0);
    std::ifstream in(capture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const lpt::Rendering r = lpt::Interpret(bytes);
    EXPECT_EQ(r.pages.size(), SectionCatalogue[k].Pages) << SectionCatalogue[k].BaseName;
    EXPECT_TRUE(r.warnings.empty()) << SectionCatalogue[k].BaseName << ": " << r.warnings.front();
    total += SectionCatalogue[k].Pages;
  }
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string capture = dir_ + "/all.prn", pdf = dir_ + "/all.pdf";
  ASSERT_EQ(Run(std::string(PRINT_CAPTURE) + " " + KELVUE_DIR + " " + capture), 0);
  ASSERT_EQ(Run(std::string(LPT2PDF) + " " + capture + " " + pdf + " >/dev/null"), 0);
  std::string info;
  ASSERT_EQ(Run("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("Pages:           " + std::to_string(total + 5)), std::string::npos) << info;
}

}  // namespace
