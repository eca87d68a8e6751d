#include "setup/workspace/startup_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "common/entangle.h"
#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

constexpr int kLineCount = 29;

QString stored_folder(const QString& value) {
  return platform::with_trailing_separator(platform::native_separators(value));
}

// A missing or unreadable file gives an empty text, just as an empty file does, so a caller that
// must tell them apart has to look for the file itself, as store_password does.
QString read_private_file(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return QString();
  // A torn store ends at its first NUL; the password never holds one.
  return common::Utf8Decode(common::text_before_nul(file.readAll()));
}

// Writes the text as a file only the user can read; false (old file kept)
// on any failure.
bool write_private_file(const QString& path, const QString& text) {
  return !path.isEmpty() && platform::write_file_replacing(path, text.toUtf8(), 0600) == platform::kFileOk;
}

// Line 27: the private store's password, or an older file's scrambled one.
QString password_from_line(const QString& value, const QString& startupPath) {
  // The marker must match as a whole. An empty line means no password, even when a private store
  // lies beside the start-up file.
  if (value == QLatin1String(kFtpPasswordStoredElsewhere)) {
    return read_private_file(ftp_password_store_path(startupPath));
  }
  return value.isEmpty() ? QString() : UntangleText(value);
}

// Keeps the private store in step with the password; the value for line 27.
QString store_password(const StateOwner& owner, const QString& password, const QString& startupPath) {
  const QString store = ftp_password_store_path(startupPath);
  if (password.isEmpty()) {
    if (QFileInfo::exists(store)) QFile::remove(store);
    return QString();
  }
  const bool stored = QFileInfo(store).isFile();
  // The store is left alone only if it holds this password and neither group nor others may read
  // it. One with the right text but mode 0644 is written again with 0600.
  const bool current = stored && read_private_file(store) == password &&
                       (QFile::permissions(store) & (QFile::ReadGroup | QFile::ReadOther)) == 0;
  if (current || write_private_file(store, password)) return QLatin1String(kFtpPasswordStoredElsewhere);
  // The password saved before stays where line 27 points.
  const int text = stored ? msg::kFtpPasswordNotSavedOldKept : msg::kFtpPasswordNotSaved;
  report_handler_failure(owner, MSG(owner.state().messages, text).arg(platform::native_separators(store)));
  // With an older store in place the marker stays, so the next start finds the older password
  // instead of none. Without one the line is empty, as the marker would point to nothing. The
  // caller goes on saving the other settings in both cases.
  return stored ? QLatin1String(kFtpPasswordStoredElsewhere) : QString();
}

void apply_line(StartupSettings& s, int line, const QString& value, const QString& path) {
  switch (line) {
    case 2: s.Tongue = value; break;
    case 3: s.MainX = whole_number(value); break;
    case 4: s.MainY = whole_number(value); break;
    case 5: break;
    case 6: read_screen_format(s, value); break;
    case 7: s.LastFolderTemplates = stored_folder(value); break;
    case 8: s.LastFileTypeToAdd = clamped_number(value, 1, 5); break;
    case 9: s.PlayAfterLoad = switch_on(value); break;
    // The value in the file is ignored and scheduling comes up switched off. The line is still
    // written, to keep the later ones in place.
    case 10: s.SchedulingEnabled = false; break;
    case 11: s.LastPlaylist = value; break;
    case 12: s.ControlEnabled = switch_on(value); break;
    case 13: s.ControlPort = clamped_number(value, 1, 65535); break;
    case 14: s.ControlSN = control_sn_from_text(value); break;
    case 15: s.LastUSBDrive = stored_folder(value); break;
    case 16: s.LastExportFolder = stored_folder(value); break;
    case 17: s.LastImportFile = value; break;
    case 18: s.ImportAutoEnabled = switch_on(value); break;
    case 19: s.ImportAutoScheduleType = static_cast<ImportSchedule>(whole_number(value)); break;
    case 20: s.ImportAutoPeriod = value; break;
    case 21: s.ImportAutoDailyAt = value; break;
    case 22: s.ImportAutoType = static_cast<ImportSource>(whole_number(value)); break;
    case 23: s.ImportAutoFile = value; break;
    case 24: s.ImportAutoHttp = value; break;
    case 25: s.ImportAutoFtpServer = value; break;
    case 26: s.ImportAutoFtpLogin = value; break;
    case 27: s.ImportAutoFtpPassword = password_from_line(value, path); break;
    case 28: s.ImportAutoFtpPathFile = value; break;
    case 29: s.ControlAllowed = value.simplified(); break;
    default: break;
  }
}

