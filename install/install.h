// The install program: puts release 3.10 of VELNORA onto a hard disk by
// unpacking its five archives into \KELVUE and \KELWORK.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// Constants.
extern const std::array<const char*, 5> ArchiveNames;  // archive k is ArchiveNames[k - 1]
extern const std::array<const char*, 22> SlideFiles;   // old \KELVUE files, gone before archive 1
extern const std::array<const char*, 32> WorkFiles;    // old \KELWORK files, gone before unpacking

constexpr const char* kSlideDirName = "KELVUE";
constexpr const char* kWorkDirName = "KELWORK";
constexpr const char* kToolName = "PKUNZIP.EXE";
constexpr const char* kDataFileName = "KELMAR.DTA";
constexpr const char* kSampleArchiveName = "TESTDATA.ZIP";
constexpr const char* kOrderFormName = "ORDERFRM.TXT";
constexpr int64_t kSpaceThreshold = 2500000;  // bytes a new installation needs
constexpr int kArchiveCount = 5;
constexpr int kSlideArchives = 2;      // archives 1 and 2 go into \KELVUE
constexpr size_t kPathMax = 80;
constexpr size_t kDosNameMax = 12;    // an 8.3 file name: 8 + "." + 3
constexpr size_t kOrderFormBufferSize = 8192;
constexpr size_t kCopyBufferMax = 32768;
constexpr size_t kStampOffset = 53;    // first byte of the order code in the form
constexpr size_t kOrderCodeLength = 7;

// ---------------------------------------------------------------------------
// State of one run.
struct InstallState {
  std::string StartDir;       // drive and directory current at start, e.g. A:\ or C:\DIST
  std::string SourceDir;      // StartDir ending in a backslash
  char TargetLetter = 0;      // the chosen drive, upper case
  std::string DriveRoot;      // TargetLetter + ":\"
  std::string UnzipPath;      // how the unzip tool is started
  std::string UnpackedFlags;  // "1" at k - 1 once archive k is unpacked
  int SavedFileMode = 0;      // the default open mode found at start
};
extern InstallState Install;

// ---------------------------------------------------------------------------
// The flow.
void RunInstall();
void ShowExplanationPages();
void ChooseTargetDrive();
void LocateUnzipTool();
void ShowCommandsScreen();
// StartDir with a backslash added unless it ends in one.
std::string SourceDirOf(std::string_view startDir);
// install started in `startDir` reaches every file of the kit there: each
// name it builds, the source directory and an 8.3 name, stays within a path.
bool SourceDirFits(std::string_view startDir);

// Unpacking with the outside unzip tool.
void UnpackSlideArchives();
void UnpackWorkArchives();
void RunUnzip(int k);
template <size_t N>
void DeleteListedFiles(const std::array<const char*, N>& list);
void DeleteListedFile(const char* name);
void RestoreFileMode();    // the remembered default open mode back
void MakeFileModeReadOnly();

// The order form and the file copy.
std::string OrderCode(int year, int month, int day);
void StampOrderForm();
void CopyFileKeepTime(std::string_view source, std::string_view destination);

template <size_t N>
void DeleteListedFiles(const std::array<const char*, N>& list) {
  RestoreFileMode();
  for (const char* name : list) DeleteListedFile(name);
  MakeFileModeReadOnly();
}
