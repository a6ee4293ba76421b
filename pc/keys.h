// BIOS key words of the keys the programs know: high byte scan code, low
// byte character (0 for keys without one).
#pragma once
#include <cstdint>

namespace pc::keys {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kCtrlLeft = 0x7300;
constexpr uint16_t kCtrlRight = 0x7400;
constexpr uint16_t kCtrlEnd = 0x7500;
constexpr uint16_t kCtrlPgDn = 0x7600;
constexpr uint16_t kCtrlHome = 0x7700;
constexpr uint16_t kCtrlPgUp = 0x8400;

// F1..F10 (n = 1..10).
constexpr uint16_t F(int n) { return static_cast<uint16_t>((58 + n) << 8); }
constexpr uint16_t kF11 = 0x8500;
constexpr uint16_t kF12 = 0x8600;

// The key word of a plain character key (US layout), as the BIOS gives it.
uint16_t CharKey(unsigned char ch);
// Ctrl with a letter 'A'..'Z' (character 1..26).
uint16_t CtrlKey(char letter);

}  // namespace pc::keys
