#pragma once
// The application-wide tables of ZEB-Setup's workspace. Lists are numbered
// from 1 and keep an element 0 that holds nothing (common::List); readers
// that act on "the last record" before the first one write into element 0.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "common/descriptor_file.h"
#include "common/kx_protocol.h"
#include "common/lists.h"

namespace workspace {

using common::List;
using common::LongList;
using common::StringList;

// The unattended state (CommandLineOptions::Unattended): while it is not
// kInteractive no message box of a render or load is shown.
enum class UnattendedCode : int32_t {
  kInteractive = 0,
  kAutomatic = -1,
  kRenderRequested = 1,
  kLoadRequested = 2,
  kRenderRequestFinished = 11,
  kLoadRequestFinished = 12,
};

// Parsed command line of ZEB-Setup.
struct CommandLineOptions {
  bool ImportAutoAllowed = false;
  // Unattended operation; also the unattended state of the external control
  // (1, 2, 11, 12 while it carries out remote requests).
  UnattendedCode Unattended = UnattendedCode::kInteractive;
  QString SettingsFileOverride;
  QString MachinesFileRun;              // a machine-list file, or "stub"
  int32_t ControlEnabledOverride = -1;  // -1 none, else 0 or 1
  bool QuilloMode = false;
  bool QuilloBatchRunning = false;
};

// The app state: anything but kReady keeps the external controller's
// commands out. The controller reads the number ("ZEB-APP-STATE 2,...").
enum class AppStateCode : int32_t {
  kReady = 0,
  kUserActive = 1,
  kBusyRenderLoad = 2,
  kBusyScheduling = 3,
};

// The external control's share of the program-wide state (the unattended
// state is CommandLineOptions::Unattended).
struct ExternalControlState {
  AppStateCode AppState = AppStateCode::kReady;
  QString PeerAddress;
  int32_t DataArrivals = 0;  // data-arrival events since the listener opened
  QString LastCommand;       // as received
  QString LastReply;         // without "~01@" and the line end
  QString ReceiveBuffer;     // every complete request in it ends with "|"
};

// Application settings from "KX-Labels.ini" and "special_settings.ini".
// Every folder ends with '/'; an empty folder means "not set".
struct WorkspaceSettings {
  QString UserName;
  QString DocumentsFolder;  // without a final separator; the value of %USER%
  QString RootFolder;
  QString RootBare;  // RootFolder without its final separator; %ROOT%
  QString TempFolder;
  QString LabelsFolder;  // %LABELS%
  QString PlaylistsFolder;
  QString TemplatesFolder;
  int32_t Brand = 2;  // 1: KX-Labels branding, else Tolsey ZEB Setup
  StringList ProductDescriptionFiles;
  QString UniqueIndexName = QStringLiteral("barcode");
  bool EnchQuality = false;
  bool PreserveRootIni = false;
  bool StopOutdated = false;
  int32_t MaxProcesses = 4;                // 1-30
  int32_t MaxPellams = 5;                  // 1-64
  double RetryEventGap = 5.0 / 1440.0;     // time of day (fraction of a day)
  double RetryEventPeriod = 2.0 / 1440.0;  // time of day
  bool CopyTemplateProgramme = true;
  // Where a device that is reset to its factory state answers, and the port
  // the devices listen on ("DefaultDeviceAddress=", "DevicePort=").
  QString DefaultDeviceAddress = QString::fromLatin1(kxproto::kDefaultAddress);
  int32_t DevicePort = kxproto::kDevicePort;  // 1-65535
};

// StartupSettings::ImportAutoScheduleType (stored numbers; another number
// read is kept as it is and shows "periodically").
enum class ImportSchedule : int32_t {
  kPeriodically = 1,
  kOnceADay = 2,
};

// StartupSettings::ImportAutoType (stored numbers; another number read is
// kept as it is and shows the file).
enum class ImportSource : int32_t {
  kFile = 1,
  kHttp = 2,
  kFtp = 3,
};

// Start-up settings "KX-Labels_startup.ini".
struct StartupSettings {
  bool StartupFileMissing = false;
  QString Tongue = QStringLiteral("EN");
  QString LanguageName = QStringLiteral("English");
  int32_t MainX = 0;
  int32_t MainY = 0;
  int32_t ScreenWidth = 1920;
  int32_t ScreenHeight = 1080;
  int32_t ScreenFps = 30;
  int32_t PreviewWidth = 1920;
  int32_t PreviewHeight = 1080;
  QString LastFolderTemplates;
  int32_t LastFileTypeToAdd = 1;
  bool PlayAfterLoad = true;
  bool SchedulingEnabled = false;
  QString LastPlaylist;
  bool ControlEnabled = false;
  int32_t ControlPort = 5000;
  QString ControlSN = QStringLiteral("1");
  // The addresses a controller may connect from: blank-separated addresses
  // and subnets ("127.0.0.0/8"); a connection from any other is closed.
  QString ControlAllowed = QStringLiteral("127.0.0.0/8 ::1");
  QString LastUSBDrive;
  QString LastExportFolder;
  QString LastImportFile;
  bool ImportAutoEnabled = false;
  ImportSchedule ImportAutoScheduleType = ImportSchedule::kPeriodically;
  QString ImportAutoPeriod = QStringLiteral("01:00:00");
  QString ImportAutoDailyAt = QStringLiteral("12:00:00");
  ImportSource ImportAutoType = ImportSource::kFile;
  QString ImportAutoFile;
  QString ImportAutoHttp;
  QString ImportAutoFtpServer;
  QString ImportAutoFtpLogin;
  QString ImportAutoFtpPassword;  // plain text in memory only
  QString ImportAutoFtpPathFile;
};

// The current overlay and its template.
struct CurrentOverlay {
  QString OverlayName;
  QString OverlayFolder;   // LabelsFolder + the overlay's path + '/'
  QString TemplateFolder;  // TemplatesFolder + TemplateName + '/'; "" = none
  QString TemplateName;    // relative to TemplatesFolder; "" = none
  QString ExpectedTemplate;
  QString TemplateTID;
  // The overlay's "tv_descr.ini" as last read by Discover_Template or
  // written by the descriptor writer.
  common::DescriptorText DescriptorText;
};

// Video modes: "tv_resolutions.ini" and the built-in input modes.
struct TvResolution {
  QString Text;
  int32_t Width = 0;
  int32_t Height = 0;
};
struct TvFrameRate {
  QString Text;
  int32_t Fps = 60;
};
struct VideoModes {
  List<TvResolution> TvResolutions;
  int32_t DefaultTvResolution = 0;
  List<TvFrameRate> TvFrameRates;
  int32_t DefaultTvFrameRate = 0;
  StringList InputResolutions;
};

// The message table: the listed texts 0 to 400 and this program's own from
// kOwnMessageFirst to kOwnMessageLast (both listed in messages.txt); the
// numbers between stay empty.
inline constexpr int kOwnMessageFirst = 1001;
inline constexpr int kOwnMessageLast = 1199;
inline constexpr int kMessageCount = kOwnMessageLast + 1;
struct MessageTable {
  QString text[kMessageCount];
};

// Known templates.
struct TemplateEntry {
  QString Name;    // last component of Folder
  QString Folder;  // relative to TemplatesFolder, no final separator
  QString TID;     // lower-cased id file name, ".tid" included
};

// OverlayField::Type (stored numbers).
enum class FieldType : int32_t {
  kText = 0,  // a text typed in
  kList = 2,  // one of the field's texts picked from a list
};

// User-editable fields of the current overlay or template; element 0 of
// OverlayFields is a placeholder whose Field is "-".
struct OverlayField {
  int32_t Selected = 1;
  QString Field;
  QString Comment;
  FieldType Type = FieldType::kText;
  int32_t Count = 0;
  StringList Texts;
  StringList TextComments;
};
struct FieldsState {
  List<OverlayField> OverlayFields;
  QString OverlayComment;
};

// KXmach::PendingAction: the command the device link sends the machine next.
enum class PendingActionCode : int32_t {
  kNone = 0,
  kPlay = 1,  // from the start
  kStop = 2,
  kPause = 3,
  kResume = 4,
  kPlayNext = 5,  // ActionProgramme after the current one
  kPlayNow = 6,   // ActionProgramme at once
};

// KXmach::PlayState, as a machine's playback register reads, and the
// device link's state common to all bound machines.
enum class PlayStateCode : int32_t {
  kNotReported = 0,
  kPlaying = 1,
  kStopped = 2,
  kPaused = 3,
};

// One output of a machine.
struct KXmach {
  QString Machine;
  QString Comment;
  QString TypeKey;
  QString IPSettings;
  QString Group;
  int32_t Sync_Group = 0;
  // Live link state (device link only).
  int32_t Online = 0;
  QString Model;
  PlayStateCode PlayState = PlayStateCode::kNotReported;
  int32_t CurrentProgramme = 0;
  PendingActionCode PendingAction = PendingActionCode::kNone;
  int32_t ActionProgramme = 0;
};

// One machine's address as the device link and the load batches need it.
struct MachAddress {
  QString Tag;
  QString Settings;
  QString Address;
  int32_t Port = kxproto::kDevicePort;  // 0 when the settings give no whole number
  int32_t Channel = 0;
};

struct MachinesState {
  List<KXmach> KXmachs;
  LongList BoundMachines;
};

// Frame data of a rendered graphic (filled from its times file).
struct FrameData {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FrameCount = 0;
  int32_t Duration = 0;
  StringList FrameNames;
  LongList FrameDelays;
};

struct ProgrammeEntry {
  QString File;
  int32_t Delay = 0;
  int32_t Transparency = 0;
  bool MoveFromPrevious = false;
  int32_t MoveFromPreviousDur = 0;
  int32_t Repeat = 1;
  bool NoAnimationMove = false;
  bool NoAnimation = false;
  int32_t X = 0;
  int32_t Y = 0;
  FrameData frames;  // working values, not stored
};

struct Programme {
  QString Program;
  int32_t ProgramID = 0;
  int32_t ProgramRepeat = 0;
  List<ProgrammeEntry> Entries;
  int32_t work[3] = {0, 0, 0};  // the programme editor's chain display
};

struct ProgrammesState {
  List<Programme> Programmes;
  List<Programme> ProgrammesSaved;
};

// Times files of the current overlay folder.
struct FrameSet {
  QString TimesFile;  // lower-cased
  FrameData frames;
};

// Results of the current overlay's last load, one entry per final state
// file; element 0 of each list is a placeholder.
struct LoadResults {
  LongList ResultMachines;
  List<QDateTime> ResultTimes;
  StringList ResultErrors;
  // The "done:" texts of each file (a load that went well with a remark,
  // such as a playback that may not have started), joined by "; ".
  StringList ResultNotes;
  QString ResultSummary;
};

// Quillo-mode recordings: device command texts and their replies.
struct QuilloSettings {
  QString HdcpIn, HdcpInReply;
  QString NoSignalOut, NoSignalOutReply;
  QString OutputStacking, OutputStackingReply;
  QString CpEdid, CpEdidReply;
  QString EdidMode, EdidModeReply;
  StringList DviModes;
  StringList DviModeReplies;
};

// What a package catalogue's item is; the packages' folders and the
// catalogue's lines are in this order.
enum class CatalogueKind : int32_t {
  kPlaylist = 0,
  kEvent = 1,
  kOverlay = 2,
  kTemplate = 3,
};

// Items of a package catalogue.
struct CatalogueItem {
  CatalogueKind Kind = CatalogueKind::kPlaylist;
  int32_t Number = 0;
  int32_t SecondNumber = 0;
  QString Name;
  int32_t RenameOnConflict = 1;
  QString TargetName;
};

// The loaded language file and the languages offered.
struct LanguageEntry {
  QString Chapter;
  QString Name;
  QString Caption;
  QString Tag;
  QString Tooltip;
  int32_t Index = -1;  // -1: every control of the name
};
struct LanguageMessage {
  QString Key;  // "MSG(" + number + ")"
  QString Text;
};
struct LanguageState {
  QString TongueName = QStringLiteral("English");
  StringList LanguageCodes;
  StringList LanguageNames;
  List<LanguageEntry> LanguageEntries;
  List<LanguageMessage> LanguageMessages;
  bool LanguageTemplateMode = false;
  int LanguageTemplateFile = 0;
  QStringList TemplateLines;  // the language template while it is put together
};

}  // namespace workspace
