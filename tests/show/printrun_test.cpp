// The print run: choosing sections with the running total, the contents and
// index question, the codes sent around the pages, the per-section redraw and
// the colour schemes before and after.
#include <filesystem>

#include "console/keyboard.h"
#include "console/screen.h"
#include "printpages_fixture.h"
#include "show/charmaps.h"
#include "show/contents.h"
#include "show/menus.h"
#include "show/printrun.h"

namespace keys = pc::keys;
using printfix::Screens;
using printfix::SlideText;

namespace {

// Keys that turn the open FALSE field into "Y" and leave it with Enter.
const std::vector<uint16_t> kMark = {keys::CtrlKey('Y'), keys::CharKey('Y'), keys::kDel, keys::kEnter};
// Keys that turn the open field into "NO" and leave it with Enter.
const std::vector<uint16_t> kUnmark = {keys::CtrlKey('Y'), keys::kEnter};

// The literal is split before the 0 because a hex escape takes every hex digit that follows:
// "\x1B0" would be read as one character.
const std::string kSetUp = "\x1B@\x1BM\x1B" "0";  // reset, elite, 8 lines per inch
// The last byte is the margin's column count and not a form feed, although it has the same value.
// Cutting a whole run's output at form feeds would therefore split it here.
const std::string kMargin = "\x1Bl\x0C";
const std::string kReset = "\x1B@";

}  // namespace

// Drives the print run by queued keys and keeps a picture of the screen at every wait. The printed
// bytes are compared with a stream put together from the code strings above, ContentsText and
// SectionBytes, so these tests check the order and framing of the parts and leave the page layout
// to the page tests.
class PrintRunTest : public printfix::PrintTest {
 protected:
  // Section k gets k text lines under one screen, which makes the sections' bytes differ while
  // each still fits on one page. The page counts on the selection screen come from the catalogue
  // and do not match these short files.
  void SetUp() override {
    PrintTest::SetUp();
    for (int k = 1; k <= 14; ++k) Section(k, SlideText({k}), Screens(1));
  }

  // What the screen shows at one wait for a key.
  struct Wait {
    std::vector<std::string> rows;   // CP437 bytes, 1..25 at [0..24]
    std::vector<uint8_t> attrCol11;  // attribute at column 11 of rows 1..25
    // The total stands right-aligned in columns 69 to 72 of row 12, the same row that lists
    // section 2.
    std::string Total() const { return rows[11].substr(68, 4); }
    // Rows are searched one at a time, so a text that runs over a line end on the screen is not
    // found.
    bool Shows(std::string_view text) const {
      for (const auto& r : rows)
        if (r.find(text) != std::string::npos) return true;
      return false;
    }
  };
  std::vector<Wait> waits_;

  // Runs the print run with these keys (each its own batch), watching every wait.
  int RunPrint(std::vector<uint16_t> keys, int startMode = 3,
               std::function<void()> beforeRun = [] {}) {
    // Tests take the first and last entries as the first and last screens of their run, so entries
    // of an earlier run must not remain.
    waits_.clear();
    pc::headless::QueueEachKey(keys);
    pc::headless::OnWait([this] {
      // The picture is taken when the program asks for a key, before that key acts. With one key
      // to a batch, waits_[0] is what stood on the screen before the first key and waits_[1] what
      // that key led to.
      Wait w;
      w.rows = ScreenCells();
      // Column 11 lies between the TRUE or FALSE field and the page count, so it shows the
      // highlight of the line and not the colour of the field being edited.
      for (int r = 1; r <= pc::kRows; ++r) w.attrCol11.push_back(pc::headless::AttrAt(11, r));
      waits_.push_back(w);
    });
    pc::headless::Setup setup = In("KELVUE");
    setup.startMode = startMode;
    return Run([beforeRun] {
      InitScreen();
      // Modes 1 and 3 start in the menus' colours: background 5, secondary 15, primary 11. In
      // monochrome the scheme left by InitScreen stays.
      if (Video.VideoMode == 1 || Video.VideoMode == 3) SetColourScheme(5, 15, 11);
      BuildPrintCharMap();
      LoadPrinterCodes();
      // The hook comes after the codes are loaded and the scheme is set, so a test can overwrite a
      // code without it being loaded over, or copy the scheme in force.
      beforeRun();
      PrintSlideShow();
      RestoreScreen();
    }, setup);
  }

