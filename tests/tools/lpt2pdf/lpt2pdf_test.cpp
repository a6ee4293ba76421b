// LPT2PDF: the PDF it writes of a capture, read back with poppler's
// pdftotext and pdfinfo, and where it writes it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "commands.h"
#include "printer_codes.h"
#include "tools/lpt2pdf/printer_stream.h"

namespace {

// Gives the tests a way to put a capture into the scratch folder dir_, from which they run the
// built tool as a separate process.
class Lpt2PdfTool : public ScratchTest {
 protected:
  // Binary mode keeps the control bytes as given, and the temporary stream is closed before the
  // path is returned, so the tool sees the whole file. The name is fixed: a second call replaces
  // the earlier capture.
  std::string Capture(const std::string& bytes) {
    const std::string path = dir_ + "/LPT1.PRN";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(Lpt2PdfTool, PagesAndTextLandWhereThePrinterPutsThem) {
  if (!HaveCommand("pdftotext") || !HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  // The first sheet uses the reset state of 10 characters per inch. The second changes pitch, line
  // spacing and margin, so the two sheets check different geometry in one PDF.
  std::string stream = kReset + "Contents at ten per inch\r\n\r\n     five columns in\r\n\f";
  stream += kReset + kElite + kEightLpi + Margin(12) + "Slide page line one\r\n";
  for (int i = 2; i <= 84; ++i) stream += "   line " + std::to_string(i) + "\r\n";
  stream += "\f";
  const std::string capture = Capture(stream);
  const std::string pdf = dir_ + "/out.pdf";
  ASSERT_EQ(RunCommand(std::string(LPT2PDF) + " " + capture + " " + pdf + " 2>&1"), 0);
  std::string info;
  ASSERT_EQ(RunCommand("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;  // US Letter

  // Word boxes in points: x = 72 (margin + column / pitch), the lines in order.
  std::string boxes;
  ASSERT_EQ(RunCommand("pdftotext -bbox " + pdf + " -", &boxes), 0);
  // Captures the left edge, the top edge and the text of a word. The boxes are in points, 72 to
  // the inch, which is why the expected positions below are multiples of 7.2, 6 and 9.
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  std::vector<std::tuple<double, double, std::string>> words;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    words.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]);
  // Returns the first word with exactly this text. A missing word is recorded as a failure and
  // yields zeros, so the remaining checks still run.
  const auto find = [&](const std::string& text) {
    for (const auto& w : words)
      if (std::get<2>(w) == text) return w;
    ADD_FAILURE() << "no word " << text;
    return std::tuple<double, double, std::string>{};
  };
  EXPECT_NEAR(std::get<0>(find("Contents")), 0, 1.0);
  EXPECT_NEAR(std::get<0>(find("five")), 5 * 7.2, 1.0);        // 5 columns at 10 per inch
  EXPECT_NEAR(std::get<0>(find("Slide")), 72, 1.0);            // the 12-column margin at 12 per inch
  EXPECT_NEAR(std::get<0>(find("84")), 72 + 8 * 6.0, 1.0);     // "   line 84": column 8
  EXPECT_NEAR(std::get<1>(find("84")) - std::get<1>(find("Slide")), 83 * 9.0, 1.5);  // 8 lines per inch
  EXPECT_GT(std::get<1>(find("84")), 700);  // the page of 84 lines fills 10.5 inches

  std::string text;
  ASSERT_EQ(RunCommand("pdftotext -layout -f 2 -l 2 " + pdf + " -", &text), 0);
  EXPECT_LT(text.find("line 2"), text.find("line 3"));
  EXPECT_LT(text.find("line 83"), text.find("line 84"));
}

TEST_F(Lpt2PdfTool, A4AndTheFailuresThatLeaveNoPdf) {
  if (!HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string capture = Capture("page\f");
  const std::string pdf = dir_ + "/a4.pdf";
  ASSERT_EQ(RunCommand(std::string(LPT2PDF) + " --a4 " + capture + " " + pdf), 0);
  std::string info;
  ASSERT_EQ(RunCommand("pdfinfo " + pdf, &info), 0);
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;

  EXPECT_NE(RunCommand(std::string(LPT2PDF) + " " + dir_ + "/missing.prn " + dir_ + "/m.pdf 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/m.pdf"));
  // Empties the same LPT1.PRN. A capture that prints nothing has no sheets, and the tool must then
  // fail without creating a PDF.
  Capture("");
  EXPECT_NE(RunCommand(std::string(LPT2PDF) + " " + dir_ + "/LPT1.PRN " + dir_ + "/e.pdf 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/e.pdf"));
  // More sheets than any printout: refused as soon as they are passed.
  const std::string tooLong = Capture(std::string(lpt::kMostPages + 1, '\f') + "more");
  std::string why;
  EXPECT_EQ(RunCommand(std::string(LPT2PDF) + " " + tooLong + " " + dir_ + "/long.pdf 2>&1", &why), 1);
  EXPECT_EQ(why, "LPT2PDF: " + tooLong + ": more than 100000 pages; no printout is that long\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/long.pdf"));
  // Looks over the folder after the successful run and the failed ones together: none may have
  // left a temporary file.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  std::string usage;
  EXPECT_EQ(RunCommand(std::string(LPT2PDF) + " --help", &usage), 0);
  EXPECT_NE(usage.find("usage: LPT2PDF"), std::string::npos);
}

// Where the PDF goes: only a regular file (or a new name) is replaced, and
// only whole; a FIFO or a device is written as it stands; standard output
// is "-"; the capture itself is never the output.
TEST_F(Lpt2PdfTool, TheOutputIsWrittenAsWhatItIsAndTheCaptureIsNeverReplaced) {
  if (!HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string ref = dir_ + "/ref.prn";
  // Kept outside the case folders, so that it can serve both as the source of each cap.prn and as
  // the untouched copy to compare it with afterwards.
  std::ofstream(ref, std::ios::binary) << "page one\fpage two\f";
  const std::string itself = ": is the capture itself; name another output";
  struct Case {
    const char* what;
    std::string setup;  // shell, in a folder that holds cap.prn
    std::string args;   // LPT2PDF's arguments and redirections
    int status;
    std::string error;  // standard error, a whole line or nothing
    std::string files;  // what the folder holds afterwards
    std::string check;  // shell that must succeed afterwards
    bool read = false;  // out.fifo has a reader: the test
    std::string limit = {};  // run in the tool's own shell just before it
  } cases[] = {
      {"a new name", "", "cap.prn new.pdf", 0, "", "cap.prn new.pdf", "pages new.pdf 2"},
      {"the default name replaces an old PDF, keeps its mode and a file named like the temporary one",
       "echo old >cap.pdf; chmod 640 cap.pdf; echo mine >cap.pdf.part", "cap.prn", 0, "",
       "cap.pdf cap.pdf.part cap.prn", "pages cap.pdf 2 && [ $(stat -c %a cap.pdf) = 640 ] && [ $(cat cap.pdf.part) = mine ]"},
      {"a link to a file stays a link", "echo old >real.pdf; ln -s real.pdf link.pdf", "cap.prn link.pdf", 0, "",
       "cap.prn link.pdf real.pdf", "[ -L link.pdf ] && pages real.pdf 2"},
      {"- is standard output", "", "cap.prn - >std.pdf", 0, "", "cap.prn std.pdf", "pages std.pdf 2"},
      {"- in and - out", "", "- - <cap.prn >std.pdf", 0, "", "cap.prn std.pdf", "pages std.pdf 2"},
      {"a FIFO with a reader gets the PDF", "mkfifo out.fifo", "cap.prn out.fifo", 0, "", "cap.prn got.pdf out.fifo",
       "[ -p out.fifo ] && pages got.pdf 2", true},
      {"a FIFO nobody reads is refused at once", "mkfifo out.fifo", "cap.prn out.fifo", 1,
       "LPT2PDF: out.fifo: no program is reading this FIFO", "cap.prn out.fifo", "[ -p out.fifo ]"},
      {"a character device is written as it stands", "mknod -m 666 mynull c 1 3 2>/dev/null || ln -s /dev/null mynull",
       "cap.prn mynull", 0, "", "cap.prn mynull", "[ -c mynull ]"},
      {"a device that is full", "mknod -m 666 full c 1 7 2>/dev/null || ln -s /dev/full full", "cap.prn full", 1,
       "LPT2PDF: full: No space left on device", "cap.prn full", "[ -c full ]"},
      {"a file over the file-size limit keeps its old version", "echo old >out.pdf", "cap.prn out.pdf", 1,
       "LPT2PDF: out.pdf: File too large", "cap.prn out.pdf", "[ $(cat out.pdf) = old ]", false, "ulimit -f 8"},
      {"the capture as its own output", "", "cap.prn cap.prn", 1, "LPT2PDF: cap.prn" + itself, "cap.prn", "same cap.prn"},
      {"a capture named .pdf and the default output", "mv cap.prn cap.pdf", "cap.pdf", 1, "LPT2PDF: cap.pdf" + itself,
       "cap.pdf", "same cap.pdf"},
      {"a hard link to the capture", "ln cap.prn twin.pdf", "cap.prn twin.pdf", 1, "LPT2PDF: twin.pdf" + itself,
       "cap.prn twin.pdf", "same cap.prn"},
      {"standard output appended to the capture", "", "cap.prn - >>cap.prn", 1,
       "LPT2PDF: standard output" + itself, "cap.prn", "same cap.prn"},
  };
  // pages FILE N succeeds when pdfinfo reports exactly N pages; same FILE succeeds when the file
  // still equals the reference byte for byte. In the grep pattern the shell expands $2, while the
  // escaped dollar reaches grep as the end-of-line anchor, so 2 does not match 20.
  const std::string helpers = "pages() { pdfinfo \"$1\" 2>/dev/null | grep -q \"^Pages: *$2\\$\"; }; "
                              "same() { cmp -s \"$1\" " + ref + "; }; ";
  int number = 0;
  for (const Case& c : cases) {
    // A fresh folder for each case keeps its listing free of what earlier cases made.
    const std::string d = dir_ + "/case" + std::to_string(++number);
    std::filesystem::create_directory(d);
    std::filesystem::copy_file(ref, d + "/cap.prn");
    // The colon is the shell's no-op; an empty setup would leave nothing after && and be a syntax
    // error.
    ASSERT_EQ(RunCommand("cd " + d + " && " + (c.setup.empty() ? ":" : c.setup)), 0) << c.what;
    int reader = -1;
    // The reader must exist before the tool starts, since a FIFO without one is refused.
    // O_NONBLOCK lets this open return although no writer is there yet.
    if (c.read) reader = open((d + "/out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Both files lie beside the case folder, not in it, so they do not appear in its listing.
    const std::string status = d + ".status", error = d + ".err";
    // The limit runs in the same shell as the tool, so a ulimit applies to it. The tool's exit
    // status goes through a file because the command line itself ends with the echo. Running
    // inside the folder lets the messages carry plain names such as out.fifo.
    RunCommand("cd " + d + " && { " + (c.limit.empty() ? ":" : c.limit) + "; " + LPT2PDF + " " + c.args + " 2>" + error +
               "; echo $? >" + status + "; }");
    // The tool has ended by now, so its PDF is waiting in the pipe's buffer and must be small
    // enough to fit there. With no writer left, read returns 0 once the buffer is empty.
    if (reader >= 0) {
      std::ofstream got(d + "/got.pdf", std::ios::binary);
      char buffer[4096];
      ssize_t n;
      while ((n = read(reader, buffer, sizeof buffer)) > 0) got.write(buffer, n);
      close(reader);
    }
    std::ifstream statusIn(status), errorIn(error);
    // Stays -1 if no status was written, which matches no case.
    int code = -1;
    statusIn >> code;
    std::string line, lines;
    while (std::getline(errorIn, line)) lines += (lines.empty() ? "" : "\n") + line;
    EXPECT_EQ(code, c.status) << c.what << ": " << lines;
    EXPECT_EQ(lines, c.error) << c.what;
    std::string listing;
    // Hidden files are listed too, so a stray temporary file cannot go unnoticed. LC_ALL=C fixes
    // the order by byte value, and tr turns the last newline into the space added to the expected
    // list.
    RunCommand("cd " + d + " && LC_ALL=C ls -A | tr '\\n' ' '", &listing);
    EXPECT_EQ(listing, c.files + " ") << c.what;
    EXPECT_EQ(RunCommand("cd " + d + " && " + helpers + c.check), 0) << c.what << ": " << c.check;
  }
}

// A break while the PDF is being made leaves neither it nor its temporary file.
// Any signal that ends the tool while it writes the PDF takes the unfinished
// file with it; one that came ignored (nohup's SIGHUP) leaves the tool at
// its work, and the PDF is finished.
TEST_F(Lpt2PdfTool, ABreakWhileThePdfIsMadeLeavesNothingBehind) {
  struct Case {
    int sig;
    bool ignored;  // as the tool is started
  };
  const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGQUIT, false},
                        {SIGUSR1, false}, {SIGALRM, false}, {SIGHUP, true}};
  // A FIFO as input lets the test hold the tool in the middle of its work: as long as the writing
  // end is open, the tool cannot reach the end of the capture.
  const std::string fifo = dir_ + "/in.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.ignored ? ", ignored" : ""));
    // Clears what the previous case left, such as its finished out.pdf, which would otherwise look
    // like the new tool's output.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path() != fifo) std::filesystem::remove(entry.path());
    const pid_t pid = fork();
    if (pid == 0) {
      // SIGQUIT dumps core by default; a limit of zero prevents a core file.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // An ignored signal stays ignored across exec, which is how nohup hands SIGHUP to a program.
      if (c.ignored) signal(c.sig, SIG_IGN);
      execl(LPT2PDF, LPT2PDF, fifo.c_str(), (dir_ + "/out.pdf").c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the test program's exit
      // handlers or flushing its copied buffers.
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Opening a FIFO for writing blocks until a reader has it open, so from here on the tool is
    // running and has opened its input.
    const int feed = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // meets the tool's open
    ASSERT_GE(feed, 0);
    // One complete sheet gives the tool something to write, while the open FIFO keeps it waiting
    // for more.
    ASSERT_EQ(write(feed, "page one\f", 9), 9);
    bool begun = false;
    // Polls for up to 500 * 10 ms, 5 seconds. Matching the start of the name accepts a temporary
    // file named after out.pdf as well as out.pdf itself.
    for (int i = 0; i < 500 && !begun; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(dir_))
        begun = begun || entry.path().filename().string().rfind("out.pdf", 0) == 0;
      if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(begun) << "the tool made no file to write the PDF in";
    kill(pid, c.sig);
    // Leaves time for a signal that was wrongly acted upon to end the tool before its input does.
    if (c.ignored) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Closing the FIFO ends the capture. The ignored case needs this to finish its PDF, and it
    // must come before waitpid, which would otherwise wait for a tool that is itself waiting for
    // input.
    close(feed);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(left, (std::vector<std::string>{"in.fifo", "out.pdf"}));
    } else {
      // The tool must die of the signal itself; cleaning up and then exiting with a code would not
      // satisfy WIFSIGNALED.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
      EXPECT_EQ(left, std::vector<std::string>{"in.fifo"});
    }
  }
}

}  // namespace
