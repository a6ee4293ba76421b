// The list of further documentation files, each shown or printed.
#pragma once

#include <array>

struct DocumentEntry {
  const char* Caption;   // at most 29 characters
  const char* FileName;  // at most 12 characters
};
extern const std::array<DocumentEntry, 8> DocumentList;

void DocumentationBrowser();
// Finds the document of entry 1..8 here, in \KELVUE\ or in \KELWORK\ and
// shows or prints it; says so when it is nowhere.
void LocateDocument(int entry, bool print);
