// PKUNZIP.EXE side by side with Info-ZIP `unzip -o -q` on the same archives:
// the kit's five archives (as install unpacks them: A and B into KELVUE, C to
// E into KELWORK) and one large archive of mixed text and binary entries.
// Each run of each tool unpacks into a fresh directory; the figure is the
// median of the runs, tools taking turns to go first.
//
//   unzip_bench [kit folder] [work folder]
//
// Kit folder: where KELMR31A.ZIP..KELMR31E.ZIP are (default: the build's
// dist/); when they are missing, similar archives are made from the build's
// KELVUE/ and the documents. Work folder: where the run makes a folder of
// its own (mkdtemp), removed at the end; default $TMPDIR or /tmp.
// RUNS (default 7) and LARGE_MB (default 100) in the environment.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench.h"

namespace fs = std::filesystem;

namespace {

const char* const kKit[] = {"KELMR31A.ZIP", "KELMR31B.ZIP", "KELMR31C.ZIP", "KELMR31D.ZIP", "KELMR31E.ZIP"};

using bench::Median;
using bench::Now;

// Runs `argv` in `dir` with HOME `home`, output to /dev/null; false unless it
// ends with status 0.
bool RunIn(const fs::path& dir, const fs::path& home, const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Job {
  std::string archive;  // file name in the archive folder (drive A:)
  std::string subdir;   // below the fresh directory
};

enum Tool { kOurs, kInfoZip };

// Unpacks every job into a fresh `target`; seconds taken, or -1 on failure.
double Unpack(Tool tool, const std::vector<Job>& jobs, const fs::path& archives, const fs::path& home,
              const fs::path& target) {
  fs::remove_all(target);
  for (const Job& j : jobs) fs::create_directories(target / j.subdir);
  sync();  // the last run's writing is not this run's cost
  const double start = Now();
  for (const Job& j : jobs) {
    const bool ok = tool == kOurs ? RunIn(target / j.subdir, home, {PKUNZIP_BIN, "-o", "A:\\" + j.archive})
                                  : RunIn(target / j.subdir, home, {"unzip", "-o", "-q", (archives / j.archive).string()});
    if (!ok) return -1;
  }
  return Now() - start;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two trees hold the same names, bytes and modification times.
bool SameTrees(const fs::path& a, const fs::path& b) {
  std::vector<fs::path> names;
  for (auto& e : fs::recursive_directory_iterator(a)) names.push_back(fs::relative(e.path(), a));
  size_t inB = 0;
  for (auto& e : fs::recursive_directory_iterator(b)) inB += e.exists();
  if (names.size() != inB) return false;
  for (const fs::path& n : names) {
    if (!fs::exists(b / n) || fs::is_directory(a / n) != fs::is_directory(b / n)) return false;
    if (fs::is_directory(a / n)) continue;
    if (fs::last_write_time(a / n) != fs::last_write_time(b / n)) return false;
    if (ReadFile(a / n) != ReadFile(b / n)) return false;
  }
  return true;
}

struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

// Entries held in memory until the archive is closed.
struct Builder {
  std::vector<std::string> data;
  std::vector<std::string> names;
  void Add(std::string name, std::string bytes) {
    names.push_back(std::move(name));
    data.push_back(std::move(bytes));
  }
  bool Write(const fs::path& path) const {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      zip_source_t* src = zip_source_buffer(za, data[i].data(), data[i].size(), 0);
      const zip_int64_t index = zip_file_add(za, names[i].c_str(), src, ZIP_FL_OVERWRITE);
      if (index < 0) return false;
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0100644u << 16);
      zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), 800000000 + static_cast<time_t>(i) * 2, 0);
    }
    return zip_close(za) == 0;
  }
};

// Archives like the kit's from the slide files and documents of the build.
bool MakeKitLike(const fs::path& build, const fs::path& docs, const fs::path& folder) {
  std::vector<fs::path> slides, texts;
  if (fs::is_directory(build / "KELVUE"))
    for (auto& e : fs::directory_iterator(build / "KELVUE")) slides.push_back(e.path());
  for (auto& e : fs::directory_iterator(docs)) texts.push_back(e.path());
  std::sort(slides.begin(), slides.end());
  std::sort(texts.begin(), texts.end());
  Builder parts[5];
  for (size_t i = 0; i < slides.size(); ++i) parts[i % 2].Add(slides[i].filename(), ReadFile(slides[i]));
  if (fs::exists(build / "bin/KELSHOW")) parts[0].Add("KELSHOW", ReadFile(build / "bin/KELSHOW"));
  for (size_t k = 2; k < 5; ++k)
    for (const fs::path& t : texts) parts[k].Add(t.filename(), ReadFile(t));
  for (size_t k = 0; k < 5; ++k)
    if (!parts[k].Write(folder / kKit[k])) return false;
  return true;
}

