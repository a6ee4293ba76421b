// The real terminal: full-screen for the slide show, a plain teletype
// stream for the installer.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "pc/cp437.h"
#include "pc/keydecode.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/render.h"
#include "pc/signals.h"
#include "pc/terminfo.h"

namespace pc {

namespace {

using detail::gSignals;
using detail::M;

constexpr int kEscapeWaitMs = 25;
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool TerminalSize(int* cols, int* rows) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  *cols = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

class TerminalBackend final : public detail::Backend {
 public:
  explicit TerminalBackend(ScreenKind kind) : kind_(kind) {}

  // Takes over the terminal. On failure `message` says why.
  bool Start(const std::string& program, std::string* message) {
    const bool ttyIn = isatty(STDIN_FILENO), ttyOut = isatty(STDOUT_FILENO);
    info_ = detail::QueryTermInfo(STDOUT_FILENO);
    if (kind_ == ScreenKind::kFullScreen) {
      if (!ttyIn || !ttyOut) {
        *message = program + ": needs a terminal; standard input and output must not be redirected.";
        return false;
      }
      if (!info_.canAddress) {
        const std::string why = info_.name.empty() ? "TERM is not set"
                                : info_.described ? "the terminal \"" + info_.name + "\" cannot place the cursor"
                                                  : "the terminal \"" + info_.name + "\" is not known here";
        *message = program + ": " + why + "; run it in a terminal that can place the cursor (for example TERM=xterm).";
        return false;
      }
      int cols = 0, rows = 0;
      if (!TerminalSize(&cols, &rows) || cols < 80 || rows < 25) {
        *message = program + " needs at least 80 x 25; this terminal is " + std::to_string(cols) + " x " +
                   std::to_string(rows) + ".";
        return false;
      }
    }
    inputIsTerminal_ = ttyIn;
    SetUpCaps();
    if (!detail::OpenWakePipe()) {
      *message = program + ": cannot start (" + std::strerror(errno) + ").";
      return false;
    }
    detail::InstallSignalHandlers();
    EnterRawMode();
    if (kind_ == ScreenKind::kFullScreen) {
      std::string restore = caps_.leaveLineDrawing + "\x1B[0m" + info_.showCursor + info_.leaveScreen;
      gSignals.restoreLength = std::min(restore.size(), sizeof gSignals.restoreBytes);
      std::memcpy(gSignals.restoreBytes, restore.data(), gSignals.restoreLength);
      Out(info_.enterScreen + "\x1B[0m\x1B[2J" + info_.showCursor + enableLineDrawing_);
    } else if (info_.canAddress) {
      std::memcpy(gSignals.restoreBytes, "\x1B[0m", 4);
      gSignals.restoreLength = 4;
    }
    return true;
  }

  // What the terminal can show: colours, erases, and where the locale is
  // not UTF-8 its line-drawing set and ASCII.
  void SetUpCaps() {
    caps_.colours16 = info_.colours >= 16;
    caps_.monochrome = info_.colours < 8;
    caps_.erase = info_.erasesInColour;
    caps_.charset = detail::LocaleCharset();
    if (caps_.charset != Charset::kUtf8 && !info_.lineDrawing.empty()) {
      UseLineDrawing(caps_, info_.lineDrawing, info_.enterLineDrawing, info_.leaveLineDrawing);
      enableLineDrawing_ = info_.enableLineDrawing;
    }
  }

  bool HasColours() const { return info_.colours >= 8; }

  // Gives the terminal back as it was found.
  void End(int exitCode) {
    if (kind_ == ScreenKind::kFullScreen) {
      Out("\x1B[0m" + info_.showCursor + info_.leaveScreen);
      Flush();
      LeaveRawMode();
      // A screen shown while the program ended (the fatal-error screen, with
      // any exit code) stays readable on the ordinary screen.
      if (exitCode != 0 || shownWhileEnding_) WriteAll(STDOUT_FILENO, ScreenAsText());
    } else {
      if (info_.canAddress) Out("\x1B[0m");
      Flush();
      LeaveRawMode();
    }
    detail::RemoveSignalHandlers();
    detail::CloseWakePipe();
  }

