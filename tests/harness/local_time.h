// A local date and time as seconds since the epoch, for tests that stamp
// files and compare stamps.
#pragma once

#include <ctime>

inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return mktime(&t);
}
