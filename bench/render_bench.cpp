// What the terminal backend writes to draw a page: a full colour repaint
// (every one of the 2000 cells changed) and every slide change of the sample
// show, each against the tightest plain stream of the same cells (one cursor
// home, auto-wrap, only the colour parameters that change), an unchanged
// page, and the CPU time each takes.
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
  std::printf("%-16s repaint %5zu bytes, floor %5zu bytes, ratio %.3f, %6.1f us CPU | unchanged %zu bytes, %5.1f us CPU\n",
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

void MeasureShow(const std::string& dir) {
  const auto show = LoadShow(dir);
  const pc::RenderCaps& caps = Caps();
  size_t changes = 0, bytes = 0, floor = 0;
  for (const auto& images : show)
    for (size_t i = 1; i < images.size(); ++i) {
      pc::RenderState state;
      std::string out;
      pc::RenderFrame(state, images[i - 1], caps, out);
      out.clear();
      pc::RenderFrame(state, images[i], caps, out);
      bytes += out.size();
      floor += pc::PlainStreamSize(images[i], caps);
      ++changes;
    }
  if (changes == 0) {
    std::printf("sample show      no slide images in %s\n", dir.c_str());
    return;
  }
  constexpr int kRounds = 200;
  const double start = CpuSeconds();
  std::string out;
  for (int round = 0; round < kRounds; ++round)
    for (const auto& images : show) {
      pc::RenderState state;
      for (const auto& image : images) {
        out.clear();
        pc::RenderFrame(state, image, caps, out);
      }
    }
  size_t frames = 0;
  for (const auto& images : show) frames += images.size();
  const double cpu = (CpuSeconds() - start) / (kRounds * static_cast<double>(frames));
  std::printf("sample show      %zu slide changes, %.0f bytes per change, floor %.0f, ratio %.3f, %5.1f us CPU per frame\n",
              changes, static_cast<double>(bytes) / changes, static_cast<double>(floor) / changes,
              static_cast<double>(bytes) / floor, cpu * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  Measure("payroll screen", PayrollScreen);
  Measure("every cell", Motley);
  MeasureShow(argc > 1 ? argv[1] : SAMPLE_SHOW_DIR);
  return 0;
}
