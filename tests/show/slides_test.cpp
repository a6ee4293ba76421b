// Slide display: the image, the prompt, then the explanation five lines at
// a time; ten slides to a block of the .SCN file; black and white.
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "show/slides.h"
#include "slides_fixture.h"

namespace keys = pc::keys;

TEST_F(SlidesTest, SlidesShowImagePromptThenTextFiveLinesAtATime) {
  Section(5, SlideText({12, 5, 0}), Screens(3));
  // A separate QueueKeys call for each key gives one batch per wait. Twelve are more than the
  // seven waits expected, so an extra wait would show up in the count instead of running out of
  // keys.
  for (int i = 0; i < 12; ++i) pc::headless::QueueKeys({keys::kSpace});
  Watch();
  Run([] {
    InitScreen();
    ShowSection(5);
    RestoreScreen();
  }, In("KELVUE"));
  // Slide 1: image, 5 + 5 + 2 lines; slide 2: image, 5 lines; slide 3: image only.
  ASSERT_EQ(waits_.size(), 7u);
  // Rows count from 0 here, but AttrAt counts from 1: rows[22] is screen row 23. The 22 characters
  // of the prompt follow 55 of the image, so column 56 is the prompt's first cell, and 3 image
  // cells complete the 80.
  EXPECT_EQ(waits_[0].rows[22], std::string(55, 'A') + " PRESS ANY KEY TO SEE " + std::string(3, 'A'));
  EXPECT_EQ(waits_[0].rows[23], std::string(55, 'A') + "   EXPLANATORY TEXT   " + std::string(3, 'A'));
  EXPECT_EQ(waits_[0].attr2356, 0xF4);
  EXPECT_EQ(waits_[1].rows[19],
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261\u2261"
            "> ANY KEY TO CONTINUE <\u2261\u2261\u2261\u2261\u2261\u2261");
  // The separator is on screen row 20, which leaves rows 21 to 25, here rows[20] to rows[24], for
  // five lines of text.
  EXPECT_EQ(waits_[1].rows[20], "s1l1");
  EXPECT_EQ(waits_[1].rows[24], "s1l5");
  EXPECT_EQ(waits_[2].rows[20], "s1l6");
  EXPECT_EQ(waits_[3].rows[20], "s1l11");
  EXPECT_EQ(waits_[3].rows[21], "s1l12");
  // The last two of 12 lines come after a full group of five, so the row that held "s1l8" must
  // have been blanked.
  EXPECT_EQ(waits_[3].rows[22], "");
  EXPECT_EQ(waits_[4].rows[0].substr(0, 10), std::string(10, 'B'));
  EXPECT_EQ(waits_[5].rows[24], "s2l5");
  EXPECT_EQ(waits_[6].rows[0].substr(0, 10), std::string(10, 'C'));  // no text: no second wait
}

TEST_F(SlidesTest, EleventhSlideComesFromTheSecondBlockAndMissingImagesRepeatSlotOne) {
  // Slides without text wait once each, at the image, so 13 slides make 13 waits.
  Section(6, SlideText(std::vector<int>(13, 0)), Screens(12));
  Watch();
  for (int i = 0; i < 13; ++i) pc::headless::QueueKeys({keys::kSpace});
  Run([] {
    InitScreen();
    ShowSection(6);
    RestoreScreen();
  }, In("KELVUE"));
  ASSERT_EQ(waits_.size(), 13u);
  std::string firstLetters;
  for (int i = 0; i < 13; ++i) firstLetters += waits_[i].rows[0][0];
  // Slides 11 and 12 are the second block's two records; slide 13 finds no
  // record and shows slot 1 again.
  EXPECT_EQ(firstLetters, "ABCDEFGHIJKLK");
}

TEST_F(SlidesTest, TrailingPartOfARecordLeavesTheSlotAsItWas) {
  struct Case {
    const char* name;
    std::string scn;
    int slides;
    std::string firstCells;  // the top-left character of each slide
  };
  // A block holds ten slots. With one byte after ten records, slide 11 finds no whole record in
  // the second block, and slot 1 still holds 'A' from the first. With half a record after twelve,
  // slot 1 was reloaded with 'K', which slide 13 repeats. With no whole record at all, the cells
  // read as zero.
  const Case cases[] = {
      {"one byte after ten records", Screens(10) + "Z", 11, "ABCDEFGHIJA"},
      {"half a record after twelve", Screens(12) + std::string(2000, 'Z'), 13, "ABCDEFGHIJKLK"},
      {"one byte and nothing else", "Z", 1, std::string(1, '\0')},
      {"all but one byte of a record", std::string(3999, 'Z'), 2, std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    Section(6, SlideText(std::vector<int>(c.slides, 0)), c.scn);
    for (int i = 0; i < c.slides; ++i) pc::headless::QueueKeys({keys::kSpace});
    std::string firstCells;
    // The raw character code is collected because some cases expect NUL, which the std::string(n,
    // '\0') values can hold and a plain literal would end at.
    pc::headless::OnWait([&] { firstCells += static_cast<char>(pc::headless::CharAt(1, 1)); });
    EXPECT_EQ(Run([] {
                InitScreen();
                ShowSection(6);
                RestoreScreen();
              }, In("KELVUE")),
              0) << c.name;
    EXPECT_EQ(firstCells, c.firstCells) << c.name;
  }
}

TEST_F(SlidesTest, BlackAndWhiteDisplayTranslatesTheImages) {
  std::string scn = Screens(1, 0x1B);
  // A cell is stored as character then attribute, so byte 3 is the attribute of the second cell.
  scn[3] = 0x71;  // cell 2
  Section(7, SlideText({1}), scn);
  pc::headless::QueueEachKey({keys::kSpace, keys::kSpace});
  uint8_t cell1 = 0, cell2 = 0, prompt = 0, separator = 0, text = 0;
  pc::headless::Setup setup = In("KELVUE");
  setup.args = {"BW"};
  int waits = 0;
  pc::headless::OnWait([&] {
    // The first wait is at the image with its prompt, the second at the text below the separator.
    if (waits++ == 0) {
      cell1 = pc::headless::AttrAt(1, 1);
      cell2 = pc::headless::AttrAt(2, 1);
      prompt = pc::headless::AttrAt(56, 23);
    } else {
      separator = pc::headless::AttrAt(1, 20);
      text = pc::headless::AttrAt(1, 21);
    }
  });
  Run([] {
    InitScreen();
    ShowSection(7);
    RestoreScreen();
  }, setup);
  EXPECT_EQ(cell1, 0x0F);
  EXPECT_EQ(cell2, 0x70);
  // On the colour display the same prompt cell is 0xF4.
  EXPECT_EQ(prompt, 0xF0);
  EXPECT_EQ(separator, 0x70);
  EXPECT_EQ(text, 0x0F);
}

TEST_F(SlidesTest, KeysTypedDuringAnImageDoNotSkipTheExplanation) {
  Section(8, SlideText({3}), Screens(1));
  // Three keys arrive together at the image. Were the two left over kept, they would answer the
  // text's wait; the separate batch below is there to answer it instead.
  pc::headless::QueueKeys({keys::kSpace, keys::kSpace, keys::kSpace});
  pc::headless::QueueKeys({keys::kSpace});
  Watch();
  Run([] {
    InitScreen();
    ShowSection(8);
    RestoreScreen();
  }, In("KELVUE"));
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_EQ(waits_[1].rows[20], "s1l1");
}