  void Present() override {
    if (detail::M().terminating) shownWhileEnding_ = true;
    HandleEvents();
    if (repaintAsked_ && kind_ == ScreenKind::kFullScreen) {
      Out("\x1B[0m" + info_.showCursor + enableLineDrawing_);
      Redraw();
    }
    repaintAsked_ = false;
    if (kind_ == ScreenKind::kFullScreen && !tooSmall_) {
      Frame frame;
      frame.mode = VideoGetMode();
      frame.columns = VideoColumns();
      std::memcpy(frame.cells.data(), VideoPage(VideoGetPage()), frame.cells.size());
      VideoGetCursor(VideoGetPage(), &frame.cursorCol, &frame.cursorRow);
      RenderFrame(render_, frame, caps_, out_);
    }
    Flush();
  }

  bool WaitForKeys() override {
    for (;;) {
      if (detail::breakPending) return true;
      if (gSignals.resized || gSignals.continued || gSignals.stopAsked) Present();  // draws again at the new size
      if (gSignals.hangUp || inputEnded_) return false;
      if (DecodePending()) return true;
      if (!WaitReadable(-1)) continue;
      if (!ReadInput()) return false;
      if (DecodePending()) return true;
    }
  }

  void PollKeys() override {
    HandleEvents();
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (!inputEnded_ && poll(&p, 1, 0) > 0) ReadInput();
    DecodePending(false);
  }

  bool WaitWritable(int fd, int ms) override {
    pollfd p[3] = {{fd, POLLOUT, 0}, {inputEnded_ ? -1 : STDIN_FILENO, POLLIN, 0}, {gSignals.wakePipe[0], POLLIN, 0}};
    if (poll(p, 3, ms) <= 0) return false;
    if (p[2].revents & POLLIN) detail::DrainWakePipe();
    if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ReadInput();  // keys typed meanwhile wait in the buffer
      DecodePending(false);
    }
    return fd >= 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
  }

  bool HungUp() override { return gSignals.hangUp != 0; }

  int64_t OperationClock() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  void Bell() override { Out("\a"); }
  void Tone(int) override {
    Out("\a");
    Flush();
    PollKeys();  // the program is busy: keys beyond the buffer go
  }
  void ToneOff() override {}

  void Delay(int ms) override {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (elapsed >= ms || detail::breakPending) return;
      if (gSignals.resized || gSignals.continued || gSignals.stopAsked) Present();
      if (WaitReadable(static_cast<int>(ms - elapsed)) && !inputEnded_) {
        ReadInput();  // keys typed meanwhile wait in the buffer
        DecodePending(false);
      }
    }
  }

  timespec Now() override {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  }

  bool Streaming() const override { return kind_ == ScreenKind::kTeletype; }

  void StreamText(std::string_view text, uint8_t attr) override {
    if (info_.canAddress && (!streamStyled_ || attr != streamAttr_)) {
      TeletypeStyle(attr, caps_, out_);
      streamAttr_ = attr;
      streamStyled_ = true;
    }
    for (const char byte : text) {
      const auto ch = static_cast<uint8_t>(byte);
      switch (ch) {
        case ascii::kBel: break;  // the bell rang already
        case ascii::kBs: out_ += '\b'; break;
        case ascii::kLf: out_ += '\n'; break;
        case ascii::kCr: out_ += '\r'; break;
        default: AppendGlyph(out_, ch, caps_.charset);
      }
    }
  }

  // A terminal that cannot address the cursor gets a new line for a clear
  // and nothing for a move.
  void StreamClear() override { out_ += info_.canAddress ? "\x1B[H\x1B[2J" : "\r\n"; }

  void StreamMove(int dx, int dy) override {
    if (!info_.canAddress) return;
    auto move = [&](int n, char up, char down) {
      if (n == 0) return;
      out_ += "\x1B[" + std::to_string(n < 0 ? -n : n) + (n < 0 ? up : down);
    };
    move(dy, 'A', 'B');
    move(dx, 'D', 'C');
  }

  void Repaint() override { repaintAsked_ = true; }

  void BeforeChild() override {
    if (kind_ == ScreenKind::kFullScreen) Out("\x1B[0m" + info_.showCursor + info_.leaveScreen);
    else if (info_.canAddress) Out("\x1B[0m");
    streamStyled_ = false;
    Flush();
    LeaveRawMode();
    detail::SetSignalsForChild(true);
  }

