// The PC without a terminal: runs a program function in-process for tests.
// Keys come from a script, tones and delays run on a virtual clock, and the
// screen, printer and files are there to read afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pc/pc.h"

namespace pc::headless {

struct Setup {
  int startMode = 3;
  std::vector<std::string> args;  // the command line after the program name
  size_t heapLimit = 64u << 20;
  DateTime clock{1990, 3, 14, 9, 30, 0, 0};  // where the virtual clock starts
  std::string hostCwd;                         // the host directory to start in
  std::map<char, int64_t> freeSpace;           // pretended free bytes per drive
  // Virtual time each file or printer operation takes, so that long work
  // can be seen to show its screen (0: operations take no time).
  long operationMs = 0;
  // Bytes that writes to files and the printer may still put on disk; then
  // the disk is full (-1: no limit).
  int64_t diskRoom = -1;
};

struct ToneEvent {
  int hz;
  long startMs;
  long durationMs;  // -1 while it sounds
};

struct Record {
  std::vector<ToneEvent> tones;
  int bells = 0;
  long clockMs = 0;      // virtual time passed
  int waits = 0;         // times the program waited for a key
  int presents = 0;      // times the screen would have been drawn
  long blockReads = 0;   // block reads of files
  int printerWaits = 0;  // times the printer (or its program) was waited for
};

// Keys the program finds when it next waits for one: a batch arrives
// together, as keys typed ahead do; each call is one batch.
void QueueKeys(std::vector<uint16_t> batch);
// One batch per key.
void QueueEachKey(const std::vector<uint16_t>& keys);
// Terminal bytes, decoded as the terminal backend decodes them; one batch.
void QueueInput(std::string_view bytes);
// Called whenever the program waits for a key, before the next batch is
// handed over (it may look at the screen, queue keys or send a break).
void OnWait(std::function<void()> callback);
// Called whenever the screen is drawn (before waits, and during long work).
void OnPresent(std::function<void()> callback);
// Called whenever the printer (or its program) cannot go on and is waited
// for (up to 100 ms of real time each); the next batch of keys arrives then
// too, as keys typed while the printer is busy.
void OnPrinterWait(std::function<void()> callback);
// A user break, as SIGINT or SIGTERM from outside.
void SendBreak();
// Drops queued keys and the callbacks.
void ClearInput();

// Runs `program` on a fresh machine; returns its exit code. The video
// memory stays readable until the next run.
int Run(std::function<void()> program, const Setup& setup = {});
const Record& Recorded();

// The visible page: characters of row `row` (1-25) as CP437 bytes, and
// the same row as UTF-8 text without trailing blanks.
std::string Row(int row);
std::string RowText(int row);
uint8_t CharAt(int col, int row);  // 1-based
uint8_t AttrAt(int col, int row);
int CursorCol();  // 1-based screen coordinates
int CursorRow();

}  // namespace pc::headless
