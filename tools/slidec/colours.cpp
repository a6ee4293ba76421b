/*
 * Converts between a screen attribute byte and the words a source uses for it. ParseColour
 * lower-cases and splits the text, then accepts either two hex digits or the worded form.
 * ColourWords builds the worded form from the same name table, so its result parses back to the
 * same byte.
 */
#include "tools/slidec/colours.h"

#include <array>
#include <cctype>
#include <vector>

namespace slidec {
namespace {

// PC text colours by number; backgrounds are the first eight.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "lightgrey",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white",
};

int ColourNumber(std::string_view name) {
  for (size_t i = 0; i < kColourNames.size(); ++i)
    if (kColourNames[i] == name) return static_cast<int>(i);
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int ParseColour(std::string_view text, std::string* why) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, which would otherwise not be stored.
  for (char c : std::string(text) + ' ') {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (words.size() == 1 && words[0].size() == 2 && HexDigit(words[0][0]) >= 0 && HexDigit(words[0][1]) >= 0)
    return HexDigit(words[0][0]) * 16 + HexDigit(words[0][1]);
  const bool blink = !words.empty() && words[0] == "blinking";
  const size_t first = blink ? 1 : 0;
  // The count is tested first, so the index of "on" exists when it is read.
  if (words.size() != first + 3 || words[first + 1] != "on") {
    // std::string("'").append(...): g++ 12 raises a false -Wrestrict on "'" + std::string(...).
    *why = std::string("'").append(text) +
           "' is not a colour: write <text> on <background>, optionally after \"blinking\", or two hex digits";
    return -1;
  }
  const int textColour = ColourNumber(words[first]);
  const int background = ColourNumber(words[first + 2]);
  for (int i : {0, 2}) {
    if (ColourNumber(words[first + i]) < 0) {
      *why = "unknown colour '" + words[first + i] + "'";
      return -1;
    }
  }
  // The background has bits 4 to 6; 8 shifted by 4 would be 0x80, the blink bit.
  if (background > 7) {
    *why = "'" + words[first + 2] + "' cannot be a background; backgrounds are black to lightgrey";
    return -1;
  }
  // "blinking white on red" gives 0x80 | 0x40 | 0x0F = 0xCF.
  return (blink ? 0x80 : 0) | background << 4 | textColour;
}

std::string ColourWords(uint8_t attr) {
  return std::string(attr & 0x80 ? "blinking " : "") + std::string(kColourNames[attr & 0x0F]) + " on " +
         std::string(kColourNames[(attr >> 4) & 0x07]);
}

}  // namespace slidec