  void AfterChild() override {
    detail::SetSignalsForChild(false);
    EnterRawMode();
    if (kind_ == ScreenKind::kFullScreen) {
      Out(info_.enterScreen + "\x1B[0m\x1B[2J" + enableLineDrawing_);
      render_ = RenderState{};
    }
  }

 private:
  void Out(std::string_view bytes) { out_ += bytes; }

  void Flush() {
    WriteAll(STDOUT_FILENO, out_);
    out_.clear();
  }

  // Leaves the terminal as it was found, stops (SIGTSTP asked for it), and
  // on continuing takes the terminal again; HandleEvents then redraws.
  void StopNow() {
    gSignals.stopAsked = 0;
    if (kind_ == ScreenKind::kFullScreen) Out("\x1B[0m" + info_.showCursor + info_.leaveScreen);
    else Out("\x1B[0m");
    streamStyled_ = false;
    Flush();
    LeaveRawMode();
    detail::StopAsTheTerminalWould();
    if (inputIsTerminal_) tcgetattr(STDIN_FILENO, &gSignals.savedModes);  // as the shell has it now
    EnterRawMode();
    if (kind_ == ScreenKind::kFullScreen) Out(info_.enterScreen);
    gSignals.continued = 1;
  }

  void EnterRawMode() {
    if (!inputIsTerminal_) return;
    if (!haveModes_) {
      tcgetattr(STDIN_FILENO, &gSignals.savedModes);
      haveModes_ = true;
    }
    termios raw = gSignals.savedModes;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    gSignals.modesChanged = 1;
  }