  // The pages of these sections as PrintSection alone prints them.
  std::string SectionBytes(std::vector<int> sections, bool marginByCode = true) {
    // The printer file is removed before and after, so the caller must have read its own output
    // first. This is a further Run as well, so recorded values such as the clock should be taken
    // before calling it.
    std::filesystem::remove(Home("LPT1.PRN"));
    // An ASSERT cannot stand here, because it returns without a value and this method returns a
    // string.
    EXPECT_EQ(Run([&] {
                BuildPrintCharMap();
                MarginByCode = marginByCode;
                LoadPrinterCodes();
                for (int k : sections) PrintSection(k);
                pc::Check(pc::PrinterClose());
              }, In("KELVUE")),
              0);
    const std::string bytes = Printed();
    std::filesystem::remove(Home("LPT1.PRN"));
    return bytes;
  }

  static std::vector<uint16_t> Keys(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  // The parentheses matter: with braces the vector would hold the two numbers themselves instead
  // of `times` copies of the key.
  static std::vector<uint16_t> Repeat(uint16_t key, int times) { return std::vector<uint16_t>(times, key); }
};

TEST_F(PrintRunTest, SelectionScreenAndInstructions) {
  // Space closes the instructions, Esc ends the selection, N declines contents and index, and the
  // last Space answers the closing box. Other tests below use the same four steps.
  ASSERT_EQ(RunPrint({keys::kSpace, keys::kEsc, keys::CharKey('N'), keys::kSpace}), 0);
  ASSERT_GE(waits_.size(), 2u);
  // First the boxed instructions over the selection screen.
  const Wait& instructions = waits_[0];
  EXPECT_EQ(instructions.rows[5].substr(5, 66), " If the correct printer control codes are entered on the previous ");
  EXPECT_EQ(instructions.rows[19].substr(5, 33), " ANY KEY TO MAKE YOUR SELECTIONS ");
  // Then the selection screen, back whole.
  const Wait& selection = waits_[1];
  const std::string box = "\xB3             \xB3";
  EXPECT_EQ(selection.rows[0], " Change the FALSE entries to TRUE for those sections you wish to print. Use the ");
  EXPECT_EQ(selection.rows[4], " note of the sections printed to save accidentally selecting them again. Move   ");
  EXPECT_EQ(selection.rows[7], " TRUE TO   PRINTS   SECTION" + std::string(35, ' ') + "\xDA" + std::string(13, '\xC4') + "\xBF   ");
  EXPECT_EQ(selection.rows[8].substr(0, 42), "  SELECT    PAGES     ID       DESCRIPTION");
  EXPECT_EQ(selection.rows[8].substr(62, 15), "\xB3 Total Pages \xB3");
  EXPECT_EQ(selection.rows[9].substr(62, 15), "\xB3to be Printed\xB3");
  // Section k is listed on row 10 + k, index 9 + k: section 1 at index 10 and section 14 at index
  // 23. The instructions covered rows 5 to 21, so the rows checked in that range also show that
  // the screen beneath came back.
  EXPECT_EQ(selection.rows[10], "   FALSE        3      1       INTRODUCTION AND MAIN MENU" + std::string(5, ' ') + box + "   ");
  EXPECT_EQ(selection.rows[11].substr(62, 15), "\xB3       0     \xB3");
  EXPECT_EQ(selection.rows[12].substr(62, 15), "\xC0" + std::string(13, '\xC4') + "\xD9");
  EXPECT_EQ(selection.rows[23].substr(0, 66), "   FALSE        8     14       QUARTER END, YEAR END AND UTILITIES");
}

TEST_F(PrintRunTest, TheBoxesStandWhereTheyShouldAndTheQuestionRings) {
  ASSERT_EQ(RunPrint({keys::kSpace, keys::kEsc, keys::CharKey('N'), keys::kSpace}), 0);
  EXPECT_EQ(pc::headless::Recorded().bells, 1) << "the question rings once, N is taken at once";
  // The loop keeps the last wait that shows the question. The pointer goes into waits_ and holds
  // until the next RunPrint clears it.
  const Wait* question = nullptr;
  for (const Wait& w : waits_)
    if (w.Shows(" Press Y or N ")) question = &w;
  ASSERT_NE(question, nullptr);
  struct Case {
    const char* box;
    const Wait* wait;
    int col, row;  // where the text starts on the screen
    std::string text;
  };
  // Frame rows start at the box's left column and text rows one column further right. The
  // instructions take columns 5 to 76, the question 13 to 65 and the closing box 20 to 61, so a
  // box moved by one column or row fails here.
  const Case cases[] = {
      {"instructions", &waits_.front(), 5, 5, "\xC9" + std::string(70, '\xCD') + "\xBB"},
      {"instructions", &waits_.front(), 6, 6, " If the correct printer control codes are entered on the previous"},
      {"instructions", &waits_.front(), 6, 17, " Printer should be \"On Line\" and the print head should be just below"},
      {"instructions", &waits_.front(), 6, 18, " the perforations at the top of the first sheet."},
      {"instructions", &waits_.front(), 5, 19, "\xBA" + std::string(70, ' ') + "\xBA"},
      {"instructions", &waits_.front(), 6, 20, " ANY KEY TO MAKE YOUR SELECTIONS "},
      {"instructions", &waits_.front(), 5, 21, "\xC8" + std::string(70, '\xCD') + "\xBC"},
      {"question", question, 13, 5, "\xC9" + std::string(51, '\xCD') + "\xBB"},
      {"question", question, 14, 6, " Press Y if you want to print a Table of Contents"},
      {"question", question, 14, 10, " Contents & Index prints an additional 5 pages."},
      {"question", question, 14, 12, "                     -OR-"},
      {"question", question, 14, 14, " Press N to skip printing of Contents and Index"},
      {"question", question, 14, 16, " session)."},
      {"question", question, 14, 18, " Press Y or N "},
      {"question", question, 13, 19, "\xC8" + std::string(51, '\xCD') + "\xBC"},
      {"closing", &waits_.back(), 20, 4, "\xC9" + std::string(40, '\xCD') + "\xBB"},
      {"closing", &waits_.back(), 21, 5, " Your selections have all been printed."},
      {"closing", &waits_.back(), 21, 6, "  PRESS ANY KEY TO RETURN TO THE MENU "},
      {"closing", &waits_.back(), 20, 7, "\xC8" + std::string(40, '\xCD') + "\xBC"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.wait->rows[static_cast<size_t>(c.row - 1)].substr(static_cast<size_t>(c.col - 1), c.text.size()),
              c.text)
        << c.box << " row " << c.row;
}

TEST_F(PrintRunTest, NothingSelectedAndNoContentsPrintsNothing) {
  ASSERT_EQ(RunPrint({keys::kSpace, keys::kEsc, keys::CharKey('N'), keys::kSpace}), 0);
  EXPECT_FALSE(std::filesystem::exists(Home("LPT1.PRN"))) << "not even a code";
  // A reset is followed by a pause of five seconds on the headless clock, so a shorter run cannot
  // have contained one.
  EXPECT_LT(pc::headless::Recorded().clockMs, 5000) << "no reset, no pause";
  EXPECT_TRUE(waits_.back().Shows(" Your selections have all been printed."));
  EXPECT_TRUE(waits_.back().Shows("  PRESS ANY KEY TO RETURN TO THE MENU "));
}

TEST_F(PrintRunTest, NothingSelectedWithContentsPrintsTheFivePagesAfterOneReset) {
  ASSERT_EQ(RunPrint({keys::kSpace, keys::kEsc, keys::CharKey('Y'), keys::kSpace}), 0);
  // With no section marked, neither the set-up codes nor the margin code is sent, and no second
  // reset follows the contents.
  EXPECT_TRUE(Printed() == kReset + ContentsText()) << "reset, then the contents as they stand";
  EXPECT_GE(pc::headless::Recorded().clockMs, 5000);
  // Less than two pauses of five seconds have passed, which leaves room for one reset.
  EXPECT_LT(pc::headless::Recorded().clockMs, 10000);
}

TEST_F(PrintRunTest, ContentsFormFeedsAreTheUsersCode) {
  ASSERT_EQ(RunPrint({keys::kSpace, keys::kEsc, keys::CharKey('Y'), keys::kSpace}, 3,
                     [] { PrinterCodes[FormFeed - 1] = {2, {13, 12}}; }),
            0);
  std::string expected = ContentsText();
  for (size_t at; (at = expected.find('\f')) != std::string::npos;) expected.replace(at, 1, "\r#");
  for (char& c : expected)
    if (c == '#') c = '\f';
  EXPECT_TRUE(Printed() == kReset + expected);
}

TEST_F(PrintRunTest, MarkedSectionsShowTheirTotalAndPrintBetweenSetUpAndReset) {
  // Sections 2 and 11 marked, then contents and index as well.
  const auto keys = Keys({{keys::kSpace, keys::kDown}, kMark, Repeat(keys::kDown, 8), kMark, {keys::kEsc},
                          {keys::CharKey('Y'), keys::kSpace}});
  ASSERT_EQ(RunPrint(keys), 0);
  // The clock and the printed bytes are taken now because SectionBytes below starts another run
  // and removes the printer file.
  const long clockMs = pc::headless::Recorded().clockMs;
  const std::string printed = Printed();
  // The contents go out after a plain reset, before the set-up and margin codes that the slide
  // pages need. kSetUp itself begins with a reset, which with the first and the last makes three.
  const std::string expected = kReset + ContentsText() + kSetUp + kMargin + SectionBytes({2, 11}) + kReset;
  EXPECT_TRUE(printed == expected) << "printed " << printed.size() << " bytes, expected " << expected.size();

  // At the question: both lines highlighted, the total 21 + 14.
  const Wait* question = nullptr;
  for (const Wait& w : waits_)
    if (w.Shows(" Press Y or N ")) question = &w;
  ASSERT_NE(question, nullptr);
  // The total adds up catalogue pages, although the two sections written by SetUp print one page
  // apiece.
  EXPECT_EQ(question->Total(), "  35");
  // Scheme (0, 11, 15): reverse is black on light grey, normal white on black.
  EXPECT_EQ(question->attrCol11[11], 0x70) << "section 2 is highlighted";
  EXPECT_EQ(question->attrCol11[12], 0x0F) << "section 3 is not";
  EXPECT_EQ(question->attrCol11[20], 0x70) << "section 11 is highlighted";
  // TRUE is padded to the five characters of FALSE, so nothing of the old word remains in the
  // field.
  EXPECT_EQ(question->rows[11].substr(3, 5), "TRUE ");
  EXPECT_EQ(question->rows[20].substr(3, 5), "TRUE ");
  // After the run: the highlight gone and nothing left to print.
  const Wait& closing = waits_.back();
  EXPECT_TRUE(closing.Shows(" Your selections have all been printed."));
  EXPECT_EQ(closing.Total(), "   0");
  EXPECT_EQ(closing.attrCol11[11], 0x0F);
  EXPECT_EQ(closing.attrCol11[20], 0x0F);
  // Three resets, each followed by its pause.
  EXPECT_GE(clockMs, 15000);
}

TEST_F(PrintRunTest, MovesOverTheListAndTheTotalFollowsEveryChange) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // after the instructions, up to the end of the selection
    std::string total;           // at the question
    std::vector<int> marked;
  };
  // In the second case Enter moves from section 1 to 2, Up goes back, and End leaves the list. F8
  // and PgDn each move down one line, from 1 to 3. The last two cases need no Esc, because Enter
  // on section 14 ends the list; thirteen Downs lead there from section 1.
  const Case cases[] = {
      {"Up on section 1 stays there", Keys({{keys::kUp, keys::kPgUp}, kMark, {keys::kEsc}}), "   3", {1}},
      {"set back to FALSE", Keys({kMark, {keys::kUp}, kUnmark, {keys::kEnd}}), "   0", {}},
      {"Home goes back to section 1", Keys({Repeat(keys::kTab, 3), {keys::kHome}, kMark, {keys::kEsc}}), "   3", {1}},
      {"F8 and PgDn move on", Keys({{keys::F(8), keys::kPgDn}, kMark, {keys::kEsc}}), "  11", {3}},
      {"Down on section 14 ends the list", Keys({Repeat(keys::kDown, 13), kMark}), "   8", {14}},
      {"every section", Keys({kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark,
                              kMark, kMark, kMark, kMark, kMark}),
       " 104", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Home("LPT1.PRN"));
    ASSERT_EQ(RunPrint(Keys({{keys::kSpace}, c.keys, {keys::CharKey('N'), keys::kSpace}})), 0) << c.name;
    const Wait* question = nullptr;
    for (const Wait& w : waits_)
      if (w.Shows(" Press Y or N ")) question = &w;
    // If the list did not end, the N meant for the question would be taken by the list, and no
    // wait would show the question.
    ASSERT_NE(question, nullptr) << c.name << ": the list did not end";
    EXPECT_EQ(question->Total(), c.total) << c.name;
    std::vector<int> shown;
    for (int k = 1; k <= 14; ++k)
      if (question->rows[9 + k].substr(3, 5) == "TRUE ") shown.push_back(k);
    EXPECT_EQ(shown, c.marked) << c.name;
    // This must be read before the next line, where SectionBytes removes the printer file.
    const std::string printed = Printed();
    // With nothing marked the stream is empty: the set-up codes and the final reset are left out
    // along with the pages.
    const std::string expected = c.marked.empty() ? "" : kSetUp + kMargin + SectionBytes(c.marked) + kReset;
    EXPECT_TRUE(printed == expected) << c.name;
  }
}

