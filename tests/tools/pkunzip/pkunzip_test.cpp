// PKUNZIP.EXE against small archives made here: drives from a temporary
// ~/.dosdevices, the tool run as install runs it, in the target directory.
#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "local_time.h"

namespace fs = std::filesystem;

namespace {

// Tests fill this by position, so the order of the fields matters: {"READ.ME", "text\r\n", -1,
// when, true} reads as no Unix mode, the time `when`, stored. A new field belongs at the end, with
// a default, or the existing lists change meaning.
struct Entry {
  std::string name;
  std::string data;
  int unixMode = -1;  // recorded as Unix permissions when >= 0
  time_t mtime = 0;   // 0: libzip's default (now)
  bool stored = false;
  bool directory = false;
  int method = -1;  // the compression libzip writes with, when >= 0
};

// Adds the entries in order, so an entry's place in the list is its index in the archive; later
// code relies on that when it addresses entries by number. The ASSERT macros return from this
// function alone, so a failure here marks the test as failed but does not stop the caller.
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr) << path;
  for (const Entry& e : entries) {
    zip_int64_t index;
    if (e.directory) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The source refers to the bytes of `e.data` without copying them, and libzip reads them
      // when the archive is closed. `entries` must therefore stay alive and unchanged until
      // zip_close below.
      zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    }
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
    const auto i = static_cast<zip_uint64_t>(index);
    if (e.unixMode >= 0) {
      // For the Unix system code the permissions and file type stand in the upper 16 bits of the
      // attributes: 0104777 is 0x89FF and is stored as 0x89FF0000.
      ASSERT_EQ(zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(e.unixMode) << 16), 0);
    }
    if (e.mtime) {
      ASSERT_EQ(zip_file_set_mtime(za, i, e.mtime, 0), 0);
    }
    if (e.stored) {
      ASSERT_EQ(zip_set_file_compression(za, i, ZIP_CM_STORE, 0), 0);
    }
    if (e.method >= 0) {
      ASSERT_EQ(zip_set_file_compression(za, i, e.method, 0), 0) << zip_strerror(za);
    }
  }
  // Nothing reaches the disk before this call: libzip compresses the data and writes the whole
  // archive when it closes it.
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// A file that cannot be opened reads as an empty string. A comparison with known contents thus
// fails for a missing file too, but an expected empty file needs a check of its own, such as
// fs::file_size.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that is already there. The stream is a temporary that is closed at the end of
// its statement, so the bytes are in the file before the caller goes on to open it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Where the fields an archiver may set differently stand in a record.
struct RecordLayout {
  // Four bytes; searches pass that length explicitly.
  const char* signature;
  // Offsets in bytes from the first byte of the signature. The central record has an extra
  // two-byte version field ahead of the flags, so its flags and method stand two bytes further on
  // than in the local record.
  size_t flags, method, name;
};
constexpr RecordLayout kLocalRecord{"PK\x03\x04", 6, 8, 30}, kCentralRecord{"PK\x01\x02", 8, 10, 46};
// The flags are stored low byte first, so this bit, 0x0800, is bit 3 of the second byte.
constexpr unsigned kUtf8Mark = 1u << 11;

