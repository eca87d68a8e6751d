#pragma once
// Pellam's command line, the settings derived from it and its message table.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pellam {

// Packet lengths of the upload. The bank numbers and channels are the
// protocol's (common/kx_protocol.h).
inline constexpr int32_t kShortestPacket = 144;
inline constexpr int32_t kLongestPacket = 1024;

struct LoaderCommand {
  QString Name;  // lower case
  int32_t Operand = 0;
};

struct LoaderOptions {
  QStringList Files;
  std::vector<int32_t> Banks;
  int32_t Channel = 0;
  int32_t PacketLength = kLongestPacket;
  std::vector<LoaderCommand> Commands;
  QString LinkSettings;
  bool AutoStart = false;
  bool ExitWhenDone = false;
  bool PlayAfterLoad = true;
  QString Room;
  QString Machine;
  QString Folder;  // ends with "/" when not empty
  bool LogEnabled = false;
  bool HelpRequested = false;
  bool DebugView = false;

  // Derived at start-up.
  QString StatePrefix;
  QString AbortRequestPath;
  QString LinkAddress;  // host ":" port, as written
  QString LinkHost;     // its part before ":"
  QString LinkPort;     // its part after ":", as the socket reads a port
  bool UseTcp = true;
};

// Reads the text that follows the program name into a fresh LoaderOptions.
LoaderOptions ParseCommandLine(const QString& commandLine);

// Derived settings 1 to 3: Folder, StatePrefix, AbortRequestPath.
void derive_file_settings(LoaderOptions& options);
// Derived setting 4: LinkAddress (with its host and port) and UseTcp.
void derive_link_settings(LoaderOptions& options);

// The message table's slots that hold a text.
constexpr int kMsgPreparingImage = 1;        // "Preparing image..."
constexpr int kMsgLoadingMachine = 2;        // "Loading machine"
constexpr int kMsgCommunicationFailure = 4;  // "Communication failure"
constexpr int kMsgIpLinkFailure = 5;         // "IP link failure"
constexpr int kMsgErasingBank = 6;           // "Erasing the bank..."
constexpr int kMsgStop = 7;                  // "Stop"
constexpr int kMsgStopLoadingFile = 8;       // "Stop loading file"
constexpr int kMsgCancelHangsMachine = 9;    // "Cancelling will hang machine ..."
constexpr int kMsgLoadingAnImage = 15;       // "Loading an image"
constexpr int kMsgCannotLoadImage = 17;      // "Can't load image"
constexpr int kMsgHelp = 20;                 // the command line's help
constexpr int kMsgLoadTakesLong = 23;        // "Loading an image into bank will take a long time ..."
constexpr int kMsgLoadingDone = 24;          // "Loading done"
constexpr int kMsgInvalidFiles = 26;         // "Invalid file(s) to load"
constexpr int kMsgDoneIn = 27;               // "Done in"
constexpr int kMsgElapsed = 28;              // "Elapsed"
constexpr int kMsgProgramTitle = 29;         // the program's title line
constexpr int kMsgOverallRate = 31;          // "overall"
constexpr int kMsgRawRate = 32;              // "raw"
constexpr int kMsgChannel = 33;              // "Channel:"
constexpr int kMsgFiles = 34;                // "Files:"
constexpr int kMsgOverall = 35;              // "Overall:"
constexpr int kMsgFolder = 36;               // "Folder:"
constexpr int kMsgLoadingFile = 37;          // "Loading file:"
constexpr int kMsgLength = 38;               // "Length:"
constexpr int kMsgBank = 39;                 // "Bank:"
constexpr int kMsgAux = 40;                  // "AUX:"

// The message table, slots 0 to 40; slots without text are empty.
const QStringList& messages();
inline QString msg(int slot) { return messages().value(slot); }

// The program's version numbers and the title line "Pellam application v6.77".
int version_major();
int version_revision();
QString program_title_line();

// The command line as Windows passes it: the arguments joined by blanks.
QString join_arguments(const QStringList& arguments);

}  // namespace pellam
