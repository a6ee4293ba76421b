// The terminal's description: what TERM and the locale say it can do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/terminfo.h"

// Sets environment variables and checks what the library concludes about the terminal and its
// character set. Both tests change the whole process's environment, so they save the old values
// and put them back.
TEST(TermInfo, TerminalsThatCannotPlaceTheCursorAreKnownAsSuch) {
  struct Case {
    const char* term;
    bool canAddress;
  };
  const Case cases[] = {
      {"xterm-256color", true}, {"dumb", false},       {"", false},
      {"xterm-nowhere-known", true}, {"frobnicator", false},
  };
  const char* saved = std::getenv("TERM");
  // Copied, because setenv may invalidate the pointer from getenv.
  const std::string savedTerm = saved ? saved : "";
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    EXPECT_EQ(pc::detail::QueryTermInfo(-1).canAddress, c.canAddress) << "TERM=" << c.term;
  }
  // An unset TERM is unset again, not left empty.
  if (saved) setenv("TERM", savedTerm.c_str(), 1);
  else unsetenv("TERM");
}

TEST(TermInfo, TheLocaleSaysWhatTheTerminalShows) {
  struct Case {
    const char* lang;
    pc::Charset charset;
  };
  // A locale that does not exist counts as ASCII, even with UTF-8 in its name.
  const Case cases[] = {{"C", pc::Charset::kAscii}, {"POSIX", pc::Charset::kAscii},
                        {"C.UTF-8", pc::Charset::kUtf8}, {"xx_NOWHERE.UTF-8", pc::Charset::kAscii}};
  const char* keep[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* k : keep)
    if (const char* v = std::getenv(k)) saved.emplace_back(k, v);
  // Both take precedence over LANG and would hide the values under test.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  for (const auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(pc::detail::LocaleCharset(), c.charset) << "LANG=" << c.lang;
  }
  unsetenv("LANG");
  for (const auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
}
