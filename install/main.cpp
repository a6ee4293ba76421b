/*
 * Lets the help and version check see the command line first, where a status of 0 or more ends the
 * program at once, and otherwise runs the install flow on the terminal and returns the status of
 * that run.
 */
#include "install/install.h"
#include "pc/pc.h"
#include "pc/usage.h"

namespace {

constexpr const char* kUsage =
    "Usage: install\n"
    "Installs VELNORA (tm) Payroll 3.10 onto a hard disk: run it from the drive\n"
    "and directory that hold PKUNZIP.EXE and the archives KELMR31A.ZIP to\n"
    "KELMR31E.ZIP (for example A:\\). It asks which drive to use, creates \\KELVUE\n"
    "(the slide show) and \\KELWORK (the working programs) there and unpacks the\n"
    "archives into them. Drives are mapped in ~/.dosdevices.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, "install"); status >= 0) return status;
  return pc::RunOnTerminal(argc, argv, RunInstall, pc::ScreenKind::kTeletype);
}
