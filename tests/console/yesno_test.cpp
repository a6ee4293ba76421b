// The Y/N reply: only Y or N is taken, at the answer place, and keys typed
// before the question do not answer it.
#include <string>
#include <vector>

#include "console/yesno.h"
#include "program_test.h"

namespace keys = pc::keys;

class YesNoTest : public ProgramTest {};

TEST_F(YesNoTest, AskYesNoTakesOnlyYOrNAtTheAnswerPlace) {
  pc::headless::QueueEachKey({keys::CharKey('x'), keys::kEnter, keys::kEsc, keys::F(1), keys::CharKey('y')});
  char answer = 0;
  int rowAfter = 0, colAfter = 0;
  Run([&] {
    pc::Write("Reply Y or N ");
    answer = AskYesNo();
    rowAfter = pc::WhereY();
    colAfter = pc::WhereX();
  });
  EXPECT_EQ(answer, 'Y');
  EXPECT_EQ(pc::headless::RowText(1), "Reply Y or N y");  // as typed, nothing further along
  EXPECT_EQ(pc::headless::Recorded().bells, 4);
  EXPECT_EQ(rowAfter, 2);  // the line is ended once
  EXPECT_EQ(colAfter, 1);
}

TEST_F(YesNoTest, AskYesNoEchoesABlankForAKeyWithoutCharacter) {
  // A rejected x stays at the answer place until F1 overwrites it.
  pc::headless::QueueEachKey({keys::CharKey('x'), keys::F(1), keys::CharKey('n')});
  std::vector<std::string> rows;
  std::vector<int> cols;
  pc::headless::OnWait([&] {
    rows.push_back(pc::headless::Row(1).substr(0, 15));
    cols.push_back(pc::headless::CursorCol());
  });
  char answer = 0;
  Run([&] {
    pc::Write("Reply Y or N ");
    answer = AskYesNo();
  });
  EXPECT_EQ(answer, 'N');
  EXPECT_EQ(rows, (std::vector<std::string>{"Reply Y or N   ", "Reply Y or N x ", "Reply Y or N   "}));
  EXPECT_EQ(cols, (std::vector<int>{14, 14, 14}));
}

TEST_F(YesNoTest, AskYesNoDiscardsKeysTypedBeforeTheQuestion) {
  pc::headless::QueueKeys({keys::CharKey('a'), keys::CharKey('y'), keys::CharKey('y')});
  pc::headless::QueueKeys({keys::CharKey('n')});
  char answer = 0;
  Run([&] {
    pc::ReadKey();  // busy: two y's wait in the buffer
    answer = AskYesNo();
  });
  EXPECT_EQ(answer, 'N');
}
