// The PC under the programs: video memory and BIOS video services, the text
// console, keyboard, speaker, clock, printer, DOS files and drives, child
// programs, the termination hook chain and the heap.
//
// Program code (console/, show/, install/) calls only pc/: this header, the
// key words of pc/keys.h, and in main() the --help and --version of
// pc/usage.h. Operations that can fail return a DOS or run-time error code
// (0 = success); pass the code to Check() to make the operation a checked one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// ---------------------------------------------------------------------------
// Error codes carried by failures.
enum ErrorCode : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kNotEnoughMemory = 8,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,  // the current directory cannot be removed
  kNotSameDrive = 17,      // a rename cannot move a file to another drive
  kFileExists = 80,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kDeviceWriteFault = 160,
  kHeapOverflow = 203,
  kUserBreak = 255,
};

// ---------------------------------------------------------------------------
// Video memory and the BIOS video services.
constexpr uint16_t kColourSegment = 0xB800;  // 32 KiB: eight 4 KiB pages
constexpr uint16_t kMonoSegment = 0xB000;    // 4 KiB: mode 7
constexpr int kPageBytes = 4096;
constexpr int kRows = 25;

// The bytes of a video segment (B800h or B000h); nullptr for any other.
uint8_t* VideoSegment(uint16_t segment);
// Memory of display page `page` of the current mode (B000h:0 in mode 7).
uint8_t* VideoPage(int page);

int VideoGetMode();                    // service 0Fh: the current mode
int VideoGetPage();                    // service 0Fh: the active page
int VideoColumns();                    // 40 in modes 0 and 1, else 80
void VideoSetMode(int mode);           // service 00h: clears, page 0
void VideoSetPage(int page);           // service 05h
void VideoSetCursor(int page, int col, int row);    // service 02h, 0-based
void VideoGetCursor(int page, int* col, int* row);  // service 03h
void VideoReadCell(int page, uint8_t* ch, uint8_t* attr);  // service 08h
void VideoWriteCell(int page, uint8_t ch, uint8_t attr);   // service 09h, once
void VideoTeletype(uint8_t ch);        // service 0Eh, active page
// BIOS character services used so far (read, write, teletype): tells a test
// which route a screen took.
long VideoBiosCalls();

// ---------------------------------------------------------------------------
// The text console. Coordinates count from 1; the cursor is relative to the
// window. Text is CP437 bytes: CR, LF, BS and BEL act, every other byte shows
// as its glyph.
void SetDirectVideo(bool direct);  // false: every cell through the BIOS
void Window(int x1, int y1, int x2, int y2);  // invalid corners are ignored
void GetWindow(int* x1, int* y1, int* x2, int* y2);
void GotoXY(int x, int y);  // outside the window: ignored
int WhereX();
int WhereY();
void TextColor(int colour);       // 0-15, +128 blinks
void TextBackground(int colour);  // 0-7
uint8_t TextAttr();
void ClrScr();  // the window, in the current colours; cursor to 1,1
void ClrEol();  // from the cursor to the window's right edge; the cursor stays
void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// ---------------------------------------------------------------------------
// Keyboard: BIOS key words, low byte character, high byte scan code.
bool KeyPressed();  // a key is waiting; it stays in the buffer
uint16_t ReadKey();  // waits; an end of input or a break ends the program
void FlushKeys();
// DOS buffered line input with echo: Backspace edits, Esc clears, Enter ends
// (the line end is echoed). At most `max` characters.
std::string ReadLine(size_t max);

// ---------------------------------------------------------------------------
// Speaker, delay and clock.
void Sound(int hz);   // a tone starts (the terminal bell rings once)
void NoSound();
void Delay(int ms);
void Bell();          // the BEL character: rings, does not wait

