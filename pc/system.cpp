// The run time: start and end of a program, the termination hook chain,
// run-time errors with their location, breaks and the heap.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

#include "pc/machine.h"

namespace pc {

namespace detail {

std::atomic<bool> breakPending{false};
// Process id of the child that runs, 0 when there is none; the fatal-signal handler reads it to
// stop the child.
volatile sig_atomic_t runningChild = 0;

Machine& M() {
  static Machine machine;
  return machine;
}

constexpr int64_t kFreshMs = 100;

// Shows the page at most once in 100 ms during long work. The first call only starts the clock:
// calls at 0, 60 and 110 ms draw at 110 alone.
bool Working() {
  auto& m = M();
  if (!m.backend) return false;
  const int64_t now = m.backend->OperationClock();
  if (m.lastFreshMs < 0) m.lastFreshMs = now;
  if (now - m.lastFreshMs < kFreshMs) return false;
  m.lastFreshMs = now;
  m.backend->Present();
  return true;
}

// Taking the flag also clears it, so one break halts once. During termination it is left alone, so
// a break cannot cut an exit procedure short here.
void CheckBreak() {
  if (M().terminating) return;
  if (breakPending.exchange(false)) Halt(kUserBreak);
}

void RunErrorAt(int code, const void* address) {
  auto& m = M();
  uintptr_t place = reinterpret_cast<uintptr_t>(address);
  Dl_info info{};
  // Taking off the load base makes the location the same wherever the system loads the module. An
  // offset of 0x12345 is then kept as 0001:2345.
  if (dladdr(address, &info) && info.dli_fbase) place -= reinterpret_cast<uintptr_t>(info.dli_fbase);
  m.exitCode = code;
  m.hasLocation = true;
  m.locSegment = static_cast<uint16_t>(place >> 16);
  m.locOffset = static_cast<uint16_t>(place);
  throw ProgramEnd{};
}

void Boot(std::unique_ptr<Backend> backend, int startMode, std::vector<std::string> params,
          size_t heapLimit, const std::string& hostCwd) {
  // Ends what an earlier run left, its heap blocks and backend, before the new backend moves in.
  Shutdown();
  auto& m = M();
  m.backend = std::move(backend);
  m.video = VideoState{};
  VideoSetMode(startMode);
  m.console = ConsoleState{};
  // Read after the mode is set, since the width follows from it.
  m.console.x2 = VideoColumns();
  m.keys.clear();
  m.params = std::move(params);
  m.exitProc = nullptr;
  m.exitCode = 0;
  m.hasLocation = false;
  m.terminating = false;
  m.fileMode = kReadWrite;
  m.blockReads = 0;
  m.currentDrive = 2;
  m.printerBuffer.clear();
  m.printerFailed = false;
  m.printerCalls = 0;
  m.lastFreshMs = -1;
  m.heapLimit = heapLimit;
  m.heapUsed = 0;
  breakPending = false;
  signal(SIGPIPE, SIG_IGN);  // a printer pipe whose reader has gone is a write error
  signal(SIGXFSZ, SIG_IGN);  // over the file-size limit is a write error, never the end
  signal(SIGCHLD, SIG_DFL);  // children are waited for, even when SIGCHLD came ignored
  LoadDriveMap();
  char cwd[4096];
  if (!hostCwd.empty()) SetCurrentFromHost(hostCwd);
  else if (getcwd(cwd, sizeof cwd)) SetCurrentFromHost(cwd);
}

int RunProgram(void (*program)()) {
  auto& m = M();
  try {
    program();
    m.exitCode = 0;
    m.hasLocation = false;
  } catch (const ProgramEnd&) {
  }
  // Every end runs the chain once; a handler may put another in its place.
  m.terminating = true;
  // The pointer is cleared before the call, so a handler that ends by Halt is not run again, and
  // the loop goes on only if a handler was set meanwhile.
  while (m.exitProc) {
    const ExitProcedure procedure = m.exitProc;
    m.exitProc = nullptr;
    try {
      procedure();
    } catch (const ProgramEnd&) {
    }
  }
  // Looked at after the chain: a handler that calls ClearErrorLocation or Halt suppresses this
  // report.
  if (m.hasLocation) {
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %d at %04X:%04X.", m.exitCode, m.locSegment,
                  m.locOffset);
    WriteLn(report);
  }
  PrinterClose();  // a printout left open ends with the program
  m.backend->Present();
  return m.exitCode;
}

void Shutdown() {
  auto& m = M();
  for (auto& [block, info] : m.heap) std::free(block);
  m.heap.clear();
  m.heapUsed = 0;
  AbandonPrintout();
  ReapPrinterProgram();
  m.backend.reset();
}

}  // namespace detail

