// What a section source must hold before it ships in the slide show.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/slidec/section.h"

namespace slidec {

// Problems with a parsed section, "file:line: text": lines the slide show
// would cut or not read, and a page count other than `pages`.
std::vector<std::string> CheckSection(const Section& section, std::string_view file_name, int pages);

}  // namespace slidec
