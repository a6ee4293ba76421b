// Decompiling: a .SCN/.STX pair read back into a source, and the round
// trip pair -> source -> pair that keeps every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sources.h"
#include "tools/slidec/decompile.h"

namespace slidec {
namespace {

// Pair -> source -> pair, and the source it gives is itself stable.
std::string ExpectPairRoundTrips(const Pair& pair) {
  const PairResult read = ReadPair(pair.scn, pair.stx, "X.SCN", "X.STX");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  const std::string source = WriteSource(read.section);
  const Pair again = Compile(ParseClean(source));
  EXPECT_TRUE(again.scn == pair.scn) << "SCN differs";
  EXPECT_EQ(again.stx, pair.stx);
  EXPECT_EQ(WriteSource(ReadPair(again.scn, again.stx, "X.SCN", "X.STX").section), source);
  return source;
}

TEST(SlidecRoundTrip, EveryByteAndAttributeAndAwkwardStxLineSurvives) {
  std::string scn;
  for (int slide = 0; slide < 2; ++slide) {
    for (int cell = 0; cell < 2000; ++cell) {
      scn += static_cast<char>(slide == 0 ? cell % 256 : 255 - cell % 256);  // every character byte
      scn += static_cast<char>(slide == 0 ? (cell * 7) % 256 : cell / 8);    // every attribute
    }
  }
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  const std::string stx = std::string("before the first marker\r\n") +
                          "@ starts with an at sign\r\n"
                          "Screenfile ONE\r\n"
                          "\r\n"  // empty caption
                          "bare\rCR and bare\nLF\r\n" +
                          allBytes + "\r\n" +
                          "trailing blanks   \r\n"
                          "\r\n"
                          "Screenfile \r\n"    // empty note, no lines
                          "\x1A";              // Ctrl-Z, and no final CR LF
  const std::string source = ExpectPairRoundTrips({scn, stx});
  EXPECT_NE(source.find("@@ starts with an at sign\n"), std::string::npos);
  EXPECT_NE(source.find("@slide\n@hex 1A\n"), std::string::npos);  // the Ctrl-Z is slide 2's caption
  EXPECT_EQ(source.substr(source.size() - 15), "@no-final-crlf\n");
}

TEST(SlidecRoundTrip, SourceToPairToSourceIsStable) {
  const Pair pair = Compile(ParseClean(Demo()));
  ExpectPairRoundTrips(pair);
}

TEST(SlidecRoundTrip, SectionWithoutSlidesIsEmptyPair) {
  const Pair pair = Compile(ParseClean("@# nothing yet\n"));
  EXPECT_EQ(pair.scn, "");
  EXPECT_EQ(pair.stx, "");
  ExpectPairRoundTrips(pair);
}

std::string Record(std::vector<uint8_t> attrsByCellGroup) {
  // Cells split into equal groups, one attribute each.
  std::string record;
  for (int cell = 0; cell < 2000; ++cell) {
    record += 'x';
    record += static_cast<char>(attrsByCellGroup[cell * attrsByCellGroup.size() / 2000]);
  }
  return record;
}

TEST(SlidecDecompile, LegendInOrderOfFirstUse) {
  const std::string scn = Record({0x70, 0x1F, 0x9B, 0x1F}) + Record({0x70}) + Record({0x1F, 0x4F});
  const std::string stx = "Screenfile A\r\nScreenfile B\r\nScreenfile C\r\n";
  const std::string source = ExpectPairRoundTrips({scn, stx});
  const std::string first = "@legend\na = black on lightgrey\nb = white on blue\nc = blinking lightcyan on blue\n";
  const size_t at = source.find(first);
  ASSERT_NE(at, std::string::npos) << source;
  // Slide B needs no new letter and, all in the first letter, no @colours.
  const size_t b = source.find("@slide B\n");
  const size_t c = source.find("@slide C\n");
  EXPECT_EQ(source.substr(b, c - b).find("@legend"), std::string::npos) << source;
  EXPECT_EQ(source.substr(b, c - b).find("@colours"), std::string::npos) << source;
  EXPECT_NE(source.find(first + "d = white on red\n", c), std::string::npos) << source;
}

TEST(SlidecDecompile, RefusesWhatASourceCannotHold) {
  const std::string screen(4000, ' ');
  struct Case {
    std::string scn, stx, error;
  };
  const Case cases[] = {
      {screen + "xy", "Screenfile A\r\n", "X.SCN: 4002 bytes is not a whole number of 4000-byte screens"},
      {screen, "Screenfile A\r\nScreenfile B\r\n", "X.SCN holds 1 screens but X.STX has 2 marker lines"},
      {screen + screen, "Screenfile A\r\n", "X.SCN holds 2 screens but X.STX has 1 marker lines"},
      {screen, "intro\r\nScreenfile A\rB\r\n", "X.STX:2: the marker line holds a BEL, BS, LF, CR or Ctrl-Z"},
      // Refused on counting, before a slide is made of any marker.
      {"", Lines(1000, "Screenfile \r"), "X.STX: 1000 marker lines; slidec takes at most 999 slides a section"},
      {"", Lines(100000, "\r"), "X.STX: more than 99999 lines"},
  };
  for (const Case& c : cases) {
    const PairResult read = ReadPair(c.scn, c.stx, "X.SCN", "X.STX");
    ASSERT_EQ(read.errors.size(), 1u) << c.error;
    EXPECT_EQ(read.errors[0].substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace slidec
