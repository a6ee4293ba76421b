// The table of contents and the index of the printed slide show: five pages
// of text at the printer's power-up settings, each ended by a form feed.
#pragma once

#include <string>

std::string ContentsText();
