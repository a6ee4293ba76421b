// Keys, the error tone, and the set-up and restoring of the screen.
#pragma once

#include <cstdint>

#include "pc/keys.h"
#include "pc/pc.h"

struct VideoSetupState {
  uint8_t VideoMode = 3;
  uint16_t StartMode = 3;
  uint8_t StartForeground = 7;
  uint8_t StartBackground = 0;
  bool UseDirectVideo = true;
  pc::HeapMark HeapMark;
  pc::ExitProcedure SavedExitProc = nullptr;
};
extern VideoSetupState Video;

// The extended flag of the last ReadKeyCode.
extern bool ExtendedKey;
// The last key of the field editor and the pager.
extern int16_t LastKey;

// Discards keys typed ahead, then waits for a new key; returns its key word.
uint16_t WaitKey();
// Waits for a key (type-ahead kept): its character, or its scan code with
// `extended` set.
int16_t ReadKeyCode(bool& extended);
// The tone of a key or an entry refused: Buzz's low half second; the menus
// refuse with a shorter, higher one.
constexpr int kBuzzHz = 220;
constexpr int kBuzzMs = 500;
constexpr int kMenuToneHz = 440;
constexpr int kMenuToneMs = 250;
void Buzz();
// VideoMode 1 or 3: a colour display, where the colour schemes apply.
bool ColourMode();
void InitScreen();
void RestoreScreen();

// Sets UseDirectVideo and the console route with it.
void SetUseDirectVideo(bool direct);
