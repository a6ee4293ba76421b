// Inside the PC: its whole state and the backend interface. Only pc/ sees it.
#pragma once

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <spawn.h>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "pc/pc.h"

namespace pc::detail {

// What a backend must provide: the machine's link to the outside world.
struct Backend {
  virtual ~Backend() = default;
  // The program is about to wait: show the visible page.
  virtual void Present() = 0;
  // Blocks until keys arrive (pushed with PushKey) or input ends. Returns
  // false on end of input; returns early when a break is pending.
  virtual bool WaitForKeys() = 0;
  // Moves keys that already arrived into the buffer, without waiting.
  virtual void PollKeys() = 0;
  // Waits up to `ms` for `fd` to take bytes (fd < 0: only waits), returning
  // early when keys (moved into the buffer) or a signal arrive. True when
  // `fd` is writable or has failed, so that a write will not block.
  virtual bool WaitWritable(int fd, int ms) = 0;
  // The terminal has hung up (SIGHUP).
  virtual bool HungUp() { return false; }
  // Milliseconds on a steady clock, asked by file and printer operations to
  // keep the screen fresh during long work (headless: each asking is an
  // operation that costs virtual time).
  virtual int64_t OperationClock() = 0;
  virtual void Bell() = 0;
  virtual void Tone(int hz) = 0;
  virtual void ToneOff() = 0;
  virtual void Delay(int ms) = 0;
  virtual struct timespec Now() = 0;  // wall clock
  virtual bool Streaming() const { return false; }
  // Teletype output of the console (only when Streaming()).
  virtual void StreamText(std::string_view /*cp437*/, uint8_t /*attr*/) {}
  virtual void StreamClear() {}
  virtual void StreamMove(int /*dx*/, int /*dy*/) {}
  virtual void BeforeChild() {}
  virtual void AfterChild() {}
  // A printout has ended: the next Present draws the whole screen again,
  // whatever a printer program or device left on the terminal.
  virtual void Repaint() {}
  // Free space a test pretends a drive has; -1 for the real figure.
  virtual int64_t FreeSpaceOverride(char /*drive*/) { return -1; }
  // Every write of a file or the printer: write(2), or a test's disk that
  // fills up (ENOSPC once its room is spent).
  virtual ssize_t DiskWrite(int fd, const void* data, size_t size) { return write(fd, data, size); }
};

// Thrown by Halt to leave the program's frames; caught by the runner only.
struct ProgramEnd {};

struct VideoState {
  std::array<uint8_t, 0x8000> colour{};
  std::array<uint8_t, 0x1000> mono{};
  int mode = 3;
  int page = 0;
  std::array<int, 8> cursorCol{};
  std::array<int, 8> cursorRow{};
  long biosCalls = 0;
};

struct ConsoleState {
  bool direct = true;
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // window, screen coordinates
  uint8_t attr = 0x07;
};

struct HeapBlock {
  size_t size;
  uint64_t serial;
};

struct DriveState {
  std::string root;                     // host directory; empty = none
  std::vector<std::string> current;     // components below the root
};

struct Machine {
  std::unique_ptr<Backend> backend;
  VideoState video;
  ConsoleState console;
  std::deque<uint16_t> keys;

  std::vector<std::string> params;
  ExitProcedure exitProc = nullptr;
  int exitCode = 0;
  bool hasLocation = false;
  uint16_t locSegment = 0, locOffset = 0;
  bool terminating = false;

  int fileMode = kReadWrite;
  long blockReads = 0;  // BlockRead calls, for tests
  std::array<DriveState, 26> drives;
  int currentDrive = 2;  // C:
  std::string printerPath;
  int printerFd = -1;
  int printerChild = -1;  // pid of the lpt1 program of this printout
  std::string printerBuffer;
  bool printerFailed = false;
  int printerCalls = 0;   // printer writes since the clock was last asked

  int64_t lastFreshMs = -1;  // when long work last showed the screen (-1: not yet)

  size_t heapLimit = 64u << 20;
  size_t heapUsed = 0;
  uint64_t heapSerial = 0;
  std::map<void*, HeapBlock> heap;
};

Machine& M();

// Sets up a fresh machine around `backend`: video in `startMode`, drive map
// from the home directory, current drive and directory from `hostCwd` (the
// host's working directory when empty).
void Boot(std::unique_ptr<Backend> backend, int startMode, std::vector<std::string> params,
          size_t heapLimit, const std::string& hostCwd = {});
// Runs `program` and the termination chain; returns the exit code.
int RunProgram(void (*program)());
// Releases what the run left (heap, printer, files); keeps the video memory.
void Shutdown();

// A pending user break (SIGINT, SIGTERM from outside); set by signal handlers.
extern std::atomic<bool> breakPending;
// The child program running now (0: none), for a signal that ends the
// process to take it along.
extern volatile sig_atomic_t runningChild;
// Ends the program with 255 if a break is pending (not while terminating).
void CheckBreak();
// Ctrl-C in the type-ahead buffer becomes a pending break.
void TakeCtrlC();
// Long work looks at the keyboard for Ctrl-C and ends on a pending break.
void LookForBreak();
[[noreturn]] void RunErrorAt(int code, const void* address);

// Puts a key in the type-ahead buffer. A key that does not fit is dropped
// and so is everything typed ahead (one short beep): a paste that overflows
// the buffer never plays itself out key by key. False then: the caller drops
// the rest of the burst too.
bool PushKey(uint16_t key);
// Spawn attributes of a child program: every signal at its default, none held.
void InitChildAttributes(posix_spawnattr_t* attr);
bool TypeAheadFull();
void FlushPrinterBeforeWait();
// Long work shows its screen: called by file and printer operations; draws
// the visible page when 100 ms have passed since it last did (true then).
bool Working();
// Ends a printout that will not be finished (a break, the program's end):
// what the printer has not taken is dropped and the entry closed.
void AbandonPrintout();
// Waits (briefly) for the lpt1 program of an abandoned printout to end.
void ReapPrinterProgram();
// Reads the drive map from ~/.dosdevices (home from $HOME).
void LoadDriveMap();
// Makes the drive holding `hostDir` current, with `hostDir` its directory;
// false (nothing changed) when no drive holds it.
bool SetCurrentFromHost(const std::string& hostDir);
// Seconds since the epoch of a local date and time.
time_t LocalSeconds(const DateTime& d);
// The cell at (col, row) of the active page, 0-based.
uint8_t* CellAt(int page, int col, int row);
void ScrollUp(int page, int x1, int y1, int x2, int y2, uint8_t attr);

}  // namespace pc::detail
