// A test of the console and the programs built on it: a home of its own,
// and the programs' state as at a fresh start.
#pragma once

#include <string>

#include "harness.h"
#include "show/catalogue.h"
#include "show/startup.h"

class ProgramTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    ResetProgramState();
  }

  // Writes section `section`'s two slide files into the slide show folder.
  void Section(int section, const std::string& stx, const std::string& scn) const {
    const std::string base = Home("KELVUE/") + SectionCatalogue[section].BaseName;
    WriteFile(base + ".STX", stx);
    WriteFile(base + ".SCN", scn);
  }
};