TEST_F(PrintRunTest, WithoutAMarginCodeEveryPageLineGetsTwelveSpaces) {
  const auto keys = Keys({{keys::kSpace}, kMark, {keys::kEsc, keys::CharKey('N'), keys::kSpace}});
  struct Case {
    const char* name;
    PrinterCodeRecord margin;
  };
  // A margin code counts as absent in two ways: three bytes that are all 0, or a count of 0 even
  // though bytes are stored. In both cases no margin code goes out and the lines get spaces
  // instead.
  const Case cases[] = {{"codes all 0", {3, {0, 0, 0}}}, {"count 0", {0, {27, 108, 12}}}};
  for (const auto& c : cases) {
    std::filesystem::remove(Home("LPT1.PRN"));
    const PrinterCodeRecord margin = c.margin;
    ASSERT_EQ(RunPrint(keys, 3, [margin] { PrinterCodes[LeftMargin12 - 1] = margin; }), 0) << c.name;
    const std::string printed = Printed();
    const std::string expected = kSetUp + SectionBytes({1}, false) + kReset;
    EXPECT_TRUE(printed == expected) << c.name;
    // The first page opens with the top border of a screen, so twelve spaces and its corner must
    // follow the set-up codes directly.
    EXPECT_EQ(printed.substr(kSetUp.size(), 13), "            +") << c.name;
  }
}