// The text is set in either case; only the return value tells whether the bytes were valid UTF-8.
bool strict_utf8(const QByteArray& bytes, QString* text) {
  bool valid = false;
  *text = common::Utf8Decode(bytes, &valid);
  return valid;
}

// The file's text without its byte-order mark: false when it is larger
// than a start-up file, cannot be read or is not UTF-8.
bool startup_text(const QString& path, QString* text) {
  QFile file(path);
  // The size is tested before opening, so a file over the limit is turned away unread. The limit
  // itself still passes.
  if (path.isEmpty() || file.size() > kMaxStartupBytes || !file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.read(kMaxStartupBytes + 1);
  // Taken off the bytes before decoding, so that the text begins with the semicolon that
  // settings_text looks for.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return bytes.size() <= kMaxStartupBytes && strict_utf8(bytes, text);
}

// Without "=" the index is -1 and left() returns the whole line, so eq > 0 is what turns it away.
// " =x" fails by its empty key, while "LastExportFolder =" passes because the key is trimmed.
bool key_value_line(const QString& line) {
  const int eq = line.indexOf(QLatin1Char('='));
  const QString key = line.left(eq).trimmed();
  return eq > 0 && !key.isEmpty() && !key.startsWith(QLatin1Char(';'));
}

// A line of a settings file: empty, a comment, or a key with "=" and a
// value; no control character but a tab.
bool settings_line(const QString& line) {
  // A carriage return is a control character too, so the caller must have taken the line end off
  // before.
  for (const QChar c : line) {
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')) return false;
  }
  return line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char(';')) || line.contains(QLatin1Char('='));
}

// The text of a settings file: a comment line first, then settings lines
// (line ends CR LF or LF).
bool settings_text(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // split() leaves an empty piece behind a final line end. An empty text consists of that piece
  // alone, so no line remains and the check fails.
  if (lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return !lines.isEmpty() && lines[0].startsWith(QLatin1Char(';')) &&
         std::all_of(lines.begin(), lines.end(), settings_line);
}

// Reads lines 2 to 29 by position; false when the file is missing or empty.
// A file that does not read as a start-up settings file gives nothing.
bool read_startup_file(StartupSettings& s, const QString& path) {
  if (path.isEmpty()) return false;
  const QString existing = platform::existing_file(path);
  // Returns true with the record untouched: the file is there, so it does not count as missing,
  // but the defaults stand. A file of zero bytes skips this check and is found to be missing
  // below.
  if (!existing.isEmpty() && QFileInfo(existing).size() > 0 && !startup_file_is_readable(existing)) return true;
  common::LineFile f;
  f.open_in(path, common::kTextUtf8Bom);
  if (!f.ok()) return false;
  bool present = !f.at_end();
  if (present) {
    f.read_line();
    present = f.ok();
  }
  for (int line = 2; present && line <= kLineCount && !f.at_end(); ++line) {
    // A line that gives nothing still uses up its number, so the settings behind it keep theirs.
    // What a shorter file lacks stays at its default.
    if (!f.read_ini_line()) continue;
    apply_line(s, line, f.IniLine, path);
  }
  return present;
}

constexpr int kOldLineCount = 28;
const QString kKeptSuffix = QStringLiteral(".damaged");

// A name beside the file that nothing holds yet.
QString free_kept_name(const QString& path) {
  for (int n = 0;; ++n) {
    const QString candidate = path + kKeptSuffix + (n == 0 ? QString() : QStringLiteral("(%1)").arg(n));
    // Tries ".damaged", then ".damaged(1)", ".damaged(2)" and so on. exists() follows links, so
    // without the second test a link to a missing target would pass for a free name.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
  }
}

// In the table's English defaults: the language file is not read yet.
QString kept_text(const QString& path, const QString& kept, bool readable) {
  const QString file = platform::native_separators(path);
  // An empty kept name stands for a failed copy. Otherwise the readable flag picks the closing
  // sentence in line with read_startup_file, which applies the lines of a readable file and takes
  // no value from another.
  if (kept.isEmpty()) return default_msg({msg::kStartupFileNotKept, {file}});
  const QString rest = default_msg(readable ? msg::kStartupFileOthersAtDefaults : msg::kStartupFileNoValueUsed);
  return default_msg({msg::kStartupFileKept, {file, platform::native_separators(kept), rest}});
}

}  // namespace

