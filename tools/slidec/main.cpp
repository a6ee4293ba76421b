// slidec: compiles slide sources into the slide show's .SCN/.STX pairs and back.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "format/slideshow.h"
#include "pc/usage.h"
#include "tools/slidec/check.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/decompile.h"
#include "tools/slidec/files.h"
#include "tools/slidec/glyphs.h"
#include "tools/slidec/parse.h"
#include "tools/slidec/render.h"

namespace fs = std::filesystem;
using namespace slidec;

namespace {

// A file or its content that is refused gives kFailed; a command line that fits no command gives
// kUsage.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr char kUsageText[] =
    "usage: slidec compile SRC.slides OUTDIR\n"
    "       slidec decompile X.SCN X.STX OUT.slides\n"
    "       slidec pages FILE...        (.slides sources or .STX files)\n"
    "       slidec check FILE.slides PAGES\n"
    "       slidec render SECTION SLIDE OUT.png   (SECTION: a .SCN file, or its stem)\n"
    "       slidec --help | --version\n"
    "OUT.slides and OUT.png may be - for standard output.\n";

int Usage() {
  std::cerr << kUsageText;
  return kUsage;
}

// Prints the lines as they stand, without the "slidec: " prefix, since the parser's already begin
// with file and line.
int Fail(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << e << '\n';
  return kFailed;
}

// A file that cannot be read or written: one line, "slidec: NAME: why".
bool Complain(const std::string& why) {
  std::cerr << "slidec: " << why << '\n';
  return false;
}

int Failed(const std::string& why) {
  Complain(why);
  return kFailed;
}

bool ReadFile(const std::string& path, size_t limit, std::string* data, struct stat* st) {
  std::string why;
  // Complain runs only when the read failed, and the false it returns becomes the result.
  return ReadInput(path, limit, data, st, &why) || Complain(why);
}

// The section's DOS file stem: the source's stem in capitals.
std::string BaseName(const std::string& path) {
  // Only the last extension goes: "talks/intro.slides" gives "INTRO", "a.b.slides" gives "A.B".
  std::string base = fs::path(path).stem().string();
  // The cast to unsigned char is needed: toupper is undefined for a negative char other than EOF.
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

// Prints its own errors, so a caller has only to return kFailed. `section` is left untouched on
// failure.
bool ParseFile(const std::string& path, Section* section, struct stat* st) {
  std::string text;
  if (!ReadFile(path, kMaxTextBytes, &text, st)) return false;
  ParseResult parsed = ParseSource(text, path);
  if (!parsed.errors.empty()) {
    Fail(parsed.errors);
    return false;
  }
  *section = std::move(parsed.section);
  return true;
}

// Both files are opened and made whole before either takes its place: one
// refused, or a full disk, leaves the old pair as it was.
int Compile(const std::string& source, const std::string& dir) {
  Section section;
  struct stat st {};
  if (!ParseFile(source, &section, &st)) return kFailed;
  const std::string scn = CompileScn(section), stx = CompileStx(section);
  std::error_code ec;
  // The error_code form does not throw. If the directory is still missing, opening the output in
  // it fails and gives the reason.
  fs::create_directories(dir, ec);
  const std::string base = (fs::path(dir) / BaseName(source)).string();
  output::Output scnOut, stxOut;
  std::string why;
  if (!BeginOutput(scnOut, base + ".SCN", {st}, &why)) return Failed(why);
  // The chain stops at the first failure, so scnOut is finished only after both files have taken
  // all their data. When it stops early, stxOut may not even have been opened.
  const bool made = BeginOutput(stxOut, base + ".STX", {st}, &why) && Fill(scnOut, scn, &why) &&
                    Fill(stxOut, stx, &why) && output::FinishOutput(scnOut, &why);
  if (!made) {
    output::AbandonOutput(scnOut);
    output::AbandonOutput(stxOut);
    return Failed(why);
  }
  if (!output::FinishOutput(stxOut, &why)) return Failed(why);
  return kOk;
}

int Decompile(const std::string& scnPath, const std::string& stxPath, const std::string& outPath) {
  std::string scn, stx;
  struct stat scnSt {}, stxSt {};
  if (!ReadFile(scnPath, kMaxScnBytes, &scn, &scnSt) || !ReadFile(stxPath, kMaxTextBytes, &stx, &stxSt))
    return kFailed;
  // The pair is judged before the output is opened, so a refused pair leaves an existing
  // OUT.slides alone.
  const PairResult pair = ReadPair(scn, stx, scnPath, stxPath);
  if (!pair.errors.empty()) return Fail(pair.errors);
  const std::string source = WriteSource(pair.section);
  output::Output out;
  std::string why;
  if (!BeginOutput(out, outPath, {scnSt, stxSt}, &why) || !WriteWhole(out, source, &why))
    return Failed(why);
  return kOk;
}

bool IsStx(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".STX";
}

// The .STX as the slide show reads it: from the file itself, or compiled from a source.
bool LoadFile(const std::string& path, format::LoadedText* text) {
  std::string stx;
  struct stat st {};
  if (IsStx(path)) {
    if (!ReadFile(path, kMaxTextBytes, &stx, &st)) return false;
  } else {
    Section section;
    if (!ParseFile(path, &section, &st)) return false;
    // A source is compiled in memory and read back like a file, so both kinds of input are counted
    // by the same reader.
    stx = CompileStx(section);
  }
  *text = format::ReadSlideText(stx);
  return true;
}

std::string PagesText(int pages) { return std::to_string(pages) + (pages == 1 ? " page" : " pages"); }

// A file that cannot be loaded is reported and skipped; the others are still listed, the total
// covers only those, and the exit status is kFailed.
int Pages(const std::vector<std::string>& files) {
  int status = kOk, total = 0;
  for (const std::string& file : files) {
    format::LoadedText text;
    if (!LoadFile(file, &text)) {
      status = kFailed;
      continue;
    }
    const std::vector<int> counts = format::SlideLineCounts(text);
    const int pages = format::CountBinderPages(counts);
    total += pages;
    std::printf("%s\n", file.c_str());
    if (!counts.empty()) std::printf("  slide  lines  note\n");
    for (size_t k = 0; k < counts.size(); ++k) {
      // Cuts the marker prefix off the slide's marker line, leaving the note. The bytes are CP437,
      // so they become UTF-8 glyphs for printing.
      const std::string note = BytesToGlyphs(std::string_view(text.lines[text.markers[k]]).substr(kMarker.size()));
      std::printf("  %5zu  %5d  %s\n", k + 1, counts[k], note.c_str());
    }
    std::printf("  %s\n", PagesText(pages).c_str());
  }
  if (files.size() > 1) std::printf("all: %s\n", PagesText(total).c_str());
  // printf buffers, so a write error such as a full disk may show only at this flush.
  if (std::fflush(stdout) != 0) return Failed(std::string("standard output: ") + std::strerror(errno));
  return status;
}

int Check(const std::string& file, const std::string& pagesText) {
  // Digits only and at most six of them, so stoi below can neither throw nor overflow: the largest
  // value is 999999.
  if (pagesText.empty() || pagesText.size() > 6 || pagesText.find_first_not_of("0123456789") != std::string::npos)
    return Usage();
  const int pages = std::stoi(pagesText);
  Section section;
  struct stat st {};
  if (!ParseFile(file, &section, &st)) return kFailed;
  // Warnings are printed but do not change the exit status.
  for (const std::string& w : PromptWarnings(section, file)) std::cerr << w << '\n';
  const std::vector<std::string> errors = CheckSection(section, file, pages);
  if (!errors.empty()) return Fail(errors);
  std::printf("%s: %s, ok\n", file.c_str(), PagesText(pages).c_str());
  return kOk;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // Any error but ENOENT counts as existing, so Render keeps the name and the open reports the
  // real reason, such as a permission denied.
  return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// A whole number, of any size or sign: one that names no slide is told so, not shown the usage.
bool IsInteger(const std::string& text) {
  // Skips one leading minus: "-3" passes and is later refused as no slide of the file, while "-"
  // alone has no digits and fails.
  const size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

int Render(const std::string& section, const std::string& slideText, const std::string& png) {
  if (!IsInteger(slideText)) return Usage();
  std::string scn = section;
  // The name as typed wins over its extensions. If nothing is found it stays as typed, and the
  // error names it that way.
  if (!Exists(scn)) {
    for (const char* ext : {".SCN", ".scn"})
      if (Exists(section + ext)) scn = section + ext;
  }
  std::string why;
  if (!RenderSlide(scn, slideText, png, &why)) return Failed(why);
  return kOk;
}

// `args` leaves out the program name, so args[0] is the command. Each command needs its exact
// count of arguments, except `pages`, which takes one or more; anything else ends in the usage
// text.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "compile" && args.size() == 3) return Compile(args[1], args[2]);
  if (command == "decompile" && args.size() == 4) return Decompile(args[1], args[2], args[3]);
  if (command == "pages" && args.size() >= 2) return Pages({args.begin() + 1, args.end()});
  if (command == "check" && args.size() == 3) return Check(args[1], args[2]);
  if (command == "render" && args.size() == 4) return Render(args[1], args[2], args[3]);
  return Usage();
}

}  // namespace

// Sizes are checked before anything is kept; running out of memory all the
// same is still one line, not an abort.
int main(int argc, char** argv) {
  // A negative status means neither option was given and the command should run.
  if (const int status = pc::AnswerHelpOrVersion(argc, argv, kUsageText, "slidec"); status >= 0) return status;
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    Complain("out of memory");
    return kFailed;
  }
}
