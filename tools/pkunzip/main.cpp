// PKUNZIP.EXE: unpacks one archive, named by its DOS path, into the current
// directory. install starts it once per archive with " -o " + the archive.
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "pc/pc.h"
#include "pc/usage.h"
#include "tools/pkunzip/names.h"
#include "tools/pkunzip/unpack.h"

namespace {

constexpr const char* kUsage =
    "Usage: PKUNZIP.EXE [-o] [-q] ARCHIVE\n"
    "Unpacks ARCHIVE into the current directory, keeping each file's date and\n"
    "time and, where the archive records them, its execute bits. ARCHIVE is a\n"
    "DOS name (A:\\KELMR31A.ZIP, KIT\\X.ZIP, ...) on the drives of ~/.dosdevices;\n"
    "\".ZIP\" may be left off.\n"
    "  -o  replace existing files without asking\n"
    "  -q  no line per file\n"
    "Names are written in UTF-8, read from the PC character set (code page 437)\n"
    "unless the archive marks them UTF-8. Names that would land outside the\n"
    "current directory, symbolic links, names marked UTF-8 that are not, and\n"
    "compression methods this tool does not know are refused, and the rest\n"
    "unpacked. A file is written under a temporary name and renamed when whole;\n"
    "one a killed run left behind is removed by the next run in its directory.\n"
    "Exit status: 0 every file written, 1 some not written, 2 bad command line,\n"
    "3 archive missing or damaged, 4 disk full.\n";

bool RegularFile(const std::string& host) {
  // stat follows symbolic links, so a link to a regular file counts; a missing file gives false.
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  // The last dot counts only if no separator follows it: "A:\X.ZIP" has an extension, "KIT.1\X"
  // has none. A bare final dot, as in "X.", counts too and so keeps ".ZIP" from being added.
  return dot != std::string::npos && name.find_first_of("\\/:", dot) == std::string::npos;
}

int BadCommandLine(const char* what) {
  std::fprintf(stderr, "PKUNZIP: %s (PKUNZIP.EXE --help tells more)\n", what);
  return pkunzip::kBadCommandLine;
}

// The archive's host file, ".ZIP" added when the name has no extension and
// only the name with it is there.
int FindArchive(std::string* archive, std::string* host) {
  const int err = pc::HostPath(*archive, host);
  if (err == pc::kOk && !RegularFile(*host) && !HasExtension(*archive)) {
    std::string withZip;
    if (pc::HostPath(*archive + ".ZIP", &withZip) == pc::kOk && RegularFile(withZip)) {
      *archive += ".ZIP";
      *host = withZip;
    }
  }
  return err;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsage, "PKUNZIP.EXE"); status >= 0) return status;
  pkunzip::Options options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 1 && arg[0] == '-') {
      for (size_t k = 1; k < arg.size(); ++k) {
        if (arg[k] == 'o' || arg[k] == 'O') options.overwrite = true;
        else if (arg[k] == 'q' || arg[k] == 'Q') options.quiet = true;
        else return BadCommandLine(("unknown option " + pkunzip::Printable(arg)).c_str());
      }
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) return BadCommandLine("no archive named");

  // The command tail reaches us split at blanks, so an archive in a folder
  // whose name has a blank (install run from C:\MY KIT) comes in pieces:
  // put together, they must name the archive.
  std::string archive = words[0];
  for (size_t i = 1; i < words.size(); ++i) archive += " " + words[i];
  pc::ReadDriveMap();
  std::string host;
  const int err = FindArchive(&archive, &host);
  if (words.size() > 1 && (err != pc::kOk || !RegularFile(host))) return BadCommandLine("one archive at a time");
  const std::string shown = pkunzip::Printable(archive);
  if (err == pc::kInvalidDrive) {
    std::fprintf(stderr, "PKUNZIP: archive %s not found: no such drive\n", shown.c_str());
    return pkunzip::kBadArchive;
  }
  if (err != pc::kOk || !RegularFile(host)) {
    std::fprintf(stderr, "PKUNZIP: archive %s not found\n", shown.c_str());
    return pkunzip::kBadArchive;
  }
  return pkunzip::Unpack(host, shown, ".", options);
}
