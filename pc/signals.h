// Signals on the real terminal: handlers that only raise flags and wake the
// wait, and what a signal that ends the process gives back first. Only pc/
// sees it.
#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

namespace pc::detail {

struct SignalState {
  // Written to by the handlers; its read end wakes the terminal's wait.
  int wakePipe[2] = {-1, -1};
  volatile sig_atomic_t resized = 0, hangUp = 0, continued = 0, stopAsked = 0;
  // What a crash must write to give the terminal back.
  char restoreBytes[256] = {};
  size_t restoreLength = 0;
  termios savedModes{};
  volatile sig_atomic_t modesChanged = 0;
};
extern SignalState gSignals;

// False (errno set) when the wake-up pipe cannot be made.
bool OpenWakePipe();
void CloseWakePipe();
// Empties the wake-up pipe once its read end has woken a wait.
void DrainWakePipe();
// The terminal's handlers for every signal that ends, stops or resizes; the
// old ones are kept for RemoveSignalHandlers.
void InstallSignalHandlers();
void RemoveSignalHandlers();
// While a child program runs, breaks, stops and resizes have their old
// meaning (the child has the terminal); a signal that ends the process
// still stops the child first.
void SetSignalsForChild(bool childRuns);
// Stops the process as SIGTSTP does by default; returns once it is continued,
// with the terminal's own SIGTSTP handler back in place.
void StopAsTheTerminalWould();

}  // namespace pc::detail
