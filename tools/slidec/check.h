// What a section source must hold before it ships in the slide show.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/slidec/section.h"

namespace slidec {

// Problems with a parsed section, "file:line: text": lines the slide show
// would cut or not read, and a page count other than `pages`.
std::vector<std::string> CheckSection(const Section& section, std::string_view fileName, int pages);

// Where the slide show's prompt stands over every image until its first key:
// " PRESS ANY KEY TO SEE " and "   EXPLANATORY TEXT   " in columns 56-77 of
// rows 23 and 24.
inline constexpr int kPromptColumn = 56;
inline constexpr int kPromptWidth = 22;
inline constexpr int kPromptFirstRow = 23;
inline constexpr int kPromptLastRow = 24;

// Warnings, "file:line: warning: text", for image rows whose text the prompt
// hides. Not errors: a frame or a key line may stand there unread, so the
// writer decides.
std::vector<std::string> PromptWarnings(const Section& section, std::string_view fileName);

}  // namespace slidec
