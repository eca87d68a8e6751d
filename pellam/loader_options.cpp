/*
 * Turns the command line's text into a LoaderOptions, works out the file and link settings that
 * follow from it, and holds the program's texts. ParseCommandLine fills the struct first;
 * derive_file_settings then needs its Files, Folder and Machine, and derive_link_settings its
 * LinkSettings, while these two do not depend on each other. A bad channel, packet length or bank
 * is not reported: a number out of range is clamped, and an unreadable one ends the reading of the
 * line. The message table is built on the first call and then read by slot number.
 */
#include "pellam/loader_options.h"

#include "common/ip_settings.h"
#include "common/kx_protocol.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "common/switches.h"
#include "platform/names.h"

#include <cmath>
#include <limits>
#include <optional>

namespace pellam {

namespace {

// A value read as a 32-bit integer (blanks allowed, halves to even); nothing
// when it is not a number or out of range.
std::optional<int32_t> read_number(const QString& value) {
  bool ok = false;
  const double number = value.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  const double rounded = std::nearbyint(number);
  // The range is tested on the double, because casting one that does not fit is undefined.
  // 2147483647.4 rounds to 2147483647 and passes; 2147483647.5 rounds to 2147483648 and is
  // refused.
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(rounded);
}

QString unquoted(const QString& value) {
  QString text = value;
  // Quotes become blanks before the trim, so those around a path go with the outer blanks, while
  // one in the middle leaves a blank behind.
  text.replace(QLatin1Char('"'), QLatin1Char(' '));
  text = common::trim_blanks(text);
  // With one kind of separator, the later tests for a closing "/" also hold for paths typed with
  // backslashes.
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return text;
}

}  // namespace

// Files, Banks and Commands grow in the order of the line; for the other valued options the last
// one given wins.
LoaderOptions ParseCommandLine(const QString& commandLine) {
  LoaderOptions o;
  // Set before the loop, so that an /i: option replaces it.
  o.LinkSettings = common::ip_settings_text(QString::fromLatin1(kxproto::kDefaultAddress), kxproto::kDevicePort);
  // An option starts at a "/" at the start of the line or after a blank; a
  // "/" inside a value belongs to the value. Values are read in lower case.
  for (const common::CommandSwitch& s : common::parse_switches(commandLine)) {
    const QString& key = s.name;
    const QString value = s.value.toLower();
    if (key == QLatin1String("a")) {
      o.AutoStart = true;
    } else if (key == QLatin1String("s")) {
      o.PlayAfterLoad = false;
    } else if (key == QLatin1String("e")) {
      o.ExitWhenDone = true;
    } else if (key == QLatin1String("l")) {
      o.LogEnabled = true;
    } else if (key == QLatin1String("h") || key == QLatin1String("?")) {
      o.HelpRequested = true;
    } else if (key == QLatin1String("d")) {
      o.DebugView = true;
    } else if (key == QLatin1String("k:")) {
      const auto n = read_number(value);
      // This break leaves the loop over the switches, not just this branch: "/k:x /a" keeps
      // channel 0 and AutoStart stays false.
      if (!n) break;
      o.Channel = common::ClampLong(0, kxproto::kLastChannel, *n);
    } else if (key == QLatin1String("p:")) {
      const auto n = read_number(value);
      if (!n) break;
      // Clamped first, then cut down to a multiple of 4: 150 gives 148, 2000 gives 1024. Both
      // limits are multiples of 4, so the cut cannot fall below the shortest packet.
      o.PacketLength = common::ClampLong(kShortestPacket, kLongestPacket, *n) / 4 * 4;
    } else if (key == QLatin1String("b:")) {
      const auto n = read_number(value);
      if (!n) {
        // The unreadable bank still takes its place as bank 0, because load_files pairs banks with
        // files by index and stops at the first file without one.
        o.Banks.push_back(0);
        break;
      }
      // A number below the first AUX bank is held to the image banks, any other to the AUX banks,
      // so a number past either range ends on that range's last bank.
      o.Banks.push_back(common::leading_number(value) < kxproto::kFirstAuxBank
                            ? common::ClampLong(0, kxproto::kLastImageBank, *n)
                            : common::ClampLong(kxproto::kFirstAuxBank, kxproto::kLastAuxBank, *n));
    } else if (key == QLatin1String("x:")) {
      QString folder = unquoted(value);
      if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
      o.Folder = folder;
    } else if (key == QLatin1String("f:")) {
      o.Files << unquoted(value);
    } else if (key == QLatin1String("c:")) {
      QString rest = value;
      QString name;
      // TakeToken moves the text before the ":" from rest to name: "limit1:5" leaves "limit1" and
      // "5". Names are not checked here; command_request gives an empty request for one it does
      // not know.
      common::TakeToken(rest, name, QStringLiteral(":"));
      LoaderCommand command;
      command.Name = name.toLower();
      command.Operand = common::round_long(common::leading_number(rest));
      o.Commands.push_back(command);
    } else if (key == QLatin1String("i:")) {
      o.LinkSettings = common::trim_blanks(value).toUpper();
    } else if (key == QLatin1String("r:")) {
      o.Room = common::trim_blanks(value);
    } else if (key == QLatin1String("m:")) {
      o.Machine = common::trim_blanks(value);
    }
  }
  return o;
}

void derive_file_settings(LoaderOptions& o) {
  // A folder given by /x: wins; otherwise the first file's own folder serves for the whole run.
  if (o.Folder.isEmpty() && !o.Files.isEmpty()) {
    const QString folder = common::GetFolder(o.Files.first());
    if (!folder.isEmpty()) o.Folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + '/';
  }
  // The folder was lower-cased with the line: find it as it is spelt.
  if (!o.Folder.isEmpty()) {
    // An empty result keeps the folder as typed.
    const QString found = platform::resolve_case(o.Folder);
    if (!found.isEmpty()) o.Folder = found.endsWith(QLatin1Char('/')) ? found : found + QLatin1Char('/');
  }
  // The tag reaches file names: separators and wildcard characters never do.
  o.StatePrefix = common::pellam_state_prefix(common::SafeFileName(o.Machine));
  // Has to come last: it joins the final folder, with its closing "/", and the prefix set just
  // above.
  o.AbortRequestPath = o.Folder + common::abort_request_name(o.StatePrefix);
}

void derive_link_settings(LoaderOptions& o) {
  const common::IpSettings link = common::read_ip_settings(o.LinkSettings, kxproto::kDevicePort);
  o.LinkAddress = link.hostPort;
  // Host and port text as TakeToken splits the address (one ":" at its
  // start passed over: ":5000" names the host "5000" and no port).
  QString port = link.hostPort;
  // port holds the whole address at first; TakeToken cuts the host off its front and leaves the
  // port text.
  common::TakeToken(port, o.LinkHost, QStringLiteral(":"));
  o.LinkPort = port;
  // Only "udp", in either case, turns TCP off; an empty or unknown protocol means TCP.
  o.UseTcp = link.protocol.toLower() != QLatin1String("udp");
}

int version_major() { return 6; }
int version_revision() { return 77; }

QString program_title_line() {
  return QStringLiteral("Pellam application v%1.%2").arg(version_major()).arg(version_revision());
}

// No quotes are added around an argument that contains blanks, so the parser finds the options
// anew by their "/".
QString join_arguments(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

const QStringList& messages() {
  static const QStringList kTable = [] {
    QStringList t;
    // Slots 0 to 40 must exist before the assignments by index below; a message constant above 40
    // needs this limit raised too.
    for (int i = 0; i <= 40; ++i) t << QString();
    const QString address = QString::fromLatin1(kxproto::kDefaultAddress);
    // Bank and channel limits come from the protocol's constants, but the packet lengths are typed
    // out: a change to kShortestPacket or kLongestPacket must be made here as well.
    const QStringList help = {
        QStringLiteral("Command line options for Pellam application:"),
        QString(),
        QStringLiteral("Pellam.exe /f:filename [/b:bank] [/k:channel] [/p:packlen] [/c:use-com-port] "
                       "[/i:comm-settings] [/a] [/e] [/r:room] [/m:machine] [/l]"),
        QString(),
        QStringLiteral("  /x:path - full target path for all files defined by /f key"),
        QStringLiteral("  /f:filename - full target filename (including optional path) to load to bank "
                       "inside machine. Multiple files allowed by multiple /f keys"),
        QStringLiteral("  /b:bank - memory bank number to load file to "),
        QStringLiteral("            (0 to %1 for image memory, %2 to %3 for AUX memory channels). ")
            .arg(kxproto::kLastImageBank)
            .arg(kxproto::kFirstAuxBank)
            .arg(kxproto::kLastAuxBank),
        QStringLiteral("            Default=0. Multiple banks by /b keys to be defined for multiple files"),
        QStringLiteral("  /k:channel - channel number (0 to %1) to load file to. Default=0").arg(kxproto::kLastChannel),
        QStringLiteral("  /p:packlen - data packet length (144 to 1024). Use smaller for problematic LANs. "
                       "Default=1024"),
        QStringLiteral("  /c:protocol_command[:operand] - execute a command with optional operand"),
        QStringLiteral("            Commands: play stop pause resume limit1:n limit2:n prog:n planprog:n"),
        QStringLiteral("            Multiple commands, each with separate /c key are allowed. Executed in the "
                       "command-lne order after all loadings."),
        QStringLiteral("  /i:comm-settings - like 115200,n,8,1 for com port, or like ") + address + QLatin1Char(':') +
            QString::number(kxproto::kDevicePort) + QStringLiteral(" TCP (or UDP) for IP link"),
        QStringLiteral("  /a - auto start loading file. Without /a application needs user click at Load"),
        QStringLiteral("  /s - no playback. Without /s, automatically play the default loaded programme"),
        QStringLiteral("  /e - exit application after the file is loaded. Without /e application keeps "
                       "running normally"),
        QStringLiteral("  /m:machine - Machine name to be shown at the window and added to protocol file name"),
        QStringLiteral("  /r:dest - Destination name (to be shown at the window) - for user info only"),
        QStringLiteral("  /l - enable logging to pellam.log at the target file folder"),
    };
    t[kMsgPreparingImage] = QStringLiteral("Preparing image...");
    t[kMsgLoadingMachine] = QStringLiteral("Loading machine");
    t[kMsgCommunicationFailure] = QStringLiteral("Communication failure");
    // ConnectLink puts the host, port and error after this text and uses the communication failure
    // text as the box's title.
    t[kMsgIpLinkFailure] = QStringLiteral("IP link failure");
    t[kMsgErasingBank] = QStringLiteral("Erasing the bank...");
    t[kMsgStop] = QStringLiteral("Stop");
    t[kMsgStopLoadingFile] = QStringLiteral("Stop loading file");
    t[kMsgCancelHangsMachine] =
        QStringLiteral("Cancelling will hang machine and leave the bank image undefined. Are you sure?");
    t[kMsgLoadingAnImage] = QStringLiteral("Loading an image");
    t[kMsgCannotLoadImage] = QStringLiteral("Can't load image");
    t[kMsgHelp] = help.join(QStringLiteral("\r\n"));
    t[kMsgLoadTakesLong] = QStringLiteral("Loading an image into bank will take a long time. Are you sure?");
    t[kMsgLoadingDone] = QStringLiteral("Loading done");
    t[kMsgInvalidFiles] = QStringLiteral("Invalid file(s) to load");
    t[kMsgDoneIn] = QStringLiteral("Done in");
    t[kMsgElapsed] = QStringLiteral("Elapsed");
    t[kMsgProgramTitle] = program_title_line();
    t[kMsgOverallRate] = QStringLiteral("overall");
    t[kMsgRawRate] = QStringLiteral("raw");
    // The labels from here on end without a blank; show_file_start adds one before the value in
    // those it uses.
    t[kMsgChannel] = QStringLiteral("Channel:");
    t[kMsgFiles] = QStringLiteral("Files:");
    t[kMsgOverall] = QStringLiteral("Overall:");
    t[kMsgFolder] = QStringLiteral("Folder:");
    t[kMsgLoadingFile] = QStringLiteral("Loading file:");
    t[kMsgLength] = QStringLiteral("Length:");
    t[kMsgBank] = QStringLiteral("Bank:");
    // show_file_start counts AUX banks from the first one, so that bank shows as "AUX: 0".
    t[kMsgAux] = QStringLiteral("AUX:");
    return t;
  }();
  return kTable;
}

}  // namespace pellam