// LARGE_MB of entries from 4 KiB to 4 MiB: half text, a quarter records
// that pack a few times over, a quarter bytes that do not pack at all.
bool MakeLarge(const fs::path& path, size_t megabytes) {
  static constexpr const char* kWords[] = {"employee", "payroll", "deduction", "gross",  "net",    "tax",
                                           "period",   "cheque",  "hours",     "rate",   "total",  "the",
                                           "and",      "of",      "for",       "year",   "month",  "week",
                                           "benefit",  "pension", "insurance", "amount", "report", "VELNORA"};
  Rng rng;
  Builder b;
  size_t total = 0;
  const size_t want = megabytes << 20;
  for (int n = 0; total < want; ++n) {
    size_t size = size_t{4096} << (rng.Next() % 11);  // 4 KiB .. 4 MiB
    size = std::min(size + rng.Next() % size, want - total);
    std::string bytes;
    bytes.reserve(size);
    const int kind = n % 4;
    char name[32];
    if (kind < 2) {
      while (bytes.size() < size) {
        size_t line = 0;
        while (line < 70) {
          const char* w = kWords[rng.Next() % std::size(kWords)];
          bytes += w;
          bytes += ' ';
          line += std::strlen(w) + 1;
        }
        bytes += "\r\n";
      }
      bytes.resize(size);
      std::snprintf(name, sizeof name, "TEXT/F%05d.TXT", n);
    } else if (kind == 2) {
      for (uint32_t r = 0; bytes.size() < size; ++r) {
        const uint64_t x = rng.Next();
        char rec[32] = {};
        std::memcpy(rec, &r, 4);
        rec[8] = static_cast<char>(x & 7);
        rec[12] = static_cast<char>((x >> 8) & 0x3F);
        std::memcpy(rec + 16, "EMPLOYEE", 8);
        bytes.append(rec, sizeof rec);
      }
      bytes.resize(size);
      std::snprintf(name, sizeof name, "DATA/F%05d.DTA", n);
    } else {
      while (bytes.size() < size) {
        const uint64_t x = rng.Next();
        bytes.append(reinterpret_cast<const char*>(&x), 8);
      }
      bytes.resize(size);
      std::snprintf(name, sizeof name, "BIN/F%05d.BIN", n);
    }
    total += size;
    b.Add(name, std::move(bytes));
  }
  return b.Write(path);
}

size_t CountFiles(const fs::path& dir) {
  size_t n = 0;
  for (auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

int Compare(const char* what, const std::vector<Job>& jobs, const fs::path& archives, const fs::path& home,
            const fs::path& work, int runs) {
  std::vector<double> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    const Tool first = i % 2 ? kInfoZip : kOurs;
    const Tool second = first == kOurs ? kInfoZip : kOurs;
    const double a = Unpack(first, jobs, archives, home, work / "first");
    const double b = Unpack(second, jobs, archives, home, work / "second");
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "%s: a tool failed\n", what);
      return 1;
    }
    if (i == 0 && !SameTrees(work / "first", work / "second")) {
      std::fprintf(stderr, "%s: the two tools wrote different files\n", what);
      return 1;
    }
    (first == kOurs ? ours : theirs).push_back(a);
    (second == kOurs ? ours : theirs).push_back(b);
  }
  size_t bytes = 0;
  for (const Job& j : jobs) bytes += fs::file_size(archives / j.archive);
  const double o = Median(ours), t = Median(theirs);
  std::printf("%-6s %2zu archive(s), %8.1f KB, %5zu files:  PKUNZIP.EXE %8.1f ms   unzip -o -q %8.1f ms   %.2fx\n",
              what, jobs.size(), bytes / 1024.0, CountFiles(work / "first"), o * 1e3, t * 1e3, t / o);
  return 0;
}

int Measure(const fs::path& kit, const fs::path& work) {
  const int runs = bench::Runs(7);
  const size_t large = std::getenv("LARGE_MB") ? std::max(1, std::atoi(std::getenv("LARGE_MB"))) : 100;
  const fs::path home = work / "home", archives = work / "a";
  fs::create_directories(home / ".dosdevices");
  fs::create_directories(archives);
  fs::create_symlink(archives, home / ".dosdevices/a:");

  bool kitFound = true;
  for (const char* name : kKit) kitFound = kitFound && fs::exists(kit / name);
  if (kitFound) {
    for (const char* name : kKit) fs::copy_file(kit / name, archives / name);
    std::printf("kit: the five archives of %s\n", kit.c_str());
  } else if (MakeKitLike(BUILD_DIR, SOURCE_DIR "/content/docs", archives)) {
    std::printf("kit: %s has no kit; five similar archives made from the build\n", kit.c_str());
  } else {
    std::fprintf(stderr, "unzip_bench: cannot make the kit's archives\n");
    return 1;
  }
  const double made = Now();
  if (!MakeLarge(archives / "LARGE.ZIP", large)) {
    std::fprintf(stderr, "unzip_bench: cannot make the large archive\n");
    return 1;
  }
  std::printf("large: %zu MB of entries made in %.1f s; %d runs each, medians\n", large, Now() - made, runs);

  const std::vector<Job> kitJobs = {{kKit[0], "KELVUE"}, {kKit[1], "KELVUE"}, {kKit[2], "KELWORK"},
                                    {kKit[3], "KELWORK"}, {kKit[4], "KELWORK"}};
  const int status = Compare("kit", kitJobs, archives, home, work, runs);
  return status != 0 ? status : Compare("large", {{"LARGE.ZIP", "."}}, archives, home, work, runs);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path kit = argc > 1 ? fs::path(argv[1]) : fs::path(BUILD_DIR) / "dist";
  const std::string work = bench::MakeWorkFolder("unzip_bench", argc > 2 ? argv[2] : nullptr);
  if (work.empty()) return 1;
  const int status = Measure(kit, work);
  bench::RemoveWorkFolder();
  return status;
}
