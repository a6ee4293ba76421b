#include "pc/terminfo.h"

#include <curses.h>
#include <term.h>

namespace pc::detail {

namespace {

std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

TermInfo QueryTermInfo(int fd) {
  TermInfo info;
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) {
    // An unknown terminal: assume the common xterm dialect.
    info.enterScreen = "\x1B[?1049h";
    info.leaveScreen = "\x1B[?1049l";
    return info;
  }
  info.colours = tigetnum(const_cast<char*>("colors"));
  info.enterScreen = Capability("smcup");
  info.leaveScreen = Capability("rmcup");
  const std::string cnorm = Capability("cnorm");
  if (!cnorm.empty()) info.showCursor = cnorm;
  del_curterm(cur_term);
  return info;
}

}  // namespace pc::detail