using detail::M;

// Entry 0 is the program's own name and is not counted: three entries give 2.
int ParamCount() { return static_cast<int>(M().params.size()) - 1; }

std::string ParamStr(int index) {
  const auto& p = M().params;
  if (index < 0 || index >= static_cast<int>(p.size())) return {};
  return p[index];
}

ExitProcedure GetExitProc() { return M().exitProc; }
void SetExitProc(ExitProcedure procedure) { M().exitProc = procedure; }
int ExitCode() { return M().exitCode; }

bool ErrorLocation(uint16_t* segment, uint16_t* offset) {
  const auto& m = M();
  if (!m.hasLocation) return false;
  *segment = m.locSegment;
  *offset = m.locOffset;
  return true;
}

void ClearErrorLocation() { M().hasLocation = false; }

// The exception unwinds to RunProgram, so destructors on the way run. Clearing the location marks
// this as an end without a run-time error.
void Halt(int code) {
  auto& m = M();
  m.exitCode = code;
  m.hasLocation = false;
  throw detail::ProgramEnd{};
}

// Must stay out of line: inlined, the return address would belong to the caller's caller and the
// wrong place would be reported.
[[gnu::noinline]] void RunError(int code) { detail::RunErrorAt(code, __builtin_return_address(0)); }

[[gnu::noinline]] void Check(int code) {
  if (code != kOk) detail::RunErrorAt(code, __builtin_return_address(0));
}

[[gnu::noinline]] void* GetMem(size_t size) {
  auto& m = M();
  // Compared by subtraction because adding a huge size to heapUsed could wrap; heapUsed never
  // passes the limit, so the difference cannot.
  if (size > m.heapLimit - m.heapUsed) detail::RunErrorAt(kHeapOverflow, __builtin_return_address(0));
  // A request for 0 bytes still gets one, for an address of its own as the key, but counts as 0 in
  // heapUsed.
  void* block = std::calloc(1, size ? size : 1);
  if (!block) detail::RunErrorAt(kHeapOverflow, __builtin_return_address(0));
  m.heap[block] = {size, ++m.heapSerial};
  m.heapUsed += size;
  return block;
}

void FreeMem(void* block) {
  auto& m = M();
  const auto it = m.heap.find(block);
  // A pointer not in the table, such as null or a block already released, is ignored.
  if (it == m.heap.end()) return;
  m.heapUsed -= it->second.size;
  m.heap.erase(it);
  std::free(block);
}

HeapMark MarkHeap() { return {M().heapSerial}; }

// Frees by age, not address: after a mark at serial 5, blocks 6 and 7 go and block 3 stays.
void ReleaseHeap(HeapMark mark) {
  auto& m = M();
  for (auto it = m.heap.begin(); it != m.heap.end();) {
    if (it->second.serial > mark.serial) {
      m.heapUsed -= it->second.size;
      std::free(it->first);
      it = m.heap.erase(it);
    } else {
      ++it;
    }
  }
}

size_t MemAvail() { return M().heapLimit - M().heapUsed; }
size_t MaxAvail() { return MemAvail(); }

}  // namespace pc
