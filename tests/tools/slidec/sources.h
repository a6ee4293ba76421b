// Slide sources made for a test, read from the fixtures or written out,
// and the .SCN/.STX pair one compiles to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/parse.h"

namespace slidec {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

inline std::string Demo() { return ReadFile(fs::path(SLIDEC_FIXTURES) / "KSDEMO.slides"); }

inline std::string Lines(int n, const std::string& line = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\n";
  return out;
}

// A slide of `n` STX lines after its marker: a caption and n - 1 text lines.
inline std::string SlideOf(int n, const std::string& textLine = "text") {
  std::string out = "@slide S\n";
  if (n > 0) out += "@caption C\n@text\n" + Lines(n - 1, textLine);
  return out;
}

// A legend of `n` different letters, all white on blue.
inline std::string LegendOf(int n) {
  std::string out;
  for (char32_t c = 0x4E00; c < 0x4E00 + static_cast<char32_t>(n); ++c) {
    pc::AppendUtf8(out, c);
    out += " = 1F\n";
  }
  return out;
}

inline ParseResult Parse(const std::string& source) { return ParseSource(source, "t.slides"); }

// Parses, fails the test on any error.
inline Section ParseClean(const std::string& source) {
  ParseResult parsed = Parse(source);
  EXPECT_EQ(parsed.errors, std::vector<std::string>{}) << source;
  return parsed.section;
}

struct Pair {
  std::string scn, stx;
};

inline Pair Compile(const Section& section) { return {CompileScn(section), CompileStx(section)}; }

// A one-slide source whose rows 23 and 24 are the two given.
inline std::string BottomRows(const std::string& row23, const std::string& row24, const std::string& row25 = "") {
  return "@slide S\n@screen\n" + Lines(22) + row23 + "\n" + row24 + "\n" + row25 + "\n";
}

}  // namespace slidec
