// What the terminal backend writes to draw a page, and the CPU time it takes.
// Two made-up screens repainted whole (every one of the 2000 cells changes),
// each against the plain stream of the same cells: one cursor home, every
// cell written on auto-wrap, only the colour parameters that change, no
// erases. Then every slide change of the sample show against a full repaint
// of the same new screen, which is what the change saves, and those full
// repaints against their plain streams (erases of blank runs make a repaint
// shorter than its plain stream). An unchanged page sends nothing.
//
//   render_bench [KELVUE folder]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench.h"
#include "pc/render.h"

namespace {

constexpr int kCells = 80 * 25;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return bench::CpuOf(u);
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
  for (int i = 0; i < kCells; ++i) {
    f.cells[2 * i] = static_cast<uint8_t>('0' + (i + shift) % 10);
    f.cells[2 * i + 1] = static_cast<uint8_t>((i * 37 + shift * 11) % 128 | 1);
  }
  return f;
}

const pc::RenderCaps& Caps() {
  static const pc::RenderCaps caps = [] {
    pc::RenderCaps c;
    c.erase = true;  // xterm and its kin erase in the current background
    return c;
  }();
  return caps;
}

void Measure(const char* name, pc::Frame (*make)(int)) {
  const pc::Frame a = make(0), b = make(1);
  const pc::RenderCaps& caps = Caps();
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
  std::printf("%-16s every cell changes: repaint %5zu bytes, plain stream %5zu, ratio %.3f, %6.1f us CPU | unchanged %zu "
              "bytes, %5.1f us CPU\n",
              name, repaint, plain, static_cast<double>(repaint) / plain, repaintCpu * 1e6, unchanged,
              sameCpu * 1e6);
}

// Every image of every .SCN file in `dir`, each file's images in order.
std::vector<std::vector<pc::Frame>> LoadShow(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".SCN") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::vector<pc::Frame>> show;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<pc::Frame> images;
    for (size_t at = 0; at + 4000 <= bytes.size(); at += 4000) {
      pc::Frame f;
      std::copy_n(bytes.data() + at, 4000, reinterpret_cast<char*>(f.cells.data()));
      images.push_back(f);
    }
    show.push_back(std::move(images));
  }
  return show;
}

// Cells whose character or attribute differs.
int DifferingCells(const pc::Frame& a, const pc::Frame& b) {
  int n = 0;
  for (int i = 0; i < kCells; ++i) n += a.cells[2 * i] != b.cells[2 * i] || a.cells[2 * i + 1] != b.cells[2 * i + 1];
  return n;
}

void MeasureShow(const std::string& dir) {
  const auto show = LoadShow(dir);
  const pc::RenderCaps& caps = Caps();
  size_t changes = 0, changeBytes = 0, repaintBytes = 0, plain = 0, differing = 0;
  for (const auto& images : show)
    for (size_t i = 1; i < images.size(); ++i) {
      pc::RenderState state;
      std::string out;
      pc::RenderFrame(state, images[i - 1], caps, out);
      out.clear();
      pc::RenderFrame(state, images[i], caps, out);
      changeBytes += out.size();
      pc::RenderState fresh;
      out.clear();
      pc::RenderFrame(fresh, images[i], caps, out);
      repaintBytes += out.size();
      plain += pc::PlainStreamSize(images[i], caps);
      differing += static_cast<size_t>(DifferingCells(images[i - 1], images[i]));
      ++changes;
    }
  if (changes == 0) {
    std::printf("sample show      no slide images in %s\n", dir.c_str());
    return;
  }
  // CPU per slide change (the screen before it known) and per full repaint.
  constexpr int kRounds = 200;
  std::string out;
  std::vector<pc::RenderState> firstShown(show.size());  // each file's first image drawn, untimed
  for (size_t f = 0; f < show.size(); ++f)
    if (!show[f].empty()) pc::RenderFrame(firstShown[f], show[f][0], caps, out);
  const double startChanges = CpuSeconds();
  for (int round = 0; round < kRounds; ++round)
    for (size_t f = 0; f < show.size(); ++f) {
      const auto& images = show[f];
      pc::RenderState state = firstShown[f];
      for (size_t i = 1; i < images.size(); ++i) {
        out.clear();
        pc::RenderFrame(state, images[i], caps, out);
      }
    }
  const double changeCpu = (CpuSeconds() - startChanges) / (kRounds * static_cast<double>(changes));
  const double startRepaints = CpuSeconds();
  for (int round = 0; round < kRounds; ++round)
    for (const auto& images : show)
      for (size_t i = 1; i < images.size(); ++i) {
        pc::RenderState fresh;
        out.clear();
        pc::RenderFrame(fresh, images[i], caps, out);
      }
  const double repaintCpu = (CpuSeconds() - startRepaints) / (kRounds * static_cast<double>(changes));
  const double n = static_cast<double>(changes);
  std::printf("sample show      %zu slide changes, %.0f%% of the cells differ on average\n", changes,
              100.0 * differing / (kCells * n));
  std::printf("  slide change   %5.0f bytes, %.3f of a full repaint of the new screen, %5.1f us CPU\n",
              changeBytes / n, static_cast<double>(changeBytes) / repaintBytes, changeCpu * 1e6);
  std::printf("  full repaint   %5.0f bytes, plain stream %5.0f, ratio %.3f, %5.1f us CPU\n", repaintBytes / n, plain / n,
              static_cast<double>(repaintBytes) / plain, repaintCpu * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  Measure("payroll screen", PayrollScreen);
  Measure("every cell", Motley);
  MeasureShow(argc > 1 ? argv[1] : SAMPLE_SHOW_DIR);
  return 0;
}
