/*
 * Reads keys and sets up the text screen at the start of the program, giving it back at the end.
 * InitScreen saves the start mode, colours, heap mark and exit procedure in Video, and
 * RestoreScreen puts them back, so InitScreen has to run first. ExtendedKey and LastKey are shared
 * with the field editor, which leaves its exit key in them.
 */
#include "console/keyboard.h"

#include <cctype>
#include <string>

#include "console/fatal.h"
#include "console/screen.h"
#include "console/yesno.h"

VideoSetupState Video;
bool ExtendedKey = false;
int16_t LastKey = 0;

namespace {

bool KnownTextMode(int mode) { return (mode >= 0 && mode <= 3) || mode == 7; }

// Each option is cut to four characters and compared in capitals.
std::string OptionWord(const std::string& param) {
  std::string word = param.substr(0, 4);
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

void SetUseDirectVideo(bool direct) {
  Video.UseDirectVideo = direct;
  pc::SetDirectVideo(direct);
}

uint16_t WaitKey() {
  pc::FlushKeys();
  return pc::ReadKey();
}

// A zero character byte marks an extended key. Callers must test `extended` first, as the codes
// overlap: F1 has scan code 59, which is also ";".
int16_t ReadKeyCode(bool& extended) {
  const uint16_t key = pc::ReadKey();
  const uint8_t ch = pc::keys::CharOf(key);
  if (ch != 0) {
    extended = false;
    return ch;
  }
  extended = true;
  return pc::keys::ScanOf(key);
}

bool ColourMode() { return Video.VideoMode == 1 || Video.VideoMode == 3; }

void Buzz() {
  pc::Sound(kBuzzHz);
  pc::Delay(kBuzzMs);
  pc::NoSound();
}

void InitScreen() {
  Video.StartMode = static_cast<uint16_t>(pc::VideoGetMode());
  SetUseDirectVideo(false);
  Video.HeapMark = pc::MarkHeap();
  Video.SavedExitProc = pc::GetExitProc();
  pc::SetExitProc(FatalErrorHandler);
  Video.VideoMode = static_cast<uint8_t>(pc::VideoGetMode());

  // The colours to give back: those of column 10, row 4 as the introduction
  // left them.
  uint8_t attr = 7;
  // Offset 0x01F3 is the attribute byte of that cell: (3 * 80 + 9) * 2 + 1 = 499. It is read
  // before the mode is set, which would clear the screen.
  if (Video.StartMode <= 3) attr = pc::VideoSegment(pc::kColourSegment)[0x01F3];
  else if (Video.StartMode == 7) attr = pc::VideoSegment(pc::kMonoSegment)[0x01F3];
  // The low four bits are the foreground, the rest the background: 0x17 gives 7 on 1.
  Video.StartForeground = attr & 0x0F;
  Video.StartBackground = attr >> 4;

  if (KnownTextMode(Video.VideoMode)) {
    pc::VideoSetMode(Video.VideoMode);
  } else {
    pc::WriteLn();
    pc::WriteLn();
    pc::Write("Press Y for Colour -OR- Press N for Black & White \a");
    Video.VideoMode = AskYesNo() == 'Y' ? 3 : 2;
  }
  SetUseDirectVideo(true);
  if (Video.VideoMode <= 3) {
    // Modes 0 and 1 become their 80-column counterparts 2 and 3; mode 7 is left alone.
    pc::VideoSetMode(ColourMode() ? 3 : 2);
    pc::VideoSetPage(0);
  }
  ColourScheme.SchemeBackground = 1;
  ColourScheme.SchemeSecondary = 10;
  ColourScheme.SchemePrimary = 11;

  bool bios = false;
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    const std::string word = OptionWord(pc::ParamStr(i));
    if (word == "BW") {
      if (Video.VideoMode != 7) {
        Video.VideoMode = 2;
        pc::VideoSetMode(2);
      }
    } else if (word == "BIOS") {
      bios = true;
    }
  }
  // Applied after the loop, so BIOS works in any position among the parameters.
  if (bios) SetUseDirectVideo(false);

  // Decided after the parameters, because BW may have changed the mode.
  if (!ColourMode()) {
    ColourScheme.SchemeBackground = 0;
    ColourScheme.SchemeSecondary = 7;
    ColourScheme.SchemePrimary = 15;
  }
  ColourScheme.SchemeNormal = ColourScheme.SchemePrimary;
  ColourScheme.CurrentBackground = ColourScheme.SchemeBackground;
  ColourScheme.CurrentForeground = ColourScheme.SchemePrimary;
  pc::TextBackground(ColourScheme.CurrentBackground);
  pc::TextColor(ColourScheme.CurrentForeground);
  pc::ClrScr();
}

// The colours are set before ClrScr so that the cleared screen takes them.
void RestoreScreen() {
  pc::VideoSetMode(Video.StartMode);
  pc::TextColor(Video.StartForeground);
  pc::TextBackground(Video.StartBackground);
  pc::ClrScr();
  pc::ReleaseHeap(Video.HeapMark);
  ScreenStackTop = nullptr;  // its entries went with the heap
  pc::SetExitProc(Video.SavedExitProc);
}