TEST_F(PrintRunTest, ColourSchemesBeforeAndAfter) {
  const auto keys = std::vector<uint16_t>{keys::kSpace, keys::kEsc, keys::CharKey('N'), keys::kSpace};
  // Colour: black while choosing, the menus' magenta afterwards.
  ASSERT_EQ(RunPrint(keys, 3), 0);
  EXPECT_EQ(waits_[1].attrCol11[0], 0x0B) << "light cyan on black";
  const Wait& closing = waits_.back();
  EXPECT_TRUE(closing.Shows(" Your selections have all been printed."));
  // Choosing ran on a black background, so these three values show that the scheme set before the
  // run has been put back.
  EXPECT_EQ(ColourScheme.SchemeBackground, 5);
  EXPECT_EQ(ColourScheme.SchemeSecondary, 15);
  EXPECT_EQ(ColourScheme.SchemePrimary, 11);
  // Monochrome: the scheme in force stays, before and after.
  ColourSchemeState before{};
  // Mode 7 skips the colour scheme in RunPrint, so the values to expect are copied just before the
  // print run starts and not written out here.
  ASSERT_EQ(RunPrint(keys, 7, [&before] { before = ColourScheme; }), 0);
  EXPECT_EQ(ColourScheme.SchemeBackground, before.SchemeBackground);
  EXPECT_EQ(ColourScheme.SchemeSecondary, before.SchemeSecondary);
  EXPECT_EQ(ColourScheme.SchemePrimary, before.SchemePrimary);
}

