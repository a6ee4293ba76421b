// slidec: compiles slide sources into the slide show's .SCN/.STX pairs and back.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/slidec/binder.h"
#include "tools/slidec/check.h"
#include "tools/slidec/compile.h"
#include "tools/slidec/decompile.h"
#include "tools/slidec/glyphs.h"
#include "tools/slidec/parse.h"
#include "tools/slidec/render.h"

namespace fs = std::filesystem;
using namespace slidec;

namespace {

// Exit statuses: 1 when input is refused or a file cannot be read or written, 2 when the command
// line is not understood.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr char kUsageText[] =
    "usage: slidec compile SRC.slides OUTDIR\n"
    "       slidec decompile X.SCN X.STX OUT.slides\n"
    "       slidec pages FILE...        (.slides sources or .STX files)\n"
    "       slidec check FILE.slides PAGES\n"
    "       slidec render SECTION SLIDE OUT.png   (SECTION: a .SCN file, or its stem)\n"
    "       slidec --help | --version\n";

int Usage() {
  std::cerr << kUsageText;
  return kUsage;
}

// Returns kFailed so that a command can print its errors and end in one statement.
int Fail(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << e << '\n';
  return kFailed;
}

bool ReadFile(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // The test is on `in`, not `buffer`: inserting an empty file sets the fail bit on `buffer`
  // alone, so an empty file still reads as an empty string.
  if (!in) {
    std::cerr << path << ": cannot read it\n";
    return false;
  }
  *data = buffer.str();
  return true;
}

// Written under a temporary name and renamed, so a build never sees half a file.
bool WriteFile(const fs::path& path, const std::string& data) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << data;
    // Flushing here brings out a write error, such as a full disk, before the old file is
    // replaced. The enclosing scope then closes the stream ahead of the rename.
    if (!out.flush()) {
      std::cerr << path.string() << ": cannot write it\n";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::cerr << path.string() << ": cannot write it: " << ec.message() << '\n';
    // The message is printed first because this call overwrites `ec`; whether the removal worked
    // is not looked at.
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// The section's DOS file stem: the source's stem in capitals.
std::string BaseName(const std::string& path) {
  std::string base = fs::path(path).stem().string();
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

// Prints the errors itself, so callers only return kFailed. `section` is left untouched unless the
// whole source parsed without an error.
bool ParseFile(const std::string& path, Section* section) {
  std::string text;
  if (!ReadFile(path, &text)) return false;
  ParseResult parsed = ParseSource(text, path);
  if (!parsed.errors.empty()) {
    Fail(parsed.errors);
    return false;
  }
  *section = std::move(parsed.section);
  return true;
}

int Compile(const std::string& source, const std::string& dir) {
  Section section;
  if (!ParseFile(source, &section)) return kFailed;
  std::error_code ec;
  // An error is not reported here: if the directory is really absent, the first WriteFile fails
  // and names the path.
  fs::create_directories(dir, ec);
  const fs::path base = fs::path(dir) / BaseName(source);
  // The extension is appended, not replaced, so that a.b.slides, whose stem is a.b, gives A.B.SCN
  // and A.B.STX.
  if (!WriteFile(base.string() + ".SCN", CompileScn(section)) || !WriteFile(base.string() + ".STX", CompileStx(section)))
    return kFailed;
  return kOk;
}

int Decompile(const std::string& scn_path, const std::string& stx_path, const std::string& out_path) {
  std::string scn, stx;
  if (!ReadFile(scn_path, &scn) || !ReadFile(stx_path, &stx)) return kFailed;
  const PairResult pair = ReadPair(scn, stx, scn_path, stx_path);
  // Nothing is written for a refused pair, so an existing output file survives.
  if (!pair.errors.empty()) return Fail(pair.errors);
  return WriteFile(out_path, WriteSource(pair.section)) ? kOk : kFailed;
}

bool IsStx(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".STX";
}

// The .STX as the slide show reads it: from the file itself, or compiled from a source.
bool LoadFile(const std::string& path, LoadedText* text) {
  std::string stx;
  if (IsStx(path)) {
    if (!ReadFile(path, &stx)) return false;
  } else {
    Section section;
    if (!ParseFile(path, &section)) return false;
    // The source is compiled in memory only, so its pages can be counted without leaving a pair on
    // disk.
    stx = CompileStx(section);
  }
  *text = LoadSlideText(stx);
  return true;
}

std::string PagesText(int pages) { return std::to_string(pages) + (pages == 1 ? " page" : " pages"); }

int Pages(const std::vector<std::string>& files) {
  int status = kOk, total = 0;
  for (const std::string& file : files) {
    LoadedText text;
    if (!LoadFile(file, &text)) {
      // A file that fails adds nothing to the total and sets the final status, but the files after
      // it are still counted.
      status = kFailed;
      continue;
    }
    const std::vector<int> counts = SlideLineCounts(text);
    const int pages = CountBinderPages(counts);
    total += pages;
    std::printf("%s\n", file.c_str());
    if (!counts.empty()) std::printf("  slide  lines  note\n");
    for (size_t k = 0; k < counts.size(); ++k) {
      // `markers[k]` is an index into `lines`. Cutting off the marker prefix leaves the slide's
      // note, which is turned from CP437 into UTF-8 for the terminal.
      const std::string note = BytesToGlyphs(std::string_view(text.lines[text.markers[k]]).substr(kMarker.size()));
      std::printf("  %5zu  %5d  %s\n", k + 1, counts[k], note.c_str());
    }
    std::printf("  %s\n", PagesText(pages).c_str());
  }
  if (files.size() > 1) std::printf("all: %s\n", PagesText(total).c_str());
  return status;
}

int Check(const std::string& file, const std::string& pages_text) {
  // Digits only, and at most six, so the value stays within 999999 and stoi can neither throw nor
  // overflow. A sign or a blank counts as a usage error.
  if (pages_text.empty() || pages_text.size() > 6 || pages_text.find_first_not_of("0123456789") != std::string::npos)
    return Usage();
  const int pages = std::stoi(pages_text);
  Section section;
  if (!ParseFile(file, &section)) return kFailed;
  // Warnings are printed even when the check then passes, and do not change the exit status.
  for (const std::string& w : PromptWarnings(section, file)) std::cerr << w << '\n';
  const std::vector<std::string> errors = CheckSection(section, file, pages);
  if (!errors.empty()) return Fail(errors);
  std::printf("%s: %s, ok\n", file.c_str(), PagesText(pages).c_str());
  return kOk;
}

int Render(const std::string& section, const std::string& slide_text, const std::string& png) {
  // A slide number of 0 gets through this test and is refused by RenderSlide, which knows the
  // file's name for the message.
  if (slide_text.empty() || slide_text.size() > 4 || slide_text.find_first_not_of("0123456789") != std::string::npos)
    return Usage();
  std::string scn = section;
  if (!fs::exists(scn)) {
    // Both spellings are tried on the bare argument; where both files exist, the later .scn is
    // taken. With neither, `scn` keeps the argument and RenderSlide reports that it cannot be
    // read.
    for (const char* ext : {".SCN", ".scn"})
      if (fs::exists(section + ext)) scn = section + ext;
  }
  std::string error;
  if (!RenderSlide(scn, std::stoi(slide_text), png, &error)) return Fail({error});
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "--help" || command == "--version") {
    std::cout << (command == "--help" ? kUsageText : "slidec 3.10\n") << std::flush;
    // The stream is tested after the flush, so output that could not be written, for example to a
    // full disk, ends in failure.
    return std::cout ? kOk : kFailed;
  }
  // The counts include the command itself. A known command with the wrong number of arguments
  // matches none of these lines and falls through to the usage text.
  if (command == "compile" && args.size() == 3) return Compile(args[1], args[2]);
  if (command == "decompile" && args.size() == 4) return Decompile(args[1], args[2], args[3]);
  if (command == "pages" && args.size() >= 2) return Pages({args.begin() + 1, args.end()});
  if (command == "check" && args.size() == 3) return Check(args[1], args[2]);
  if (command == "render" && args.size() == 4) return Render(args[1], args[2], args[3]);
  return Usage();
}
