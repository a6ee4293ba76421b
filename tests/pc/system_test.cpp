// The termination chain, run-time errors and the heap.
#include <vector>

#include "harness.h"
#include "pc/pc.h"

// Runs small programs under the test harness and checks how they end: exit code, the exit handlers
// called and the error location those handlers see. The handlers write into the shared `seen`,
// which is reset before a run and read after it.
class SystemTest : public HomeTest {};

namespace {

struct Seen {
  // No run is expected to end with -1, so a handler that never ran shows up.
  int code = -1;
  bool located = false;
  uint16_t segment = 0, offset = 0;
  std::vector<char> order;
};
Seen seen;
pc::ExitProcedure savedExit = nullptr;

void FirstHandler() {
  seen.order.push_back('A');
  seen.code = pc::ExitCode();
  seen.located = pc::ErrorLocation(&seen.segment, &seen.offset);
}

// Puts the saved handler back so that it runs next; without this the chain would end here.
void SecondHandler() {
  seen.order.push_back('B');
  pc::SetExitProc(savedExit);
}

void FailOpening() {
  pc::SetExitProc(FirstHandler);
  pc::File f;
  pc::Assign(f, "MISSING.DAT");
  // Reset only returns the error code; Check turns it into the run-time error.
  pc::Check(pc::Reset(f, 1));
}

}  // namespace

TEST_F(SystemTest, EveryEndRunsTheChainWithCodeAndLocation) {
  seen = {};
  EXPECT_EQ(Run(FailOpening, In()), 2);
  EXPECT_EQ(seen.code, 2);
  ASSERT_TRUE(seen.located);
  // Kept aside because the second run overwrites `seen`.
  const uint16_t seg = seen.segment, ofs = seen.offset;
  // The same failure in the same build is found at the same place.
  seen = {};
  Run(FailOpening, In());
  EXPECT_EQ(seen.segment, seg);
  EXPECT_EQ(seen.offset, ofs);
  // The run time reports what no handler cleared.
  EXPECT_EQ(pc::headless::RowText(1).rfind("Runtime error 2 at ", 0), 0u) << pc::headless::RowText(1);

  seen = {};
  EXPECT_EQ(Run([] {
              pc::SetExitProc(FirstHandler);
              // Must be read before SecondHandler is installed, or it would save itself.
              savedExit = pc::GetExitProc();
              pc::SetExitProc(SecondHandler);
              pc::Halt(255);
            }),
            255);
  EXPECT_EQ(seen.order, (std::vector<char>{'B', 'A'}));
  EXPECT_FALSE(seen.located);

  seen = {};
  EXPECT_EQ(Run([] { pc::SetExitProc(FirstHandler); }), 0);
  EXPECT_EQ(seen.code, 0);
}

TEST_F(SystemTest, HeapOverflowIsRunTimeError203AndReleaseFreesToTheMark) {
  auto setup = In();
  setup.heapLimit = 10000;
  size_t afterRelease = 0;
  EXPECT_EQ(Run([&] {
              // 6000 of 10000 bytes are taken and released, so the next 6000 fit; the last request
              // finds only 4000 and fails.
              const pc::HeapMark mark = pc::MarkHeap();
              pc::GetMem(6000);
              pc::ReleaseHeap(mark);
              afterRelease = pc::MemAvail();
              pc::GetMem(6000);
              pc::GetMem(6000);
            }, setup),
            203);
  EXPECT_EQ(afterRelease, 10000u);
}

TEST_F(SystemTest, UserBreakEndsWith255WithoutLocation) {
  // The break arrives while ReadKey waits.
  pc::headless::OnWait([] { pc::headless::SendBreak(); });
  seen = {};
  EXPECT_EQ(Run([] {
              pc::SetExitProc(FirstHandler);
              pc::ReadKey();
            }),
            255);
  EXPECT_EQ(seen.code, 255);
  EXPECT_FALSE(seen.located);
}
