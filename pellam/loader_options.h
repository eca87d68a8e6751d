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
  QString LinkAddress;
  bool UseTcp = true;
};

// Reads the text that follows the program name into a fresh LoaderOptions.
LoaderOptions ParseCommandLine(const QString& commandLine);

// Derived settings 1 to 3: Folder, StatePrefix, AbortRequestPath.
void derive_file_settings(LoaderOptions& options);
// Derived setting 4: LinkAddress and UseTcp.
void derive_link_settings(LoaderOptions& options);

// The message table, slots 0 to 40; slots without text are empty.
const QStringList& messages();
inline QString Msg(int slot) { return messages().value(slot); }

// The program's version numbers and the title line "Pellam application v6.77".
int version_major();
int version_revision();
QString program_title_line();

// The command line as Windows passes it: the arguments joined by blanks.
QString join_arguments(const QStringList& arguments);

}  // namespace pellam