struct Date {
  int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
struct Time {
  int hour, minute, second, hundredths;
};
Date GetDate();
Time GetTime();

// ---------------------------------------------------------------------------
// The first parallel printer: raw bytes, in order, to the lpt1 entry (a
// file, device or FIFO, appended; or a program, started for each printout
// with the printout on its standard input). The first write of a printout
// opens the entry. A printer that cannot take the bytes is waited for with
// the keyboard watched: Ctrl-C, SIGTERM or SIGHUP end the program with 255.
int PrinterWrite(std::string_view bytes);  // 0 or 160
int PrinterFlush();                        // 0 or 160
// Ends the printout: flushes and closes the lpt1 entry, so the next printout
// reaches the entry as it is then; a printer program is waited for, and its
// failure (non-zero exit, a signal) is 160. 0 or 160.
int PrinterClose();

// ---------------------------------------------------------------------------
// DOS files and directories. Names are DOS paths (drive letter, "\",
// absolute or relative, "." and ".."), looked up without regard to case.
enum OpenMode : int { kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2 };
// The default open mode, used when an existing typed or untyped file is
// opened.
int FileMode();
void SetFileMode(int mode);

enum Attribute : int {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  long nanosecond = 0;
};

// A DOS file variable: text, of fixed records, or untyped (records of 1).
struct File {
  std::string name;  // as assigned
  int fd = -1;
  bool text = false;
  bool canRead = false, canWrite = false;
  size_t recordSize = 1;
  std::vector<char> buffer;  // text buffer, unless the program gave one
  char* userBuffer = nullptr;
  size_t userBufferSize = 0;
  size_t bufferPos = 0, bufferEnd = 0;
  bool atEnd = false;  // text: Ctrl-Z or the physical end seen
  int error = kOk;     // text: a read error Eof found, for the next read
  bool throughLink = false;  // opened for reading through a symbolic link
};

void Assign(File& f, std::string_view name);
// A text file's buffer from the program's own memory, used from the next
// open on (as long as the file stays open the memory must stay).
void SetTextBuffer(File& f, void* buffer, size_t size);
// Files open only when they are regular files: a FIFO, device, socket or
// directory is refused (5) at once, never waited on. Positions and sizes are
// 64-bit.
// A name that is a symbolic link is read through, and nothing is changed
// through it: opening it for writing (or creating it) is refused (5); setting
// its attributes, or the time of a file read through it, leaves the file it
// leads to as it is; Erase removes the link alone.
// Opens an existing file in the default open mode, records of `recordSize`.
int Reset(File& f, size_t recordSize);
// Creates (or empties) a file, read and write, records of `recordSize`.
int Rewrite(File& f, size_t recordSize);
// DOS "create new file": creates a file, read and write, records of
// `recordSize`, only where no entry of that name is (whatever its case, a
// link included); else 80, and what is there is not opened.
int CreateNew(File& f, size_t recordSize);
// Text files: Reset opens read-only, Rewrite creates, Append adds.
int ResetText(File& f, size_t bufferSize = 128);
int RewriteText(File& f, size_t bufferSize = 128);
int AppendText(File& f, size_t bufferSize = 128);
// Reads one line of a text file: it ends at CR, an LF right after the CR
// belongs to the line end, Ctrl-Z ends the text. Of a longer line the first
// `max` characters are kept and the rest is skipped.
int ReadLineFrom(File& f, std::string* line, size_t max);
// True at the end of the text. A read error found on the way is not an end:
// Eof answers false and the next ReadLineFrom reports it (100).
bool Eof(File& f);
int WriteTo(File& f, std::string_view text);
int WriteLineTo(File& f, std::string_view text);  // the text and CR LF
// Records; with `done` null, fewer records than asked is error 100 (read)
// or 101 (write).
int BlockRead(File& f, void* buffer, size_t count, size_t* done);
int BlockWrite(File& f, const void* buffer, size_t count, size_t* done);
int Seek(File& f, int64_t record);
int FilePos(File& f, int64_t* record);
int FileSize(File& f, int64_t* records);
int Close(File& f);
int GetFileTime(File& f, DateTime* stamp);
int SetFileTime(File& f, const DateTime& stamp);

int GetAttributes(std::string_view name, int* attributes);
int SetAttributes(std::string_view name, int attributes);
int Erase(std::string_view name);
// Gives a file another name on its drive: 5 where `to` is another file, 17
// on another drive.
int Rename(std::string_view from, std::string_view to);
// Renames `from` over an existing file `to` in one step, so `to` is at all
// times either the old file or the new one; a missing `to` is created. A
// read-only or directory target is refused (5); a link there is replaced
// itself, whatever it leads to, as Erase removes the link alone.
int ReplaceFile(std::string_view from, std::string_view to);
// True when both names reach one existing file (one file under two names,
// two drives mapped onto one folder, links), so a copy onto itself is seen.
bool SameFile(std::string_view a, std::string_view b);
int MakeDir(std::string_view name);
int RemoveDir(std::string_view name);  // only an empty one; 16 for the current one
int ChangeDir(std::string_view name);  // "X:\..." changes the drive too
// The current directory of `drive` ('A'..'Z', 0 = the current drive) as
// "C:\DIR\SUB".
int GetDir(char drive, std::string* dir);
char CurrentDrive();
// Free bytes on `drive` ('A'..'Z', 0 = current); -1 for an invalid drive.
int64_t DiskFree(char drive);
// The host path a DOS name stands for (for messages and tools).
int HostPath(std::string_view name, std::string* host);
// The home directory: $HOME when it is an absolute path, else the user's
// entry in the password file; the drive map is read from its .dosdevices
// and drive C defaults to it.
std::string HomeDir();
// For tools started as child programs that only resolve DOS names: reads the
// drive map and takes the current drive and directory from the host's working
// directory, as a program run does, without touching the terminal.
void ReadDriveMap();
// For tools that start a program in a host folder: the current drive and
// directory become the ones that program starts with (the drive whose
// directory is the folder's longest prefix). 3 when no drive holds it.
int ChangeDirToHost(const std::string& hostDir);

// ---------------------------------------------------------------------------
// Child programs. The program path is a DOS path used exactly as given; the
// command tail is split into arguments at blanks; the child starts directly
// (no shell) in the current directory.
struct ChildResult {
  int startError = 0;  // 0, or 2 not found, 5 access denied, 8 no memory
  int exitCode = 0;
  bool normal = false;  // ended by itself, not by a signal
};
ChildResult RunChild(std::string_view program, std::string_view commandTail);

// ---------------------------------------------------------------------------
// Program, termination hook chain, run-time errors, heap.
int ParamCount();
std::string ParamStr(int index);  // 0: the program's own name

using ExitProcedure = void (*)();
ExitProcedure GetExitProc();
void SetExitProc(ExitProcedure procedure);
int ExitCode();
// The error location of a run-time or file error: a place in the program's
// own code, as two 16-bit halves. False when there is none.
bool ErrorLocation(uint16_t* segment, uint16_t* offset);
void ClearErrorLocation();

[[noreturn]] void Halt(int code);
[[noreturn]] void RunError(int code);  // located at the caller
void Check(int code);                  // a failure ends the program here

void* GetMem(size_t size);  // overflow is run-time error 203
void FreeMem(void* block);
struct HeapMark {
  uint64_t serial = 0;
};
HeapMark MarkHeap();
void ReleaseHeap(HeapMark mark);  // frees every block allocated after it
size_t MemAvail();
size_t MaxAvail();

// ---------------------------------------------------------------------------
// Starting a program on the real terminal.
enum class ScreenKind {
  kFullScreen,  // the visible page drawn on the whole terminal
  kTeletype,    // console output as a plain stream
};
// Runs `program` with the command line; returns the exit status.
int RunOnTerminal(int argc, char** argv, void (*program)(), ScreenKind kind);

}  // namespace pc
