// The slide show's start-up: KELSHOW starts and ends cleanly, in colour and
// in black and white.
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
