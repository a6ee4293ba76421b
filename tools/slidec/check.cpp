/*
 * Finds what the slide show would cut, skip or print differently in a parsed section, and what its
 * prompt would cover on the screen. CheckSection looks at the lines and limits first, then
 * compiles the section and reads the bytes back to compare line, slide and page counts.
 * PromptWarnings works from the screen cells alone. Both return finished messages, with an empty
 * list when nothing was found, and leave the section as it was.
 */
#include "tools/slidec/check.h"

#include <algorithm>

#include "format/slideshow.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/glyphs.h"

namespace slidec {
namespace {

// "FILE:LINE", or "FILE" for a finding that has no line.
std::string Where(std::string_view fileName, int line) {
  std::string where(fileName);
  // Appended piece by piece: g++ 12 raises a false -Wrestrict on ":" + std::to_string(line).
  if (line > 0) where.append(":").append(std::to_string(line));
  return where;
}

}  // namespace

std::vector<std::string> CheckSection(const Section& section, std::string_view fileName, int pages) {
  std::vector<std::string> errors;
  auto error = [&](int line, const std::string& text) {
    errors.push_back(Where(fileName, line) + ": " + text);
  };
  auto checkLength = [&](int line, const std::string& bytes) {
    if (bytes.size() > format::kMaxLineLength)
      error(line, "line has " + std::to_string(bytes.size()) + " characters; the slide show keeps 79");
    // The binder prints the text as it stands: a control code would reach
    // the printer as a command (24 cancels the line on most printers).
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < 32 || byte == 127) {
        error(line, "column " + std::to_string(i + 1) + ": the control code " + std::to_string(byte) +
                        " would reach the printer as a command; write it in words");
        // Only the first control code of a line is reported; the length check above is
        // independent, so a line can still give two errors.
        break;
      }
    }
  };
  for (const Slide& slide : section.slides) {
    if (slide.caption) checkLength(slide.captionLine, *slide.caption);
    for (size_t i = 0; i < slide.text.size(); ++i) checkLength(slide.textLines[i], slide.text[i]);
  }

  const size_t slides = section.slides.size();
  const size_t lines = StxLineCount(section);
  bool withinLimits = true;
  if (slides > format::kMaxSlides) {
    // The index is zero-based: slides[99] is the 100th slide, the first one too many, and exists
    // because the count is above 99.
    error(section.slides[format::kMaxSlides].line,
          "slide 100: the slide show reads 99 slides, this section has " + std::to_string(slides));
    withinLimits = false;
  } else if (slides == format::kMaxSlides && (section.slides.back().caption || !section.slides.back().text.empty())) {
    error(section.slides.back().line, "slide 99 can have no caption or text: the slide show stops reading at its marker");
    withinLimits = false;
  }
  if (lines > format::kMaxLines) {
    error(0, "the .STX has " + std::to_string(lines) + " lines; the slide show reads 999");
    withinLimits = false;
  }

  const format::LoadedText loaded = format::ReadSlideText(CompileStx(section));
  // Skipped once a limit is broken, since the reader then stops early and the counts would differ
  // for a reason already reported. Otherwise a difference means that a byte inside a line acted as
  // a line end or an end of text: one CR in a @hex line makes two lines out of one.
  if (withinLimits && (loaded.lines.size() != lines || loaded.markers.size() != slides)) {
    error(0, "the slide show would read " + std::to_string(loaded.lines.size()) + " lines and " +
                 std::to_string(loaded.markers.size()) + " slides where the source writes " + std::to_string(lines) +
                 " and " + std::to_string(slides) + " (a @hex line holds CR or Ctrl-Z)");
  }
  const int printed = format::CountBinderPages(format::SlideLineCounts(loaded));
  if (printed != pages)
    error(0, "prints " + std::to_string(printed) + (printed == 1 ? " binder page" : " binder pages") + ", not " +
                 std::to_string(pages));
  return errors;
}

namespace {

// Blanks and the line, shade and block characters (176-223) are not text.
bool IsText(uint8_t byte) { return byte != ' ' && byte != 0 && byte != 255 && (byte < 176 || byte > 223); }

}  // namespace

std::vector<std::string> PromptWarnings(const Section& section, std::string_view fileName) {
  std::vector<std::string> warnings;
  for (size_t k = 0; k < section.slides.size(); ++k) {
    const Slide& slide = section.slides[k];
    for (int row = kPromptFirstRow; row <= kPromptLastRow; ++row) {
      const auto& chars = slide.chars[row - 1];
      // Rows and columns are counted from 1 and the arrays from 0: column 56 is index 55, and
      // `last` is index 77, one past column 77.
      const auto first = chars.begin() + (kPromptColumn - 1), last = first + kPromptWidth;
      if (std::none_of(first, last, IsText)) continue;
      // A row without a source line of its own is reported at the slide's line.
      const int line = slide.screenLines[row - 1] > 0 ? slide.screenLines[row - 1] : slide.line;
      const std::string hidden = BytesToGlyphs(std::string(first, last));
      warnings.push_back(Where(fileName, line) + ": warning: slide " +
                         std::to_string(k + 1) + ", row " + std::to_string(row) + ": the prompt hides \"" + hidden +
                         "\" (columns " + std::to_string(kPromptColumn) + "-" +
                         std::to_string(kPromptColumn + kPromptWidth - 1) + ")");
    }
  }
  return warnings;
}

}  // namespace slidec
