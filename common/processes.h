#pragma once
// Starting child programs and batch files.

#include <QString>

#include <cstdint>

namespace common {

// Start-up record values; on this platform they only ask for a background
// start (the children are console programs that never take the focus).
inline constexpr int32_t STARTF_USESHOWWINDOW = 1;
inline constexpr int32_t STARTF_USEPOSITION = 4;
inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;

// Starts the program (a batch file runs through the batch runner) in the
// working folder and waits for its end: in steps of `waitInterval` ms with
// the event loop run between them, or in one blocking wait when the interval
// is below 1. The command line is split by the Windows rules; its first word
// is the program's own name and is not passed on. Standard input is empty,
// output goes where ours goes.
// Result: 0 when the program was started and has ended, whatever its exit
// code; else the Windows error of the start (platform::StartError: 2 program
// missing, 3 its folder missing, 5 not executable, 267 working folder
// missing).
int32_t RunAndWait(const QString& application, const QString& commandLine, const QString& workingFolder,
                   int32_t startFlags, int32_t showValue, int32_t waitInterval);

// RunAndWait with a background start and 100 ms steps.
int32_t RunMinimizedAndWait(const QString& application, const QString& commandLine, const QString& workingFolder);

// Results of ShellOpen: above kShellLastError the file was handed over.
enum ShellResult : int32_t {
  kShellFileNotFound = 2,
  kShellPathNotFound = 3,
  kShellNoAssociation = 31,  // nothing could open it
  kShellLastError = 32,
  kShellHandedOver = 42,
};

// What ShellOpen did: its ShellResult, and whether the file was handed over
// (the one test of a start, kept here).
struct ShellStart {
  int32_t code = kShellNoAssociation;
  bool started() const { return code > kShellLastError; }
};

// Hands a file to the desktop in the folder base + the file's own folder part
// and returns at once. A ".cmd" file starts the batch runner detached in that
// folder; anything else goes to the desktop's "open".
// `batchRunner`, when given, receives the batch runner's process id.
ShellStart ShellOpen(const QString& file, const QString& baseFolder, qint64* batchRunner = nullptr);

}  // namespace common
