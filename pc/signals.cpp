// Signals on the real terminal. Handlers only raise flags and wake the wait,
// except for a signal that ends the process: that one gives the terminal
// back and stops a running child program first.
#include "pc/signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace pc::detail {

SignalState gSignals;

namespace {

constexpr int kChildLookMs = 50;          // a child asked to stop at a fatal signal is looked at this often
constexpr int kChildStopGraceMs = 2000;  // and killed when it has not ended in this time

// The handlers in place before the terminal's, given back at its end.
std::vector<std::pair<int, struct sigaction>> gSavedActions;

void Wake() {
  const char c = 0;
  [[maybe_unused]] ssize_t n = write(gSignals.wakePipe[1], &c, 1);
}

void OnBreak(int) {
  breakPending = true;
  Wake();
}
// The terminal is gone: the keyboard has ended, and whatever the program is
// doing (a pause, a printout) ends as a break does.
void OnHangUp(int) {
  gSignals.hangUp = 1;
  breakPending = true;
  Wake();
}
void OnResize(int) {
  gSignals.resized = 1;
  Wake();
}
void OnContinue(int) {
  gSignals.continued = 1;
  Wake();
}
// A stop is made by the program itself at its next look at the terminal, so
// that it never cuts a frame in half.
void OnStop(int) {
  gSignals.stopAsked = 1;
  Wake();
}
// While a child program runs, this program stops as the terminal's stop
// would have it and takes the child with it: a SIGTSTP sent to this program
// alone would leave the child writing on a terminal the shell has taken
// back. Pre: SA_NODEFER, so that the stop comes here, before the return.
void OnStopWithChild(int) {
  const pid_t child = runningChild;
  if (child > 0) kill(child, SIGTSTP);
  struct sigaction dfl {}, mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &mine, nullptr);
  if (child > 0) kill(child, SIGCONT);
}
// Every other signal that ends the process gives the terminal back first,
// and asks a child program that runs to stop (it removes its half-written
// file), so that nothing goes on writing after the program has gone.
void OnFatal(int sig) {
  if (gSignals.modesChanged) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, gSignals.restoreBytes, gSignals.restoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.savedModes);
  }
  if (runningChild > 0) {
    const pid_t child = runningChild;
    kill(child, SIGTERM);
    const timespec look{0, kChildLookMs * 1000000L};
    int status = 0;
    bool ended = false;
    for (int waited = 0; !ended && waited < kChildStopGraceMs; waited += kChildLookMs) {
      ended = waitpid(child, &status, WNOHANG) != 0;
      if (!ended) nanosleep(&look, nullptr);
    }
    if (!ended) kill(child, SIGKILL);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

// SIGPIPE and SIGXFSZ are ignored by the machine: they come back as write errors.
constexpr int kHandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGWINCH, SIGCONT, SIGTSTP, SIGQUIT,
                                   SIGUSR1, SIGUSR2, SIGALRM,   SIGXCPU,  SIGVTALRM, SIGPROF, SIGSYS,
                                   SIGTRAP, SIGIO,   SIGSTKFLT, SIGPWR,   SIGSEGV, SIGBUS,  SIGFPE,
                                   SIGILL,  SIGABRT};

void (*HandlerFor(int sig))(int) {
  switch (sig) {
    case SIGINT:
    case SIGTERM: return OnBreak;
    case SIGHUP: return OnHangUp;
    case SIGWINCH: return OnResize;
    case SIGCONT: return OnContinue;
    case SIGTSTP: return OnStop;
    default: return OnFatal;
  }
}

int FlagsFor(int sig) { return sig == SIGWINCH || sig == SIGCONT || sig == SIGTSTP ? SA_RESTART : 0; }

}  // namespace

bool OpenWakePipe() { return pipe2(gSignals.wakePipe, O_CLOEXEC | O_NONBLOCK) == 0; }

void CloseWakePipe() {
  close(gSignals.wakePipe[0]);
  close(gSignals.wakePipe[1]);
  gSignals.wakePipe[0] = gSignals.wakePipe[1] = -1;
}

void DrainWakePipe() {
  char drain[64];
  while (read(gSignals.wakePipe[0], drain, sizeof drain) > 0) {
  }
}

// The real-time signals end the process too; they follow the table.
void InstallSignalHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  gSavedActions.clear();
  auto install = [&](int sig) {
    sa.sa_handler = HandlerFor(sig);
    sa.sa_flags = FlagsFor(sig);
    struct sigaction old {};
    sigaction(sig, &sa, &old);
    gSavedActions.emplace_back(sig, old);
  };
  for (const int sig : kHandledSignals) install(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
  signal(SIGPIPE, SIG_IGN);  // a printer pipe whose reader has gone
}

void RemoveSignalHandlers() {
  for (const auto& [sig, old] : gSavedActions) sigaction(sig, &old, nullptr);
  gSavedActions.clear();
}

void SetSignalsForChild(bool childRuns) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  struct sigaction stopWithChild {};
  stopWithChild.sa_handler = OnStopWithChild;
  stopWithChild.sa_flags = SA_RESTART | SA_NODEFER;
  sigemptyset(&stopWithChild.sa_mask);
  for (const auto& [sig, old] : gSavedActions) {
    if (HandlerFor(sig) == OnFatal) continue;
    sa.sa_handler = HandlerFor(sig);
    sa.sa_flags = FlagsFor(sig);
    const bool stopsWithChild = sig == SIGTSTP && old.sa_handler == SIG_DFL;
    sigaction(sig, !childRuns ? &sa : stopsWithChild ? &stopWithChild : &old, nullptr);
  }
}

void StopAsTheTerminalWould() {
  struct sigaction dfl {}, mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &mine, nullptr);
}

}  // namespace pc::detail