  void LeaveRawMode() {
    if (!inputIsTerminal_ || !gSignals.modesChanged) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.savedModes);
    gSignals.modesChanged = 0;
  }

  // Waits for input or a wake-up; true when input can be read.
  bool WaitReadable(int timeoutMs) {
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignals.wakePipe[0], POLLIN, 0}};
    const int n = poll(p, inputEnded_ ? 1 : 2, timeoutMs);
    if (n <= 0) return false;
    if (p[1].revents & POLLIN) {
      detail::DrainWakePipe();
    }
    return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  // The suspend and quit characters of the terminal as the user has it
  // (`stty susp`, `stty quit`).
  SignalKeys TerminalSignalKeys() const {
    SignalKeys keys;
    if (!inputIsTerminal_ || !haveModes_ || !(gSignals.savedModes.c_lflag & ISIG)) return keys;
    if (gSignals.savedModes.c_cc[VSUSP] != _POSIX_VDISABLE) keys.suspend = gSignals.savedModes.c_cc[VSUSP];
    if (gSignals.savedModes.c_cc[VQUIT] != _POSIX_VDISABLE) keys.quit = gSignals.savedModes.c_cc[VQUIT];
    return keys;
  }

  // False when the input has ended.
  bool ReadInput() {
    char buf[512];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) {
      inputEnded_ = true;
      return false;
    }
    switch (SignalKeyOf(std::string_view(buf, static_cast<size_t>(n)), TerminalSignalKeys())) {
      case SignalKey::kSuspend:
        // The whole job stops, as the terminal stops it; this program at its
        // next look at the terminal.
        kill(0, SIGTSTP);
        return true;
      case SignalKey::kQuit:
        detail::breakPending = true;  // the PC's Ctrl-Break
        return true;
      case SignalKey::kNone: break;
    }
    for (ssize_t i = 0; i < n; ++i)
      pending_ += (!inputIsTerminal_ && buf[i] == '\n') ? '\r' : buf[i];
    lastInputMs_ = MonotonicMs();
    return true;
  }

  static long MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000;
  }

  // Decodes what has arrived; true when a key went into the buffer. An
  // unfinished escape sequence gets a short wait for its remaining bytes.
  bool DecodePending(bool mayWait = true) {
    if (gSignals.resized) HandleEvents();  // keys typed at a size too small are not taken
    bool pushed = false;
    while (!pending_.empty()) {
      // A program waiting for keys takes them as fast as they come: what does
      // not fit waits here. A busy one (`mayWait` false) gets the overflow dropped.
      if (mayWait && detail::TypeAheadFull()) break;
      DecodeResult r = DecodeKey(pending_, inputEnded_, caps_.charset);
      if (r.status == DecodeStatus::kNeedMore) {
        // A busy program does not wait, but an Esc that came long enough ago is felt.
        if (!mayWait && MonotonicMs() - lastInputMs_ < kEscapeWaitMs) break;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (mayWait && poll(&p, 1, kEscapeWaitMs) > 0 && ReadInput()) continue;
        r = DecodeKey(pending_, true, caps_.charset);
      }
      // A signal character that came with other bytes was pasted: no key.
      if (r.status == DecodeStatus::kAccepted && r.length == 1 &&
          IsSignalCharacter(static_cast<unsigned char>(pending_[0]), TerminalSignalKeys()))
        r.status = DecodeStatus::kRejected;
      // While the notice asks for a bigger terminal, keys are typed unseen: dropped.
      if (r.status == DecodeStatus::kAccepted && !tooSmall_) {
        if (!detail::PushKey(r.key)) {
          pending_.clear();  // the rest of an overflowing burst goes with it
          break;
        }
        pushed = true;
      }
      pending_.erase(0, std::max<size_t>(r.length, 1));
    }
    return pushed;
  }

  void HandleEvents() {
    if (gSignals.stopAsked) StopNow();
    if (gSignals.continued) {
      gSignals.continued = 0;
      EnterRawMode();
      if (kind_ == ScreenKind::kFullScreen) Redraw();
    }
    if (gSignals.resized) {
      gSignals.resized = 0;
      if (kind_ == ScreenKind::kFullScreen) Redraw();
    }
  }

  void Redraw() {
    int cols = 0, rows = 0;
    TerminalSize(&cols, &rows);
    render_ = RenderState{};
    out_ += "\x1B[0m\x1B[2J";
    const bool wasTooSmall = tooSmall_;
    tooSmall_ = cols < 80 || rows < 25;
    if (wasTooSmall && !tooSmall_) {
      // Keys typed while the notice was up, read or not, are not taken.
      if (inputIsTerminal_) tcflush(STDIN_FILENO, TCIFLUSH);
      pending_.clear();
    }
    if (tooSmall_) {
      out_ += "\x1B[H";
      out_ += "Please make the terminal at least 80 x 25 (now " + std::to_string(cols) + " x " +
              std::to_string(rows) + ").";
    }
  }

  std::string ScreenAsText() const {
    std::vector<std::string> rows;
    const uint8_t* page = VideoPage(VideoGetPage());
    for (int row = 0; row < kRows; ++row) {
      std::string line;
      for (int col = 0; col < VideoColumns(); ++col) {
        const uint8_t ch = page[(row * 80 + col) * 2];
        AppendGlyph(line, ch, caps_.charset);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      rows.push_back(line);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return text;
  }

  ScreenKind kind_;
  bool inputIsTerminal_ = false;
  bool inputEnded_ = false;
  bool haveModes_ = false;
  bool tooSmall_ = false;
  bool shownWhileEnding_ = false;
  bool repaintAsked_ = false;
  std::string enableLineDrawing_;
  detail::TermInfo info_;
  RenderCaps caps_;
  RenderState render_;
  std::string out_;
  std::string pending_;
  long lastInputMs_ = 0;  // when bytes last arrived
  bool streamStyled_ = false;
  uint8_t streamAttr_ = 0;
};

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

int RunOnTerminal(int argc, char** argv, void (*program)(), ScreenKind kind) {
  const std::string name = BaseName(argc > 0 ? argv[0] : "program");
  auto backend = std::make_unique<TerminalBackend>(kind);
  std::string message;
  if (!backend->Start(name, &message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  TerminalBackend* terminal = backend.get();
  const int startMode = terminal->HasColours() ? 3 : 7;
  std::vector<std::string> params(argv, argv + argc);
  detail::Boot(std::move(backend), startMode, std::move(params), 64u << 20);
  const int code = detail::RunProgram(program);
  terminal->End(code);
  detail::Shutdown();
  return code & 0xFF;
}

}  // namespace pc
