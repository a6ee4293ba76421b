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

// KeyPressed tells of a key typed ahead and leaves it to be read; a break
// ends the program there, as it does any wait for a key.
TEST_F(TypeAheadTest, KeyPressedTellsOfAWaitingKeyAndLeavesIt) {
  pc::headless::QueueKeys({keys::kEnter, keys::kEsc});
  std::vector<bool> pressed;
  std::vector<uint16_t> got;
  EXPECT_EQ(Run([&] {
              pressed.push_back(pc::KeyPressed());  // the batch comes at the first wait
              got.push_back(pc::ReadKey());
              pressed.push_back(pc::KeyPressed());
              pressed.push_back(pc::KeyPressed());
              got.push_back(pc::ReadKey());
              pressed.push_back(pc::KeyPressed());
              pc::headless::SendBreak();
              pc::KeyPressed();
              pressed.push_back(true);  // never reached
            }),
            pc::kUserBreak);
  EXPECT_EQ(pressed, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(got, (std::vector<uint16_t>{keys::kEnter, keys::kEsc}));
}
