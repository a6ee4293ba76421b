/*
 * Keeps the table of sections and loads the slide text of one section at a time into heap blocks.
 * LoadSlideText resets the slots and counters, stores lines from slot 1 and records where the
 * marker lines are; FreeSlideText gives the blocks back. A load only overwrites the pointers of an
 * earlier one, so FreeSlideText has to run between two loads.
 */
#include "show/catalogue.h"

#include <cstring>
#include <iterator>
#include <string>

#include "console/text.h"
#include "pc/pc.h"

namespace {

constexpr size_t kReadBuffer = 4096;

// Entry 0 is unused, so that section k is entry k.
constexpr SectionEntry kEntries[] = {
    {"", 0, ""},
#include "content/catalogue.inc"
};
static_assert(std::size(kEntries) == kSections + 1, "the catalogue has an entry for each section");

}  // namespace

const std::array<SectionEntry, kSections + 1> SectionCatalogue = std::to_array(kEntries);
std::array<SlideLine*, format::kMaxLines + 2> SlideLines{};
uint16_t LineCount = 0;
std::array<uint16_t, format::kMaxSlides + 2> SlideStart{};
uint16_t SlideCount = 0;

std::string_view LineText(const SlideLine* line) {
  if (line == nullptr) return {};
  return {line->Text, line->Length};
}

bool HoldsSlideShow() {
  const std::string base = SectionCatalogue[1].BaseName;
  return FileExists(base + ".STX") && FileExists(base + ".SCN");
}

void LoadSlideText(int section) {
  const std::string name = std::string(SectionCatalogue[section].BaseName) + ".STX";
  SlideLines.fill(nullptr);
  LineCount = 0;
  SlideStart.fill(0);
  SlideCount = 0;
  void* buffer = pc::GetMem(kReadBuffer);
  pc::File f;
  pc::Assign(f, name);
  pc::SetTextBuffer(f, buffer, kReadBuffer);
  pc::Check(pc::ResetText(f));
  bool last = pc::Eof(f);  // an empty file has no lines
  while (!last) {
    ++LineCount;
    auto* slot = static_cast<SlideLine*>(pc::GetMem(sizeof(SlideLine)));
    std::string line;
    pc::Check(pc::ReadLineFrom(f, &line, sizeof slot->Text));
    slot->Length = static_cast<uint8_t>(line.size());
    std::memcpy(slot->Text, line.data(), line.size());
    SlideLines[LineCount] = slot;
    if (format::IsMarker(line)) SlideStart[++SlideCount] = LineCount;
    last = pc::Eof(f) || format::LastLineRead(LineCount, SlideCount);
  }
  pc::Check(pc::Close(f));
  pc::FreeMem(buffer);
}

void FreeSlideText() {
  // Relies on the slots being filled without a gap; the counters keep their values.
  for (size_t i = 1; i < SlideLines.size() && SlideLines[i] != nullptr; ++i) {
    pc::FreeMem(SlideLines[i]);
    SlideLines[i] = nullptr;
  }
}
