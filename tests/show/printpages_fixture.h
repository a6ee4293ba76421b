// Sections written into a temporary slide show folder, printed headless, and
// the printer's bytes read back as binder pages.
#pragma once

#include <string>
#include <vector>

#include "console/edition.h"
#include "program_test.h"
#include "show/catalogue.h"
#include "show/charmaps.h"
#include "show/printcodes.h"
#include "show/printpages.h"

namespace printfix {

// An .SCN of `records` screens, screen k filled with the letter 'A' + k - 1.
inline std::string Screens(int records) {
  std::string bytes;
  for (int k = 0; k < records; ++k)
    for (int i = 0; i < 2000; ++i) {
      bytes += static_cast<char>('A' + k % 26);
      bytes += '\x1B';
    }
  return bytes;
}

// An .STX with one marker per entry: that many lines after the marker, the
// caption "s<slide>cap" first, then "s<slide>l<line>".
inline std::string SlideText(const std::vector<int>& lines) {
  std::string stx = "written before the first slide\r\n";
  for (size_t s = 0; s < lines.size(); ++s) {
    const std::string id = "s" + std::to_string(s + 1);
    stx += "Screenfile " + id + "\r\n";
    for (int l = 1; l <= lines[s]; ++l) stx += (l == 1 ? id + "cap" : id + "l" + std::to_string(l)) + "\r\n";
  }
  return stx;
}

// One printed page: the lines up to the form feed.
struct Page {
  std::vector<std::string> lines;  // without their CR LF
  bool endsInLineEnd = true;       // every line was ended by CR LF
};

inline std::vector<Page> SplitPages(const std::string& bytes, char formFeed = '\f') {
  std::vector<Page> pages;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t ff = bytes.find(formFeed, pos);
    if (ff == std::string::npos) ff = bytes.size();
    Page page;
    const std::string body = bytes.substr(pos, ff - pos);
    size_t at = 0;
    while (at < body.size()) {
      const size_t end = body.find("\r\n", at);
      if (end == std::string::npos) {
        page.lines.push_back(body.substr(at));
        page.endsInLineEnd = false;
        break;
      }
      page.lines.push_back(body.substr(at, end - at));
      at = end + 2;
    }
    pages.push_back(page);
    pos = ff + 1;
  }
  return pages;
}

inline const std::string& Border() {
  static const std::string border = "+" + std::string(80, '-') + "+";
  return border;
}

// The page's first `count` lines in short: "IA" an image of screen A (27
// lines, checked), "T20" twenty text lines, "_35" thirty-five empty lines.
inline std::string Describe(const std::vector<std::string>& lines, size_t count) {
  std::string out;
  char run = 0;
  int runLength = 0;
  auto flush = [&] {
    if (runLength > 0) out += (out.empty() ? "" : " ") + std::string(1, run) + std::to_string(runLength);
    runLength = 0;
  };
  for (size_t i = 0; i < count && i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == Border() && i + 26 < lines.size() && lines[i + 26] == Border()) {
      flush();
      bool rows = true;
      for (size_t r = 1; r <= 25; ++r) rows = rows && lines[i + r].size() == 82 && lines[i + r][0] == '|';
      out += (out.empty() ? "I" : " I") + std::string(1, rows ? lines[i + 1][1] : '?');
      i += 26;
      continue;
    }
    const char kind = line.empty() ? '_' : 'T';
    if (kind != run) flush();
    run = kind;
    ++runLength;
  }
  flush();
  return out;
}

class PrintTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    BuildPrintCharMap();
    Edition = 2;
    MarginByCode = true;
  }

  // Prints section `section` with the default codes; returns the exit code.
  int PrintOne(int section) {
    return Run([section] {
      LoadPrinterCodes();
      PrintSection(section);
      pc::Check(pc::PrinterClose());
    }, In("KELVUE"));
  }

  std::string Printed() const { return ReadFile(Home("LPT1.PRN")); }
};

}  // namespace printfix
