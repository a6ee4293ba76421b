// The screen layer: the colour scheme and its roles, the full-screen window,
// whole-screen copies and the stack of saved screens.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/pc.h"

struct ColourSchemeState {
  uint8_t SchemeBackground = 0;
  uint8_t SchemeSecondary = 7;
  uint8_t SchemePrimary = 15;
  uint8_t SchemeNormal = 15;
  uint8_t CurrentBackground = 0;
  uint8_t CurrentForeground = 15;
};
extern ColourSchemeState ColourScheme;

struct ScreenCell {
  uint8_t Character;
  uint8_t Attribute;
};
using ScreenImage = std::array<ScreenCell, 2000>;
static_assert(sizeof(ScreenImage) == 4000, "a screen image is the 4000 bytes of a text page");

struct ScreenStackEntry {
  ScreenImage Image;
  uint8_t SchemeBackground;
  uint8_t SchemeNormal;
  uint8_t CurrentBackground;
  uint8_t CurrentForeground;
  uint8_t CursorColumn, CursorRow;
  uint8_t WindowLeft, WindowTop, WindowRight, WindowBottom;
  ScreenStackEntry* Next;
};
// The top of the stack of saved screens; null when empty.
extern ScreenStackEntry* ScreenStackTop;

void SetColourScheme(int background, int secondary, int primary);
void NormalColours();
void ReverseColours();
void BrightText();
void PrimaryText();
void SecondaryText();
void FullWindow();

void ReadScreenDirect(ScreenImage& image);
void ReadScreenBios(ScreenImage& image);
void WriteScreenDirect(const ScreenImage& image);
void WriteScreenBios(const ScreenImage& image);

// "PUSH"/"Push"/"push" saves the screen, "POP"/"Pop"/"pop" brings it back.
void ScreenStack(std::string_view command);