// The looser of the two tests: a file with LF line ends or a different number of lines can pass
// here and still fail startup_file_is_own.
bool startup_file_is_readable(const QString& path) {
  QString text;
  return startup_text(path, &text) && settings_text(text);
}

bool startup_file_is_own(const QString& path) {
  QString text;
  if (!startup_text(path, &text) || !text.endsWith(QLatin1String("\r\n")) || !settings_text(text)) return false;
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // The text ends with CR LF, so the last piece is empty: 29 lines split into 30 pieces.
  lines.removeLast();
  if (lines.size() != kOldLineCount && lines.size() != kLineCount) return false;
  if (!lines[0].startsWith(QLatin1Char(';')) || !lines[0].contains(QLatin1String("startup configuration file"))) {
    return false;
  }
  return std::all_of(lines.begin() + 1, lines.end(), key_value_line);
}

// The original stays where it is. An empty result means either that nothing had to be kept or that
// the copy failed; only the failed copy is reported.
QString keep_foreign_startup_ini(const StateOwner& owner) {
  const QString path = platform::existing_file(startup_ini_path(owner.state().settings));
  if (path.isEmpty() || QFileInfo(path).size() == 0 || startup_file_is_own(path)) return QString();
  QString kept = free_kept_name(path);
  if (platform::copy_file_replacing(path, kept) != platform::kFileOk) kept.clear();
  report_handler_failure(owner, kept_text(path, kept, startup_file_is_readable(path)));
  return kept;
}

QString control_sn_from_text(const QString& text) { return common::first_characters(text, kControlSNLength); }

QString startup_ini_path(const WorkspaceSettings& settings) {
  const QString root = settings.RootFolder;
  if (root.isEmpty()) return QString();
  // RootFolder is joined as it is, so it has to end with a separator.
  return root + QStringLiteral("KX-Labels") + QStringLiteral("_startup.ini");
}

QString ftp_password_store_path(const QString& startupPath) {
  if (startupPath.isEmpty()) return QString();
  const QFileInfo startup(startupPath);
  // Only the last suffix is cut, so "KX-Labels_startup.ini" leads to
  // "KX-Labels_startup.ftp-password" in the same folder.
  return startup.absolutePath() + QLatin1Char('/') + startup.completeBaseName() + QStringLiteral(".ftp-password");
}

void set_screen_format(StartupSettings& s, int32_t width, int32_t height, int32_t fps) {
  s.ScreenWidth = width;
  s.ScreenHeight = height;
  s.ScreenFps = fps;
  // The width alone decides: up to 1920 the preview has full size, above that both sides are
  // halved, so 3840 x 2160 gives 1920 x 1080.
  if (width <= 1920) {
    s.PreviewWidth = width;
    s.PreviewHeight = height;
  } else {
    s.PreviewWidth = common::round_long(width / 2.0);
    s.PreviewHeight = common::round_long(height / 2.0);
  }
}

void read_screen_format(StartupSettings& s, QString value) {
  // Each call takes the next token off value, which is why value is a copy and why the calls must
  // stay in the order width, height, rate.
  const int32_t width = whole_number(common::GetToken(value, QStringLiteral(" ")));
  const int32_t height = whole_number(common::GetToken(value, QStringLiteral(" ")));
  const int32_t fps = whole_number(common::GetToken(value, QStringLiteral(" ")));
  // One number out of range drops all three, so an old and a new format never mix: "1920 1080 75"
  // changes nothing. The limits themselves are allowed.
  if (width < 640 || width > 4096 || height < 480 || height > 2160 || fps < 24 || fps > 60) return;
  set_screen_format(s, width, height, fps);
}

StartupSettings read_startup_ini(const QString& path) {
  StartupSettings s;
  s.StartupFileMissing = !read_startup_file(s, path);
  return s;
}

