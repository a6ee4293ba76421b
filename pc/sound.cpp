// Speaker, timer and clock.
#include <ctime>

#include "pc/machine.h"

namespace pc {

using detail::M;

// The page is shown before the tone starts, so what the program drew last is on the screen when it
// sounds.
void Sound(int hz) {
  detail::CheckBreak();
  detail::FlushPrinterBeforeWait();
  M().backend->Present();
  M().backend->Tone(hz);
}

void NoSound() { M().backend->ToneOff(); }

void Delay(int ms) {
  detail::CheckBreak();
  detail::FlushPrinterBeforeWait();
  M().backend->Present();
  M().backend->Delay(ms);
  // The terminal's wait returns early when a break is pending; this second look turns that into
  // the halt.
  detail::CheckBreak();
}

void Bell() { M().backend->Bell(); }

namespace {

struct tm LocalNow(long* nanoseconds) {
  const struct timespec now = M().backend->Now();
  struct tm t {};
  localtime_r(&now.tv_sec, &t);
  if (nanoseconds) *nanoseconds = now.tv_nsec;
  return t;
}

}  // namespace

Date GetDate() {
  const struct tm t = LocalNow(nullptr);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

Time GetTime() {
  long ns = 0;
  const struct tm t = LocalNow(&ns);
  // Whole hundredths, cut and not rounded: 987654321 ns gives 98.
  return {t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ns / 10000000)};
}

}  // namespace pc