// The file is removed after SetUp wrote it, and section 2 is marked so that the run needs it. The
// last screen recorded is the error message, so the run does not go on to the closing box.
TEST_F(PrintRunTest, AMissingSlideFileEndsTheRunThroughTheHandler) {
  std::filesystem::remove(Home("KELVUE/") + SectionCatalogue[2].BaseName + ".SCN");
  const auto keys = Keys({{keys::kSpace, keys::kDown}, kMark, {keys::kEsc, keys::CharKey('N'), keys::kSpace}});
  EXPECT_EQ(RunPrint(keys), pc::kFileNotFound);
  EXPECT_TRUE(waits_.back().Shows("FILE NOT FOUND"));
}

TEST_F(PrintRunTest, TheTopMenusSecondItemChecksTheCodesThenPrints) {
  waits_.clear();
  // F2 picks the second item, End leaves the screen of printer codes, and Space closes the
  // instructions. Then section 1 is marked and the run finished as in the other tests; the last
  // Esc leaves the top menu.
  pc::headless::QueueEachKey({keys::F(2), keys::kEnd, keys::kSpace, kMark[0], kMark[1], kMark[2], kMark[3],
                              keys::kEsc, keys::CharKey('N'), keys::kSpace, keys::kEsc});
  pc::headless::OnWait([this] {
    Wait w;
    w.rows = ScreenCells();
    for (int r = 1; r <= pc::kRows; ++r) w.attrCol11.push_back(pc::headless::AttrAt(11, r));
    waits_.push_back(w);
  });
  // The run enters through TopMenu, so RunPrint, which calls PrintSlideShow directly, does not
  // serve here, and the watching of waits is set up again above.
  ASSERT_EQ(Run([] {
              InitScreen();
              SetColourScheme(5, 15, 11);
              BuildPrintCharMap();
              TopMenu();
              RestoreScreen();
            }, In("KELVUE")),
            0);
  ASSERT_GE(waits_.size(), 4u);
  const Wait& codes = waits_[1];
  EXPECT_TRUE(codes.Shows("  Please check the control codes that have to be sent to your printer for the"));
  // The high four bits of an attribute are the background, so the shift compares that alone.
  EXPECT_EQ(codes.attrCol11[0] >> 4, 0) << "the codes are checked on black";
  EXPECT_TRUE(waits_[2].Shows(" ANY KEY TO MAKE YOUR SELECTIONS "));
  const Wait& menu = waits_.back();
  EXPECT_TRUE(menu.Shows("PRINT SLIDE SHOW, FORMATTED FOR 3 RING BINDER"));
  EXPECT_EQ(menu.attrCol11[0] >> 4, 5) << "the menu is drawn again in its own scheme";
  const std::string printed = Printed();
  EXPECT_TRUE(printed == kSetUp + kMargin + SectionBytes({1}) + kReset);
  // The codes were looked at but not changed, and no configuration file is left behind.
  EXPECT_FALSE(std::filesystem::exists(Home("KELVUE/KELSHOW.CFG")));
}
