// What the terminal backend writes to draw a page: a full colour repaint
// (every one of the 2000 cells changed) against the plainest stream of the
// same cells, an unchanged page, and the CPU time each takes.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "pc/render.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A payroll-style screen: title bar, framed body, labels and data in several
// colours per row, a key line; `shift` changes every character and colour.
pc::Frame PayrollScreen(int shift) {
  pc::Frame f;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      uint8_t ch, attr;
      if (row == 0 || row == 24) {
        ch = static_cast<uint8_t>('A' + (col + shift) % 26);
        attr = shift ? 0x30 : 0x70;
      } else if (col == 0 || col == 79) {
        ch = shift ? 0xB3 : 0xBA;
        attr = shift ? 0x1E : 0x1B;
      } else {
        const int field = (col / 13 + row) % 4;  // six runs of colour a row
        static constexpr uint8_t kAttrs[2][4] = {{0x1F, 0x1E, 0x1B, 0x30}, {0x4F, 0x17, 0x1A, 0x71}};
        attr = kAttrs[shift ? 1 : 0][field];
        ch = static_cast<uint8_t>(field == 2 ? (shift ? 0xC4 : 0xCD) : 'a' + (row * 7 + col + shift) % 26);
      }
      f.cells[(row * 80 + col) * 2] = ch;
      f.cells[(row * 80 + col) * 2 + 1] = attr;
    }
  return f;
}

// The worst case: a different colour in every cell.
pc::Frame Motley(int shift) {
  pc::Frame f;
  for (int i = 0; i < 2000; ++i) {
    f.cells[2 * i] = static_cast<uint8_t>('0' + (i + shift) % 10);
    f.cells[2 * i + 1] = static_cast<uint8_t>((i * 37 + shift * 11) % 128 | 1);
  }
  return f;
}

void Measure(const char* name, pc::Frame (*make)(int)) {
  const pc::Frame a = make(0), b = make(1);
  const pc::RenderCaps caps;
  pc::RenderState state;
  std::string out;
  pc::RenderFrame(state, a, caps, out);
  out.clear();
  pc::RenderFrame(state, b, caps, out);  // every cell changes
  const size_t repaint = out.size();
  const size_t plain = pc::PlainStreamSize(b, caps);
  out.clear();
  pc::RenderFrame(state, b, caps, out);
  const size_t unchanged = out.size();

  constexpr int kRounds = 20000;
  const double start = CpuSeconds();
  for (int i = 0; i < kRounds; ++i) {
    out.clear();
    pc::RenderFrame(state, (i & 1) ? b : a, caps, out);
  }
  const double repaintCpu = (CpuSeconds() - start) / kRounds;
  const double startSame = CpuSeconds();
  for (int i = 0; i < kRounds; ++i) {
    out.clear();
    pc::RenderFrame(state, a, caps, out);
  }
  const double sameCpu = (CpuSeconds() - startSame) / kRounds;
  std::printf("%-16s repaint %5zu bytes, plainest %5zu bytes, ratio %.3f, %6.1f us CPU | unchanged %zu bytes, %5.1f us CPU\n",
              name, repaint, plain, static_cast<double>(repaint) / plain, repaintCpu * 1e6, unchanged,
              sameCpu * 1e6);
}

}  // namespace

int main() {
  Measure("payroll screen", PayrollScreen);
  Measure("every cell", Motley);
  return 0;
}
