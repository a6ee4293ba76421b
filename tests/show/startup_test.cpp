// The slide show's start-up: KELSHOW starts and ends cleanly, and the
// printer's and the monochrome display's translation tables.
#include <utility>
#include <vector>

#include "console/screen.h"
#include "pc/pc.h"
#include "program_test.h"
#include "show/startup.h"

namespace keys = pc::keys;

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, KelshowStartsAndEndsCleanly) {
  pc::headless::Setup setup = In("KELVUE");
  const std::vector<uint16_t> introThenEsc = {keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace, keys::kSpace,
                                              keys::kEsc};
  pc::headless::QueueEachKey(introThenEsc);
  EXPECT_EQ(Run(KelshowMain, setup), 0);
  EXPECT_EQ(pc::VideoGetMode(), 3);
  EXPECT_EQ(ColourScheme.SchemeBackground, 5);  // the menus' scheme on a colour display
  setup.args = {"BW"};
  pc::headless::QueueEachKey(introThenEsc);
  EXPECT_EQ(Run(KelshowMain, setup), 0);
  EXPECT_EQ(ColourScheme.SchemeBackground, 0);
}

TEST_F(StartupTest, TranslationTables) {
  BuildPrintCharMap();
  BuildMonoAttrMap();
  const std::pair<int, char> print[] = {{65, 'A'}, {201, '+'}, {205, '-'}, {186, '|'}, {219, '*'},
                                        {178, ' '}, {177, ' '}, {176, '*'}, {16, '>'}, {27, '<'},
                                        {0, '*'},   {127, '*'}, {32, ' '}, {126, '~'}};
  for (const auto& [code, ch] : print) EXPECT_EQ(PrintCharMap[code], ch) << code;
  const std::pair<int, int> mono[] = {{0x1B, 0x0F}, {0x1E, 0x07}, {0x5F, 0x70}, {0x70, 0x70}, {0x07, 0x07},
                                      {0x9B, 0x8F}, {0x4E, 0x4E}, {0x08, 0x07}, {0x31, 0x70}, {0x74, 0x70},
                                      {0x20, 0x20}};
  for (const auto& [attr, want] : mono) EXPECT_EQ(MonoAttrMap[attr], want) << std::hex << attr;
}
