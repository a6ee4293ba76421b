/*
 * Plays one section of the slide show. The section's text supplies the slide starts and the lines
 * to explain them, while its .SCN file supplies the stored screens, read in blocks of up to ten
 * into the shared SlideBlock. For each slide the screen is drawn, a key is awaited, and the text
 * is then paged through a five-line window below it. When the video mode is not the colour one, a
 * block is translated through MonoAttrMap after reading, so that map must be filled beforehand.
 */
#include "show/slides.h"

#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "format/slideshow.h"
#include "pc/pc.h"
#include "show/catalogue.h"
#include "show/charmaps.h"

SlideBlockState SlideBlock;

namespace {

constexpr int kBlockImages = 10;
static_assert(sizeof(ScreenImage) == format::kScreenBytes, "each slide's screen is read into a ScreenImage");

const std::string& SeparatorLine() {
  static const std::string line = std::string(51, '\xF0') + "> ANY KEY TO CONTINUE <" + std::string(6, '\xF0');
  return line;
}

void SetColours(int foreground, int background) {
  pc::TextColor(foreground);
  pc::TextBackground(background);
}

// Reads up to ten whole records; a trailing part of one is never read, so
// the slot it would fill keeps its image.
void ReadBlock(pc::File& f, bool colour) {
  int64_t records = 0, at = 0;
  pc::Check(pc::FileSize(f, &records));
  pc::Check(pc::FilePos(f, &at));
  // With 23 records and the position at 20, three are asked for; at the end of the file the count
  // is zero and no read is made.
  const size_t count = records > at ? static_cast<size_t>(std::min<int64_t>(records - at, kBlockImages)) : 0;
  size_t read = 0;
  if (count > 0) pc::Check(pc::BlockRead(f, SlideBlock.Images, count, &read));
  SlideBlock.Count = static_cast<int>(read);
  if (!colour) MapBlockToMono();
}

}  // namespace

void MapBlockToMono() {
  for (int i = 0; i < kBlockImages; ++i)
    for (auto& cell : SlideBlock.Images[i]) cell.Attribute = MonoAttrMap[cell.Attribute];
}

void ShowSection(int section) {
  int mode = pc::VideoGetMode();
  if (mode != 2 && mode != 3 && mode != 7) {
    pc::VideoSetMode(mode == 0 ? 2 : 3);
    mode = pc::VideoGetMode();
  }
  const bool colour = mode == 3;
  SlideBlock.Images = static_cast<ScreenImage*>(pc::GetMem(kBlockImages * sizeof(ScreenImage)));
  LoadSlideText(section);

  pc::File scn;
  pc::Assign(scn, std::string(SectionCatalogue[section].BaseName) + ".SCN");
  // The slides are only read: a read-only copy must show as well.
  const int savedMode = pc::FileMode();
  pc::SetFileMode(pc::kReadOnly);
  const int opened = pc::Reset(scn, sizeof(ScreenImage));
  // The previous file mode goes back before the result is checked, so a failed open does not leave
  // read-only mode in force.
  pc::SetFileMode(savedMode);
  pc::Check(opened);
  ReadBlock(scn, colour);

  int slot = 1;
  for (int n = 1; SlideStart[n] != 0; ++n) {
    FullWindow();
    const int first = SlideStart[n] + 2;
    const int last = SlideStart[n + 1] != 0 ? SlideStart[n + 1] - 1 : LineCount;
    if (Video.UseDirectVideo) WriteScreenDirect(SlideBlock.Images[slot - 1]);
    else WriteScreenBios(SlideBlock.Images[slot - 1]);
    SetColours(colour ? 4 + 128 : 0 + 128, 7);
    pc::GotoXY(56, 23);
    pc::Write(" PRESS ANY KEY TO SEE ");
    pc::GotoXY(56, 24);
    pc::Write("   EXPLANATORY TEXT   ");
    WaitKey();
    if (colour) SetColours(11, 5);
    else SetColours(0, 7);
    pc::GotoXY(1, 20);
    pc::Write(SeparatorLine());
    pc::Window(1, 21, 80, 25);
    if (colour) SetColours(0, 3);
    else SetColours(15, 0);
    pc::ClrScr();
    int row = 1;
    for (int i = first; i <= last; ++i) {
      pc::GotoXY(1, row);
      pc::Write(LineText(SlideLines[i]));
      if (++row > 5) {
        WaitKey();
        row = 1;
        pc::ClrScr();
      }
    }
    // A full page has already waited inside the loop. Seven lines therefore wait after the fifth
    // and again here, while five lines wait just once.
    if (row > 1) WaitKey();
    if (++slot > SlideBlock.Count) {
      ReadBlock(scn, colour);
      slot = 1;  // also when nothing more was read
    }
  }
  pc::Check(pc::Close(scn));
  FreeSlideText();
  pc::FreeMem(SlideBlock.Images);
  SlideBlock = {};
  FullWindow();
  NormalColours();
}
