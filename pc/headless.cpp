/*
 * Stands in for the terminal backend so that a program function can run in-process against a
 * script. Queued key batches, callbacks, the setup and the record live in one static object, which
 * the free functions and the backend share. Input is therefore queued before the run, or from a
 * callback during it; the end of a run clears queue and callbacks but leaves the record to be
 * read. Time is a counter moved by delays and file operations, not by the host's clock.
 */
#include "pc/headless.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <unistd.h>
#include <poll.h>

#include "pc/cp437.h"
#include "pc/keydecode.h"
#include "pc/machine.h"

namespace pc::headless {

namespace {

using detail::M;

struct Script {
  std::deque<std::vector<uint16_t>> batches;
  std::function<void()> onWait;
  std::function<void()> onPresent;
  std::function<void()> onPrinterWait;
  Record record;
  Setup setup;
};

Script& S() {
  static Script script;
  return script;
}

class HeadlessBackend final : public detail::Backend {
 public:
  void Present() override {
    ++S().record.presents;
    if (S().onPresent) S().onPresent();
  }

  // The callback runs first, so a batch it queues is delivered by this same wait. A pending break
  // returns true with the batch untouched, and the caller's loop then acts on the break. False
  // means the script has run out, which the keyboard code turns into a user break.
  bool WaitForKeys() override {
    auto& s = S();
    ++s.record.waits;
    if (s.onWait) s.onWait();
    if (detail::breakPending) return true;
    if (s.batches.empty()) return false;
    // A refused key means the type-ahead buffer was just emptied, so the rest of the batch is
    // dropped with it.
    for (const uint16_t key : s.batches.front())
      if (!detail::PushKey(key)) break;
    s.batches.pop_front();
    return true;
  }

  void PollKeys() override {}

  bool WaitWritable(int fd, int ms) override {
    auto& s = S();
    ++s.record.printerWaits;
    if (s.onPrinterWait) s.onPrinterWait();
    if (detail::breakPending) return false;
    // Keys typed while the printer is busy arrive meanwhile.
    if (!s.batches.empty()) {
      for (const uint16_t key : s.batches.front())
        if (!detail::PushKey(key)) break;
      s.batches.pop_front();
    }
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, ms) > 0;
  }

  // Asking for the time is what advances it, by operationMs per call.
  int64_t OperationClock() override {
    S().record.clockMs += S().setup.operationMs;
    return S().record.clockMs;
  }
  void Bell() override { ++S().record.bells; }

  // Closes a tone still sounding, so at most the last event has the open duration -1.
  void Tone(int hz) override {
    ToneOff();
    S().record.tones.push_back({hz, S().record.clockMs, -1});
  }

  void ToneOff() override {
    auto& tones = S().record.tones;
    if (!tones.empty() && tones.back().durationMs < 0)
      tones.back().durationMs = S().record.clockMs - tones.back().startMs;
  }

  void Delay(int ms) override { S().record.clockMs += ms; }

  timespec Now() override {
    const long ms = S().record.clockMs;
    // At 1500 ms this adds 1 second and gives 500000000 nanoseconds.
    return {detail::LocalSeconds(S().setup.clock) + ms / 1000, (ms % 1000) * 1000000};
  }

  int64_t FreeSpaceOverride(char drive) override {
    const auto& spaces = S().setup.freeSpace;
    const auto it = spaces.find(drive);
    return it == spaces.end() ? -1 : it->second;
  }

  // With room for 10 bytes, a write of 16 puts down at most 10 and returns that short count; once
  // the room is 0, the next fails with ENOSPC. The room counted down is in the script's copy of
  // the setup.
  ssize_t DiskWrite(int fd, const void* data, size_t size) override {
    int64_t& room = S().setup.diskRoom;
    if (room < 0) return write(fd, data, size);
    if (room == 0 && size > 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = write(fd, data, std::min<size_t>(size, static_cast<size_t>(room)));
    if (n > 0) room -= n;
    return n;
  }
};

}  // namespace

void QueueKeys(std::vector<uint16_t> batch) { S().batches.push_back(std::move(batch)); }

void QueueEachKey(const std::vector<uint16_t>& keys) {
  for (const uint16_t k : keys) QueueKeys({k});
}

void QueueInput(std::string_view bytes) {
  std::vector<uint16_t> batch;
  std::string pending(bytes);
  while (!pending.empty()) {
    const DecodeResult r = DecodeKey(pending, true);
    if (r.status == DecodeStatus::kAccepted) batch.push_back(r.key);
    // Removes at least one byte, so the loop ends whatever the decoder reports.
    pending.erase(0, r.length ? r.length : 1);
  }
  QueueKeys(std::move(batch));
}

void OnWait(std::function<void()> callback) { S().onWait = std::move(callback); }
void OnPresent(std::function<void()> callback) { S().onPresent = std::move(callback); }
void OnPrinterWait(std::function<void()> callback) { S().onPrinterWait = std::move(callback); }
void SendBreak() { detail::breakPending = true; }

void ClearInput() {
  S().batches.clear();
  S().onWait = nullptr;
  S().onPresent = nullptr;
  S().onPrinterWait = nullptr;
}

namespace {

int RunProgramOnce(void (*program)(), const Setup& setup) {
  auto& s = S();
  s.setup = setup;
  s.record = Record{};
  std::vector<std::string> params{"PROGRAM"};
  params.insert(params.end(), setup.args.begin(), setup.args.end());
  detail::Boot(std::make_unique<HeadlessBackend>(), setup.startMode, std::move(params), setup.heapLimit,
               setup.hostCwd);
  const int code = detail::RunProgram(program);
  // Copied before Shutdown, which releases the machine's state.
  s.record.blockReads = M().blockReads;
  // The machine's video memory outlives the run; the rest is released.
  auto video = M().video;
  detail::Shutdown();
  M().video = video;
  ClearInput();
  return code;
}

}  // namespace

int Run(std::function<void()> program, const Setup& setup) {
  // RunProgram takes a plain function pointer, which cannot carry captures, so the callable is
  // reached through this static; one run at a time.
  static std::function<void()> current;
  current = std::move(program);
  void (*trampoline)() = [] { current(); };
  const int code = RunProgramOnce(trampoline, setup);
  current = nullptr;
  return code;
}

const Record& Recorded() { return S().record; }

// A cell is two bytes, character then attribute: column 3 of row 2 is at (80 + 2) * 2 = 164, its
// attribute at 165.
uint8_t CharAt(int col, int row) { return VideoPage(VideoGetPage())[((row - 1) * 80 + col - 1) * 2]; }
uint8_t AttrAt(int col, int row) { return VideoPage(VideoGetPage())[((row - 1) * 80 + col - 1) * 2 + 1]; }

std::string Row(int row) {
  std::string out;
  for (int col = 1; col <= 80; ++col) out += static_cast<char>(CharAt(col, row));
  return out;
}

std::string RowText(int row) {
  std::string out;
  for (int col = 1; col <= 80; ++col) {
    const uint8_t ch = CharAt(col, row);
    AppendUtf8(out, ch == 0 ? U' ' : kCp437ToUnicode[ch]);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int CursorCol() {
  int col = 0, row = 0;
  VideoGetCursor(VideoGetPage(), &col, &row);
  return col + 1;
}

int CursorRow() {
  int col = 0, row = 0;
  VideoGetCursor(VideoGetPage(), &col, &row);
  return row + 1;
}

}  // namespace pc::headless
