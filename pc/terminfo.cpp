/*
 * Turns TERM, the terminfo database and the locale into plain values. QueryTermInfo loads the
 * terminal's entry through curses, copies the capabilities into strings of its own and then
 * deletes the loaded entry, so its result holds no pointers into curses. Without an entry it
 * judges the terminal by its name alone. LocaleCharset works independently of this and reads the
 * locale through a temporary object.
 */
#include "pc/terminfo.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc::detail {

namespace {

// tigetstr gives null for an absent capability and -1 for a name that is no string capability;
// both become an empty string, so callers need only test empty().
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Families of terminals that speak the xterm dialect of ANSI, as TERM names
// them (alone or followed by "-", "." or a digit).
constexpr const char* kAnsiFamilies[] = {
    "xterm", "screen",   "tmux", "rxvt",    "vt100", "vt102", "vt220",   "vt320", "vt420", "vt520",
    "linux", "ansi",     "konsole", "gnome", "vte",  "alacritty", "kitty", "foot", "putty", "st",
    "wezterm", "iterm", "mintty", "cygwin", "contour", "eterm", "ghostty",
};

// "xterm-256color" matches because "-" follows the family name; "stterm" fails on the "t" after
// "st" and the search goes on. An empty name matches nothing.
bool AnsiFamily(std::string_view name) {
  for (const char* family : kAnsiFamilies) {
    const std::string_view f = family;
    if (name.substr(0, f.size()) != f) continue;
    if (name.size() == f.size()) return true;
    const char next = name[f.size()];
    if (next == '-' || next == '.' || (next >= '0' && next <= '9')) return true;
  }
  return false;
}

}  // namespace

TermInfo QueryTermInfo(int fd) {
  TermInfo info;
  const char* term = std::getenv("TERM");
  info.name = term ? term : "";
  int err = 0;
  // With an error pointer setupterm returns on failure; with null it would print a message and
  // exit.
  if (info.name.empty() || setupterm(nullptr, fd, &err) != OK) {
    // No description: an ANSI terminal is assumed to speak xterm's dialect.
    info.described = false;
    info.canAddress = AnsiFamily(info.name);
    info.enterScreen = "\x1B[?1049h";
    info.leaveScreen = "\x1B[?1049l";
    return info;
  }
  info.canAddress = !Capability("cup").empty() && !Flag("hc");
  info.colours = tigetnum(const_cast<char*>("colors"));
  // Both strings must equal the ANSI forms exactly; a variant with padding counts as not
  // supported.
  info.erasesInColour = Flag("bce") && Capability("ech") == "\x1B[%p1%dX" && Capability("el") == "\x1B[K";
  info.enterScreen = Capability("smcup");
  info.leaveScreen = Capability("rmcup");
  const std::string cnorm = Capability("cnorm");
  if (!cnorm.empty()) info.showCursor = cnorm;
  info.enterLineDrawing = Capability("smacs");
  info.leaveLineDrawing = Capability("rmacs");
  // Without both switching codes the set could not be entered and left again, so the map stays
  // empty.
  if (!info.enterLineDrawing.empty() && !info.leaveLineDrawing.empty()) {
    info.lineDrawing = Capability("acsc");
    info.enableLineDrawing = Capability("enacs");
  }
  // Must follow the last capability lookup, since the lookups read the current terminal's entry.
  del_curterm(cur_term);
  return info;
}

Charset LocaleCharset() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return Charset::kAscii;  // an unknown locale is C
  const char* codeset = nl_langinfo_l(CODESET, locale);
  Charset charset = Charset::kAscii;
  if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
    charset = Charset::kUtf8;
  else if (codeset && std::strcmp(codeset, "ISO-8859-1") == 0)
    charset = Charset::kLatin1;
  // The codeset string belongs to the locale object, so the comparisons have to come first.
  freelocale(locale);
  return charset;
}

}  // namespace pc::detail
