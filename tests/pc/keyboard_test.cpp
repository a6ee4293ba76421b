// The keyboard: keys arrive in batches into the PC's 15-key buffer.
#include <string>
#include <vector>

#include "harness.h"
#include "pc/pc.h"

namespace keys = pc::keys;

class TypeAheadTest : public HomeTest {};

TEST_F(TypeAheadTest, KeysArriveInBatchesAndTypeAheadCanBeFlushed) {
  pc::headless::QueueInput("\x1b[Ax");
  pc::headless::QueueKeys({keys::kEnter});
  std::vector<uint16_t> got;
  EXPECT_EQ(Run([&] {
              got.push_back(pc::ReadKey());  // Up; 'x' stays typed ahead
              pc::FlushKeys();
              got.push_back(pc::ReadKey());
              pc::ReadKey();  // no more input: ends as a break
            }),
            255);
  EXPECT_EQ(got, (std::vector<uint16_t>{keys::kUp, keys::kEnter}));
}

// A paste that overflows the 15-key buffer goes whole, with the keys typed
// before it: the program answers the next key at once.
TEST_F(TypeAheadTest, APasteBeyondTheTypeAheadBufferIsDroppedWithOneBeep) {
  pc::headless::QueueInput(std::string(500, 'x'));
  pc::headless::QueueKeys({keys::kEsc});
  int taken = 0;
  EXPECT_EQ(Run([&] {
              while (pc::ReadKey() != keys::kEsc) {
                ++taken;
                pc::Delay(kBuzzMs);  // each one rejected with the pager's tone
              }
            }),
            0);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(pc::headless::Recorded().bells, 1);
  EXPECT_EQ(pc::headless::Recorded().clockMs, 0);
}