// Rewrites the records of the entry libzip wrote as `placeholder`, as another
// archiver might have written them: the name `name` (as many bytes), the
// UTF-8 mark set or cleared and, when `method` >= 0, that compression method.
void RewriteEntry(const fs::path& archive, const std::string& placeholder, const std::string& name, bool utf8,
                  int method) {
  // With a name of the same length nothing in the archive moves, so the lengths and offsets the
  // records hold stay right. The CRC covers an entry's data, not its headers, so it needs no
  // update either.
  ASSERT_EQ(placeholder.size(), name.size());
  std::string bytes = ReadFile(archive);
  // Writes 16 bits low byte first, as ZIP does: method 99 becomes the bytes 0x63 0x00.
  const auto put16 = [&](size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  int records = 0;
  for (const RecordLayout& r : {kLocalRecord, kCentralRecord}) {
    for (size_t at = bytes.find(r.signature, 0, 4); at != std::string::npos; at = bytes.find(r.signature, at + 1, 4)) {
      // This compares as many bytes as the placeholder has and not the record's name length, so a
      // longer name that begins with the placeholder matches as well. Placeholders must therefore
      // not be the beginning of another entry's name.
      if (bytes.compare(at + r.name, placeholder.size(), placeholder) != 0) continue;
      bytes.replace(at + r.name, name.size(), name);
      // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended and
      // filling the upper bits of the flags.
      const unsigned flags = static_cast<unsigned char>(bytes[at + r.flags]) |
                             static_cast<unsigned char>(bytes[at + r.flags + 1]) << 8;
      put16(at + r.flags, utf8 ? flags | kUtf8Mark : flags & ~kUtf8Mark);
      if (method >= 0) put16(at + r.method, static_cast<unsigned>(method));
      ++records;
    }
  }
  // One local and one central record are expected. Fewer means the placeholder was not found, more
  // that it was ambiguous; either way the archive on disk is left as it was, since the changed
  // bytes are written after this check.
  ASSERT_EQ(records, 2) << placeholder;
  WriteFile(archive, bytes);
}

struct Result {
  // The tests expect 0 when all went well, 1 when some entry was refused, skipped or could not be
  // unpacked, 2 for a wrong command line, 3 for a missing or damaged archive and 4 for a full
  // disk.
  int status = -1;  // exit status, or -1 when ended by a signal
  std::string out, err;
};

std::string Lines(const std::string& text) { return "\n" + text; }

int CountLines(const std::string& text) {
  int n = 0;
  // Counts line ends, so a last line without "\n" does not count.
  for (char c : text) n += c == '\n';
  return n;
}

// Drive A: holds the archives, drive C: the work; the tool runs in C:\WORK.
class PkunzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pkunzip-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why `pattern` is an array and not a
    // pointer to a literal.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "home/.dosdevices");
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "c/WORK");
    // A drive is a link named after its letter and a colon. Drives without a link, such as Q:, do
    // not exist for the tool.
    fs::create_symlink(root_ / "a", root_ / "home/.dosdevices/a:");
    fs::create_symlink(root_ / "c", root_ / "home/.dosdevices/c:");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing out of the teardown. It
    // removes symbolic links themselves and does not follow them.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path A(const std::string& rel = "") const { return root_ / "a" / rel; }
  fs::path Work(const std::string& rel = "") const { return root_ / "c/WORK" / rel; }
  // A sibling of both drives, so no DOS path without a link leads here. SetUp does not create it;
  // tests that need it do.
  fs::path Outside(const std::string& rel = "") const { return root_ / "outside" / rel; }

  // Runs the tool in C:\WORK with `args`; `fileSizeLimit` > 0 caps what any
  // file may grow to, as a full disk would.
  Result Run(const std::vector<std::string>& args, const std::string& input = "", long fileSizeLimit = 0) const {
    // These stand beside the drives and not in C:\WORK, so Tree does not list them.
    const fs::path out = root_ / "stdout", err = root_ / "stderr", in = root_ / "stdin";
    // Input comes from a file, so the tool meets the end of input once `input` is used up, and at
    // once when it is empty, instead of waiting for a keyboard.
    WriteFile(in, input);
    const pid_t pid = fork();
    if (pid == 0) {
      // From here to execv the code runs in the child, so the changed HOME, directory and limits
      // do not touch the test process.
      setenv("HOME", (root_ / "home").c_str(), 1);
      if (chdir(Work().c_str()) != 0) _exit(126);
      if (fileSizeLimit > 0) {
        // Growing a file past the limit raises SIGXFSZ, which would kill the tool. Ignored, it
        // lets the write fail with an error the tool can report. Both the ignored signal and the
        // limit survive execv.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      const int i = open(in.c_str(), O_RDONLY);
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(i, 0);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(PKUNZIP_BIN)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(PKUNZIP_BIN, argv.data());
      // Reached when execv failed. _exit skips the exit handlers and the flushing of buffers
      // copied from the test process, which exit would run a second time.
      _exit(127);
    }
    int status = 0;
    // The output files are complete once the child has ended, so the wait has to come before they
    // are read.
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  // Every name in C:\WORK and below, "/" after a directory; temporary files too.
  std::vector<std::string> Tree() const {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(Work())) {
      std::string rel = fs::relative(e.path(), Work()).string();
      if (e.is_directory() && !e.is_symlink()) rel += "/";
      names.push_back(rel);
    }
    // The iterator's order is unspecified. Sorting by bytes gives expected lists a fixed order:
    // "DEEP/" before "DEEP/ER/", and capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

using Names = std::vector<std::string>;

TEST_F(PkunzipTest, UnpacksFilesDirectoriesTimesAndExecuteBits) {
  // The seconds are even, here and in `when + 2`, because DOS times in an archive count in steps
  // of two seconds; an odd second could not be expected back exactly.
  const time_t when = LocalTime(1995, 6, 7, 8, 9, 10);
  const std::string big(200000, 'x');
  MakeArchive(A("KIT.ZIP"), {{"KELVUE/", "", 040755, when, false, true},
                             {"KELVUE/KELSHOW", "#!/bin/sh\n", 0104777, when},  // set-user-ID, writable for all
                             {"KELVUE/SLIDE.SCN", big, 0100644, when + 2},
                             {"READ.ME", "text\r\n", -1, when, true},  // no Unix permissions recorded
                             {"DEEP/ER/FILE.TXT", "deep", 0100640, when},
                             {"EMPTY.TXT", "", 0100644, when}});
  const Result r = Run({"-o", "A:\\KIT.ZIP"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Tree(), (Names{"DEEP/", "DEEP/ER/", "DEEP/ER/FILE.TXT", "EMPTY.TXT", "KELVUE/", "KELVUE/KELSHOW",
                           "KELVUE/SLIDE.SCN", "READ.ME"}));
  EXPECT_EQ(ReadFile(Work("KELVUE/KELSHOW")), "#!/bin/sh\n");
  EXPECT_EQ(ReadFile(Work("KELVUE/SLIDE.SCN")), big);
  EXPECT_EQ(ReadFile(Work("READ.ME")), "text\r\n");
  EXPECT_EQ(fs::file_size(Work("EMPTY.TXT")), 0u);
  EXPECT_NE(r.out.find("  Inflating: KELVUE\\SLIDE.SCN\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("READ.ME\n"), std::string::npos) << r.out;

  struct stat st;
  // The mask can be read only by setting it, so it is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  // Of the archive's permissions only the execute bit shows in the result; the rest comes from the
  // mask, and writing by others is taken away in any case. With a mask of 022 KELSHOW gets 0755,
  // although the archive says 04777, and FILE.TXT gets 0644, although it says 0640.
  const struct {
    const char* name;
    mode_t mode;
    time_t mtime;
  } cases[] = {
      {"KELVUE/KELSHOW", static_cast<mode_t>(0777 & ~mask & ~S_IWOTH), when},
      {"KELVUE/SLIDE.SCN", static_cast<mode_t>(0666 & ~mask & ~S_IWOTH), when + 2},
      {"READ.ME", static_cast<mode_t>(0666 & ~mask & ~S_IWOTH), when},
      {"DEEP/ER/FILE.TXT", static_cast<mode_t>(0666 & ~mask & ~S_IWOTH), when},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(stat(Work(c.name).c_str(), &st), 0) << c.name;
    // 07777 includes the set-user-ID, set-group-ID and sticky bits, so a set-user-ID bit taken
    // over from the archive would fail here.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(st.st_mtime, c.mtime) << c.name;
  }
}

TEST_F(PkunzipTest, ArchiveNamedByAnyDosPath) {
  MakeArchive(A("KIT.ZIP"), {{"ONE.TXT", "1"}});
  fs::create_directories(root_ / "c/ARC");
  fs::copy_file(A("KIT.ZIP"), root_ / "c/ARC/SET.ZIP");
  fs::copy_file(A("KIT.ZIP"), Work("HERE.ZIP"));
  fs::create_directories(root_ / "c/My Kit");
  fs::copy_file(A("KIT.ZIP"), root_ / "c/My Kit/SET.ZIP");
  for (const char* name : {"A:\\KIT.ZIP", "a:\\kit.zip", "A:\\KIT", "A:/KIT.ZIP", "C:\\ARC\\SET.ZIP", "\\ARC\\SET",
                           "..\\ARC\\SET.ZIP", "HERE.ZIP", "C:\\MY KIT\\SET.ZIP", "C:\\MY KIT\\SET"}) {
    // The previous name's result has to go, or a run that wrote nothing would still find "1" in
    // the file.
    fs::remove(Work("ONE.TXT"));
    // The name arrives as install's command tail does: split at blanks.
    std::vector<std::string> args = {"-o"};
    std::istringstream words(name);
    // "C:\\MY KIT\\SET" arrives as the two arguments "C:\\MY" and "KIT\\SET", which the tool has
    // to join again. Two complete archive names are an error instead, as the CommandLine test
    // expects.
    for (std::string word; words >> word;) args.push_back(word);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(ReadFile(Work("ONE.TXT")), "1") << name;
  }
}

TEST_F(PkunzipTest, RefusesNamesOutsideAndLinksButWritesTheRest) {
  fs::create_directories(Outside());
  // The names leave the directory by either kind of slash or from inside a subdirectory, are
  // absolute, carry a drive letter or hold an escape character. LINK has the file type of a
  // symbolic link in its mode, and its data is the target. The last two entries must still be
  // written, "SUB/./ALSO.TXT" with its "." dropped.
  MakeArchive(A("BAD.ZIP"), {{"../EVIL1", "x"},
                             {"..\\EVIL2", "x"},
                             {"SUB/../../EVIL3", "x"},
                             {"/tmp/EVIL4", "x"},
                             {"C:EVIL5", "x"},
                             {"C:\\EVIL6", "x"},
                             {"BAD\x1b]0;NAME", "x"},
                             {"LINK", Outside().string(), 0120777},
                             {"OK.TXT", "fine"},
                             {"SUB/./ALSO.TXT", "fine too"}});
  const Result r = Run({"-o", "A:\\BAD.ZIP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Tree(), (Names{"OK.TXT", "SUB/", "SUB/ALSO.TXT"}));
  EXPECT_TRUE(fs::is_empty(Outside()));
  EXPECT_FALSE(fs::exists(root_ / "EVIL1"));
  EXPECT_FALSE(fs::exists(root_ / "c/EVIL2"));
  EXPECT_FALSE(fs::exists(root_ / "c/EVIL3"));
  // One line per refused entry, none with a raw control character.
  EXPECT_EQ(CountLines(r.err), 8) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  for (const char* line : {"refused ..\\EVIL1: name outside the current directory", "refused \\tmp\\EVIL4: absolute name",
                           "refused C:EVIL5: drive letter in the name", "refused LINK: symbolic link"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << " in\n" << r.err;
}

TEST_F(PkunzipTest, NeverWritesThroughALinkAlreadyThere) {
  WriteFile(Outside("TARGET.TXT"), "keep me");
  fs::create_directories(Outside("DIR"));
  fs::create_symlink(Outside("TARGET.TXT"), Work("LINK.TXT"));
  fs::create_symlink(Outside("DIR"), Work("SUB"));
  // "sub/Y.TXT" leads to the same link as SUB, because directories are matched without regard to
  // case. Both entries below it are refused, which gives the two error lines; LINK.TXT is written
  // without one.
  MakeArchive(A("TWO.ZIP"), {{"LINK.TXT", "new"}, {"SUB/X.TXT", "x"}, {"sub/Y.TXT", "y"}});
  const Result r = Run({"-o", "A:\\TWO.ZIP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(Outside("TARGET.TXT")), "keep me");
  EXPECT_TRUE(fs::is_empty(Outside("DIR")));
  // The link itself is replaced by the archive's file.
  EXPECT_FALSE(fs::is_symlink(Work("LINK.TXT")));
  EXPECT_EQ(ReadFile(Work("LINK.TXT")), "new");
  EXPECT_NE(r.err.find("refused SUB\\X.TXT: SUB is a symbolic link"), std::string::npos) << r.err;
  EXPECT_EQ(CountLines(r.err), 2) << r.err;
}

TEST_F(PkunzipTest, MissingOrDamagedArchiveWritesNothing) {
  MakeArchive(A("GOOD.ZIP"), {{"A.TXT", std::string(5000, 'a')}, {"B.TXT", std::string(5000, 'b')}});
  const std::string good = ReadFile(A("GOOD.ZIP"));
  // A ZIP file's directory stands at its end, so half a file has lost it and no entry can be
  // listed.
  WriteFile(A("HALF.ZIP"), good.substr(0, good.size() / 2));
  WriteFile(A("EMPTY.ZIP"), "");
  WriteFile(A("TEXT.ZIP"), "this is no archive\r\n");
  fs::create_directories(A("DIR.ZIP"));
  for (const char* name : {"A:\\HALF.ZIP", "A:\\EMPTY.ZIP", "A:\\TEXT.ZIP", "A:\\NONE.ZIP", "A:\\DIR.ZIP", "Q:\\GOOD.ZIP",
                           "A:\\NODIR\\GOOD.ZIP"}) {
    const Result r = Run({"-o", name});
    EXPECT_EQ(r.status, 3) << name;
    EXPECT_EQ(CountLines(r.err), 1) << name << ": " << r.err;
    EXPECT_TRUE(Tree().empty()) << name;
  }
}

TEST_F(PkunzipTest, DamagedDataLeavesTheOldFileAndNoTemporary) {
  const std::string data(4000, 'd');
  // DATA.TXT is stored so that its bytes stand in the archive as they are, where the search below
  // can find them.
  MakeArchive(A("CRC.ZIP"), {{"FIRST.TXT", "first", -1, 0, true}, {"DATA.TXT", data, -1, 0, true}, {"LAST.TXT", "last"}});
  std::string bytes = ReadFile(A("CRC.ZIP"));
  const size_t at = bytes.find(data);
  ASSERT_NE(at, std::string::npos);
  // One changed byte leaves the archive's structure whole, so the damage shows only in the CRC
  // once the data is read. By then other entries can be unpacked, and the test expects both
  // FIRST.TXT and LAST.TXT.
  bytes[at + 2000] = 'X';
  WriteFile(A("CRC.ZIP"), bytes);
  WriteFile(Work("DATA.TXT"), "old");
  const Result r = Run({"-o", "A:\\CRC.ZIP"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(ReadFile(Work("DATA.TXT")), "old");
  EXPECT_EQ(Tree(), (Names{"DATA.TXT", "FIRST.TXT", "LAST.TXT"}));
  EXPECT_NE(r.err.find("A:\\CRC.ZIP is damaged at DATA.TXT"), std::string::npos) << r.err;
}

TEST_F(PkunzipTest, FullDiskStopsAndLeavesTheOldFile) {
  MakeArchive(A("BIG.ZIP"), {{"SMALL.TXT", "s"}, {"BIG.DAT", std::string(300000, 'b')}, {"AFTER.TXT", "a"}});
  WriteFile(Work("BIG.DAT"), "old");
  // SMALL.TXT fits under the cap of 100000 bytes, the 300000 bytes of BIG.DAT do not. Unlike a
  // damaged entry this ends the run, so AFTER.TXT must be missing from the tree below.
  const Result r = Run({"-o", "A:\\BIG.ZIP"}, "", 100000);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.err, "PKUNZIP: cannot write BIG.DAT: disk full\n");
  EXPECT_EQ(ReadFile(Work("BIG.DAT")), "old");
  EXPECT_EQ(Tree(), (Names{"BIG.DAT", "SMALL.TXT"}));
}

TEST_F(PkunzipTest, UnwritableFileIsReportedAndTheRestWritten) {
  // A directory that is not empty stands where the file IN.WAY should go, and a file stands where
  // PLAIN/UNDER.TXT needs a directory. Both must survive.
  fs::create_directories(Work("IN.WAY/INSIDE"));
  WriteFile(Work("PLAIN"), "a file");
  MakeArchive(A("WAY.ZIP"), {{"IN.WAY", "x"}, {"PLAIN/UNDER.TXT", "x"}, {"NEXT.TXT", "n"}});
  const Result r = Run({"-o", "A:\\WAY.ZIP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(Work("NEXT.TXT")), "n");
  EXPECT_TRUE(fs::is_directory(Work("IN.WAY/INSIDE")));
  EXPECT_EQ(ReadFile(Work("PLAIN")), "a file");
  EXPECT_EQ(CountLines(r.err), 2) << r.err;
}

TEST_F(PkunzipTest, EncryptedEntryIsReportedAndTheRestWritten) {
  MakeArchive(A("LOCK.ZIP"), {{"SECRET.TXT", "hidden"}, {"OPEN.TXT", "open"}});
  int err = 0;
  zip_t* za = zip_open(A("LOCK.ZIP").c_str(), 0, &err);
  ASSERT_NE(za, nullptr);
  // Index 0 is SECRET.TXT, the first entry given to MakeArchive. The tool gets no password.
  ASSERT_EQ(zip_file_set_encryption(za, 0, ZIP_EM_AES_256, "password"), 0) << zip_strerror(za);
  ASSERT_EQ(zip_close(za), 0);
  const Result r = Run({"-o", "A:\\LOCK.ZIP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Tree(), (Names{"OPEN.TXT"}));
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  // rfind with position 0 tests whether the text begins with the message; the reason that follows
  // is left open.
  EXPECT_EQ(r.err.rfind("PKUNZIP: cannot unpack SECRET.TXT: ", 0), 0u) << r.err;
}

TEST_F(PkunzipTest, ReplacesAFileWhateverTheCaseOfItsName) {
  WriteFile(Work("readme.txt"), "old");
  WriteFile(Work("CAFé.TXT"), "old");  // é stays é: only ASCII letters have a case
  fs::create_directories(Work("Docs"));
  MakeArchive(A("CASE.ZIP"), {{"README.TXT", "new"}, {"DOCS/GUIDE.TXT", "g"}, {"####.txt", "new"}});
  // The placeholder has eight bytes like the name, in which 0x82 is é in code page 437. The tool
  // has to turn it into UTF-8 before it can match the existing CAFé.TXT.
  RewriteEntry(A("CASE.ZIP"), "####.txt", "caf\x82.txt", false, -1);
  const Result r = Run({"-o", "A:\\CASE.ZIP"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The names already on disk keep their spelling; only the contents are new.
  EXPECT_EQ(Tree(), (Names{"CAFé.TXT", "Docs/", "Docs/GUIDE.TXT", "readme.txt"}));
  EXPECT_EQ(ReadFile(Work("readme.txt")), "new");
  EXPECT_EQ(ReadFile(Work("CAFé.TXT")), "new");
}

// Each archive holds OK.TXT, the entries of the case and LAST.TXT; an entry
// is written by libzip under a placeholder and rewritten as another archiver
// would have written it.
TEST_F(PkunzipTest, NamesBeyondAsciiAndMethodsLibzipCannotRead) {
  struct Rewrite {
    std::string name;
    bool utf8 = false;
    int method = -1;       // the method the records name, when >= 0
    std::string comment;   // the entry's comment, when not empty
    int compression = -1;  // the method libzip writes the data with, when >= 0
  };
  // Lets the table below leave out trailing arguments, as in R("caf\x82.txt").
  const auto R = [](std::string name, bool utf8 = false, int method = -1, std::string comment = "",
                    int compression = -1) { return Rewrite{std::move(name), utf8, method, std::move(comment), compression}; };
  const std::string method99 = "PKUNZIP: cannot unpack METHOD.DAT: unsupported compression method 99\n";
  // The byte that is not valid UTF-8 is shown as "?".
  const std::string notUtf8 = "PKUNZIP: refused caf?.txt: name marked UTF-8 is not UTF-8\n";
  const struct {
    const char* what;
    std::vector<Rewrite> entries;
    int status;
    Names written;  // besides OK.TXT and LAST.TXT
    std::string err;
  } cases[] = {
      {"code page 437", {R("caf\x82.txt")}, 0, {"café.txt"}, ""},
      {"code page 437 in a directory", {R("r\x82sum\x82\\cv.txt")}, 0, {"résumé/", "résumé/cv.txt"}, ""},
      {"marked UTF-8", {R("café.txt", true)}, 0, {"café.txt"}, ""},
      {"UTF-8 bytes not marked are code page 437", {R("caf\xc3\xa9.txt")}, 0, {"caf├⌐.txt"}, ""},
      {"marked UTF-8 beyond the PC's characters", {R("日本.TXT", true)}, 0, {"日本.TXT"}, ""},
      {"marked UTF-8, a comment that is not", {R("naïve.txt", true, -1, "\xff\xfe")}, 0, {"naïve.txt"}, ""},
      {"marked UTF-8, not UTF-8", {R("caf\x82.txt", true)}, 1, {}, notUtf8},
      {"marked UTF-8, a control code", {R("A\x01" "B.TXT", true)}, 1, {}, "PKUNZIP: refused A?B.TXT: not a valid file name\n"},
      {"marked UTF-8, a C1 control code", {R("A\xc2\x9b" "2J.TXT", true)}, 1, {},
       "PKUNZIP: refused A?2J.TXT: not a valid file name\n"},
      {"method 99 without its field", {R("METHOD.DAT", false, 99)}, 1, {}, method99},
      {"method 1 (shrunk)", {R("METHOD.DAT", false, 1)}, 1, {},
       "PKUNZIP: cannot unpack METHOD.DAT: unsupported compression method 1\n"},
      {"method 6 (imploded)", {R("METHOD.DAT", false, 6)}, 1, {},
       "PKUNZIP: cannot unpack METHOD.DAT: unsupported compression method 6\n"},
      {"bzip2", {R("BZIP2.DAT", false, -1, "", ZIP_CM_BZIP2)}, 0, {"BZIP2.DAT"}, ""},
      {"deflated data under the bzip2 method", {R("BZIP2.DAT", false, ZIP_CM_BZIP2)}, 3, {},
       "PKUNZIP: A:\\CASE.ZIP is damaged at BZIP2.DAT: Compressed data invalid\n"},
      {"several mended records",
       {R("caf\x82.txt", true, 99), R("METHOD.DAT", false, 99), R("caf\x82.TXT")},
       1, {"café.TXT"}, notUtf8 + method99},
  };
  for (const auto& c : cases) {
    if (std::any_of(c.entries.begin(), c.entries.end(), [](const Rewrite& e) {
          return e.compression >= 0 && !zip_compression_method_supported(e.compression, 1);
        })) {
      continue;  // this libzip cannot write it
    }
    // Run changes to C:\WORK by its path each time, so the directory can be deleted and made anew
    // between cases.
    fs::remove_all(Work());
    fs::create_directories(Work());
    std::vector<Entry> entries{{"OK.TXT", "ok"}};
    for (size_t i = 0; i < c.entries.size(); ++i) {
      // The placeholder is as long as the final name, as RewriteEntry demands, and each entry has
      // its own letter, so none matches another's records: three entries get names of only a's,
      // b's and c's.
      entries.push_back({std::string(c.entries[i].name.size(), static_cast<char>('a' + i)), "special"});
      entries.back().method = c.entries[i].compression;
    }
    entries.push_back({"LAST.TXT", "last"});
    MakeArchive(A("CASE.ZIP"), entries);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const Rewrite& e = c.entries[i];
      // OK.TXT is entry 0, so entry i of the case is entry i + 1 of the archive; the comment below
      // uses the same index.
      const std::string placeholder = entries[i + 1].name;
      if (!e.comment.empty()) {
        int err = 0;
        zip_t* za = zip_open(A("CASE.ZIP").c_str(), 0, &err);
        ASSERT_NE(za, nullptr);
        // The comment is first written as a run of "@" of the same length and then overwritten in
        // the file, so no length changes. This comes before RewriteEntry, so libzip reopens only
        // records it wrote itself.
        const std::string stand(e.comment.size(), '@');
        ASSERT_EQ(zip_file_set_comment(za, i + 1, stand.data(), static_cast<zip_uint16_t>(stand.size()), 0), 0);
        ASSERT_EQ(zip_close(za), 0);
        std::string bytes = ReadFile(A("CASE.ZIP"));
        const size_t at = bytes.find(stand);
        ASSERT_NE(at, std::string::npos);
        WriteFile(A("CASE.ZIP"), bytes.replace(at, stand.size(), e.comment));
      }
      RewriteEntry(A("CASE.ZIP"), placeholder, e.name, e.utf8, e.method);
    }
    const Result r = Run({"-o", "A:\\CASE.ZIP"});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    Names tree = c.written;
    // Both ordinary entries are expected in every case, even with status 3: a bad entry must not
    // keep its neighbours from being written.
    tree.insert(tree.end(), {"LAST.TXT", "OK.TXT"});
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(Tree(), tree) << c.what;
    for (const std::string& name : c.written) {
      if (name.back() == '/') continue;
      EXPECT_EQ(ReadFile(Work(name)), "special") << c.what << ": " << name;
    }
  }
}

// Temporary files of runs that were killed are removed from the folders a
// later run writes to; everything else of a similar name stays.
TEST_F(PkunzipTest, RemovesTemporaryFilesOfRunsThatAreGone) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  // An ended child keeps its process number until it is waited for; after this the number belongs
  // to no process.
  waitpid(dead, nullptr, 0);
  const std::string gone = std::to_string(dead), mine = std::to_string(getpid());
  WriteFile(Outside("KEEP.TXT"), "outside");
  fs::create_directories(Work("SUB"));
  // To be removed, a name must be exactly ".pkunzip-", the number of a process that is gone, "-"
  // and a counter, both numbers without leading zeros, and the file must be in a folder the run
  // writes to. Each row marked false breaks one of these rules, except the last, which is
  // protected by its lock.
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {".pkunzip-" + gone + "-1", true},
      {"SUB/.pkunzip-" + gone + "-7", true},
      {".pkunzip-" + mine + "-1", false},  // a live process
      {".pkunzip-1-1", false},             // pid 1, another user's process for most
      {".pkunzip-" + gone + "-1.txt", false},
      {".pkunzip-" + gone, false},
      {".pkunzip-0" + gone + "-1", false},
      {".pkunzip-" + gone + "-01", false},
      {".PKUNZIP-" + gone + "-1", false},
      {"pkunzip-" + gone + "-1", false},
      {"OTHER/.pkunzip-" + gone + "-1", false},  // a folder the archive does not write to
      {".pkunzip-" + gone + "-4", false},        // held locked, as by a run of another pid namespace
  };
  for (const auto& f : files) WriteFile(Work(f.name), "half-written");
  // The link, the directory and the FIFO have names that fit the pattern, but they are not regular
  // files and must stay. For the link this holds for its target as well.
  fs::create_symlink(Outside("KEEP.TXT"), Work(".pkunzip-" + gone + "-2"));
  fs::create_directories(Work(".pkunzip-" + gone + "-3"));
  ASSERT_EQ(mkfifo(Work(".pkunzip-" + gone + "-5").c_str(), 0600), 0);
  // O_CLOEXEC keeps the descriptor out of the tool, which has to meet the lock through an open of
  // its own.
  const int held = open(Work(".pkunzip-" + gone + "-4").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  MakeArchive(A("KIT.ZIP"), {{"A.TXT", "a"}, {"SUB/B.TXT", "b"}});
  const Result r = Run({"-o", "A:\\KIT.ZIP"});
  // Closing gives up the lock, so this must not move ahead of Run.
  close(held);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& f : files) EXPECT_EQ(fs::exists(Work(f.name)), !f.removed) << f.name;
  EXPECT_TRUE(fs::is_symlink(Work(".pkunzip-" + gone + "-2")));
  EXPECT_EQ(ReadFile(Outside("KEEP.TXT")), "outside");
  EXPECT_TRUE(fs::is_directory(Work(".pkunzip-" + gone + "-3")));
  EXPECT_TRUE(fs::is_fifo(Work(".pkunzip-" + gone + "-5")));
  EXPECT_EQ(ReadFile(Work("SUB/B.TXT")), "b");
}

TEST_F(PkunzipTest, WithoutOverwriteAsksForEachExistingFile) {
  MakeArchive(A("ASK.ZIP"), {{"OLD.TXT", "new"}, {"NEW.TXT", "fresh"}});
  const struct {
    const char* input;
    int status;
    const char* old;
  } cases[] = {{"n\n", 1, "old"}, {"", 1, "old"}, {"y\n", 0, "new"}};
  for (const auto& c : cases) {
    // Each case starts with the old file in place and without the new one, whatever the case
    // before left behind.
    WriteFile(Work("OLD.TXT"), "old");
    fs::remove(Work("NEW.TXT"));
    const Result r = Run({"A:\\ASK.ZIP"}, c.input);
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(ReadFile(Work("OLD.TXT")), c.old) << c.input;
    EXPECT_EQ(ReadFile(Work("NEW.TXT")), "fresh");
    EXPECT_NE(r.out.find("OLD.TXT exists. Overwrite (y/n)? "), std::string::npos) << r.out;
  }
}

TEST_F(PkunzipTest, BreakEndsTheRunAndWritesNoMore) {
  MakeArchive(A("ASK.ZIP"), {{"OLD.TXT", "new"}, {"LATER.TXT", "later"}});
  WriteFile(Work("OLD.TXT"), "old");
  // Run waits for the tool to end, but here it must be caught while it waits for an answer, so
  // pipes take the place of the files.
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", (root_ / "home").c_str(), 1);
    if (chdir(Work().c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(PKUNZIP_BIN, PKUNZIP_BIN, "A:\\ASK.ZIP", nullptr);
    _exit(127);
  }
  close(in[0]);
  // With this copy still open, read would not report the end of output if the tool ended early.
  close(out[1]);
  // Waits for the question, then breaks in while the tool waits for the answer.
  std::string seen;
  // The question may arrive in pieces, so it is searched for in all the output so far and not in a
  // single chunk.
  while (seen.find("Overwrite (y/n)? ") == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1) << seen;
    char chunk[256];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    ASSERT_GT(n, 0) << seen;
    seen.append(chunk, static_cast<size_t>(n));
  }
  kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // Up to 300 looks at 0.1 second each, about 30 seconds in all. WNOHANG returns 0 while the tool
  // is still running.
  for (int i = 0; i < 300 && ended == 0; ++i) {  // a guard against a hang, not a timing
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) usleep(100000);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the break did not end the tool";
  }
  // The writing end stays open until the tool has ended. Closed earlier, it would give the tool an
  // end of input, which counts as the answer "no", and the run could go on to LATER.TXT.
  close(in[1]);
  close(out[0]);
  // The tool has to end by the signal itself; an ordinary exit with some status after catching it
  // would not pass.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Tree(), (Names{"OLD.TXT"}));
  EXPECT_EQ(ReadFile(Work("OLD.TXT")), "old");
}

TEST_F(PkunzipTest, CommandLine) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"--help"}, 0, "Usage: PKUNZIP.EXE"},
      {{"--version"}, 0, "PKUNZIP.EXE 3.10\n"},
      {{}, 2, ""},
      {{"-o"}, 2, ""},
      {{"-x", "A:\\K.ZIP"}, 2, ""},
      {{"-o", "A:\\K.ZIP", "A:\\L.ZIP"}, 2, ""},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << Lines(testing::PrintToString(c.args));
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    // A wrong command line gives exactly one line on stderr, a successful call none.
    EXPECT_EQ(CountLines(r.err), c.status ? 1 : 0) << r.err;
  }
}

}  // namespace