void restore_startup_ini(StateOwner& owner) {
  StartupSettings s = read_startup_ini(startup_ini_path(owner.state().settings));
  // The command line's forced value wins, also when the file is missing; the
  // next save stores it.
  const int32_t forced = owner.state().options.ControlEnabledOverride;
  // A negative override means that none was given; 0 switches control off and a higher number
  // switches it on.
  if (forced >= 0) s.ControlEnabled = forced != 0;
  owner.change(Aspect::kStartup, [&](Workspace& w) {
    w.startup = s;
    // Cleared within the same change, so listeners see it together with the new settings.
    w.EventRunning = false;
  });
}

bool save_startup_ini(const StateOwner& owner) {
  const Workspace& ws = owner.state();
  const QString path = startup_ini_path(ws.settings);
  // Without a root folder there is nothing to write, which counts as success here, unlike in
  // save_quillo_ini.
  if (path.isEmpty()) return true;
  const StartupSettings& s = ws.startup;

  const QString passwordLine = store_password(owner, s.ImportAutoFtpPassword, path);
  const auto number = [](int32_t v) { return QString::number(v); };

  // The order is the file format: the element at index n becomes line n + 1, which apply_line
  // reads by that number. An insertion in the middle would give every later line the wrong
  // meaning.
  QStringList lines{
      ini_header_line(ws.env, QStringLiteral("startup configuration file")),
      QStringLiteral("Tongue=") + s.Tongue,
      QStringLiteral("MainX=") + number(s.MainX),
      QStringLiteral("MainY=") + number(s.MainY),
      QStringLiteral("NotUsed=0"),
      QStringLiteral("Screen=") + number(s.ScreenWidth) + QLatin1Char(' ') + number(s.ScreenHeight) + QLatin1Char(' ') +
          number(s.ScreenFps),
      QStringLiteral("LastFolderTemplates=") + platform::native_separators(s.LastFolderTemplates),
      QStringLiteral("LastFileTypeToAdd=") + number(s.LastFileTypeToAdd),
      QStringLiteral("PlayAfterLoad=") + switch_text(s.PlayAfterLoad),
      QStringLiteral("SchedulingEnabled=") + switch_text(s.SchedulingEnabled),
      QStringLiteral("LastPlaylist=") + s.LastPlaylist,
      QStringLiteral("ControlEnabled=") + switch_text(s.ControlEnabled),
      QStringLiteral("ControlPort=") + number(s.ControlPort),
      QStringLiteral("ControlSN=") + s.ControlSN,
      QStringLiteral("LastUSBDrive=") + platform::native_separators(s.LastUSBDrive),
      QStringLiteral("LastExportFolder =") + platform::native_separators(s.LastExportFolder),
      QStringLiteral("LastImportFile=") + s.LastImportFile,
      QStringLiteral("ImportAutoEnabled=") + switch_text(s.ImportAutoEnabled),
      QStringLiteral("ImportAutoScheduleType=") + number(static_cast<int32_t>(s.ImportAutoScheduleType)),
      QStringLiteral("ImportAutoPeriod=") + s.ImportAutoPeriod,
      QStringLiteral("ImportAutoDailyAt=") + s.ImportAutoDailyAt,
      QStringLiteral("ImportAutoType=") + number(static_cast<int32_t>(s.ImportAutoType)),
      QStringLiteral("ImportAutoFile=") + s.ImportAutoFile,
      QStringLiteral("ImportAutoHttp=") + s.ImportAutoHttp,
      QStringLiteral("ImportAutoFtpServer=") + s.ImportAutoFtpServer,
      QStringLiteral("ImportAutoFtpLogin=") + s.ImportAutoFtpLogin,
      QStringLiteral("ImportAutoFtpPassword=") + passwordLine,
      QStringLiteral("ImportAutoFtpPathFile=") + s.ImportAutoFtpPathFile,
      QStringLiteral("ControlAllowed=") + s.ControlAllowed,
  };
  // One line each, and no control character: the file reads as the
  // program's own at the next start.
  for (QString& line : lines) {
    // A line break inside a value would push the later settings down by a line and so into the
    // wrong fields.
    line = one_line_value(line);
    for (QChar& c : line) {
      // settings_line refuses these characters, and a single one left in would make the next start
      // ignore the whole file.
      if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')) c = QLatin1Char(' ');
    }
  }
  return write_line_file(path, lines);
}

}  // namespace workspace
