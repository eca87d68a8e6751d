/*
 * Applies the rules of the automatic-import settings: text typed by the operator is trimmed or
 * normalised here, then written to the start-up settings through the owner, which announces the
 * change as kStartup. The time rules work in three steps, splitting the text into a Clock,
 * limiting its parts and formatting them back. Both validate functions return the very text they
 * stored, so a field can show what was kept. Nothing is held between calls; the readers take the
 * workspace state, the setters its owner.
 */
#include "setup/packages/import_auto.h"

#include <QStringList>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/dialog_start.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace packages {

namespace {

struct Clock {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};

// The text split at every ":" (an empty part stays a part): hours,
// minutes, seconds, each its leading number; a missing part is 0.
Clock parts(const QString& text) {
  // Parts count from the left, so "5" is five hours and "0:5" five minutes; whatever follows a
  // third ":" is ignored.
  const QStringList split = text.split(QLatin1Char(':'));
  const auto part = [&split](int i) {
    return i < split.size() ? common::round_long(common::leading_number(split[i])) : 0;
  };
  return Clock{part(0), part(1), part(2)};
}

// Hours stay unpadded, minutes and seconds get two digits: 7, 5 and 0 give "7:05:00".
QString clock_text(const Clock& c) {
  return QStringLiteral("%1:%2:%3")
      .arg(c.hours)
      .arg(c.minutes, 2, 10, QLatin1Char('0'))
      .arg(c.seconds, 2, 10, QLatin1Char('0'));
}

Clock limited(Clock c, int32_t maxHours) {
  c.hours = common::ClampLong(0, maxHours, c.hours);
  c.minutes = common::ClampLong(0, 59, c.minutes);
  c.seconds = common::ClampLong(0, 59, c.seconds);
  return c;
}

}  // namespace

QString normalize_period(const QString& text) {
  Clock c = limited(parts(text), 999);
  // Seconds do not count in this test: "0:00:45" becomes "0:01:00", while "0:01:45" stays as it
  // is.
  if (c.hours == 0 && c.minutes == 0) c = Clock{0, 1, 0};
  return clock_text(c);
}

QString normalize_daily_time(const QString& text) { return clock_text(limited(parts(text), 23)); }

// The limits are the lengths of the longest normalised texts, "999:59:59" and "23:59:59". A typed
// character replaces a selection, so a full field still takes it then.
bool accepts_character(int length, bool hasSelection, bool period) { return hasSelection || length < (period ? 9 : 8); }

QString import_auto_help_file(const QString& dataFolder, const QString& tongue) {
  const QString folder = platform::with_trailing_separator(dataFolder);
  // A code turned away by the name check, or one without a file, does not end the search: English
  // still gets its turn.
  for (const QString& code : {tongue, QStringLiteral("EN")}) {
    // A code is part of a file name: one that would name another folder is passed over.
    if (common::SafeFileName(code) != code || code.contains(QLatin1String(".."))) continue;
    const QString path =
        platform::resolve_case(folder + QStringLiteral("ZEB-Setup-ImportAuto_") + code + QStringLiteral(".pdf"));
    if (!path.isEmpty() && platform::is_file(path)) return path;
  }
  return QString();
}

namespace {

// One mapping from field to setting serves both directions: Startup is deduced as const for
// import_auto_text and as writable for set_import_auto_text, so the reference returned can be
// assigned to only in the setter.
template <typename Startup>
auto& text_value(Startup& s, ImportAutoText field) {
  switch (field) {
    case ImportAutoText::kFile: return s.ImportAutoFile;
    case ImportAutoText::kHttp: return s.ImportAutoHttp;
    case ImportAutoText::kFtpServer: return s.ImportAutoFtpServer;
    case ImportAutoText::kFtpLogin: return s.ImportAutoFtpLogin;
    case ImportAutoText::kFtpPassword: return s.ImportAutoFtpPassword;
    case ImportAutoText::kFtpPathFile: break;
  }
  return s.ImportAutoFtpPathFile;
}

template <typename Edit>
void change_startup(workspace::StateOwner& owner, Edit&& edit) {
  // The edit is captured by reference, and the callers' edits refer to their local values, so it
  // has to run before change() returns.
  owner.change(workspace::Aspect::kStartup, [&edit](workspace::Workspace& w) { edit(w.startup); });
}

}  // namespace

void set_import_auto_text(workspace::StateOwner& owner, ImportAutoText field, const QString& text) {
  const QString value = common::trim_blanks(text);
  change_startup(owner, [&](workspace::StartupSettings& s) { text_value(s, field) = value; });
}

QString import_auto_text(const workspace::Workspace& state, ImportAutoText field) {
  if (field == ImportAutoText::kFtpPassword) return QString();
  return text_value(state.startup, field);
}

bool import_auto_password_kept(const workspace::Workspace& state) {
  return !state.startup.ImportAutoFtpPassword.isEmpty();
}

void set_import_auto_schedule_type(workspace::StateOwner& owner, workspace::ImportSchedule type) {
  change_startup(owner, [type](workspace::StartupSettings& s) { s.ImportAutoScheduleType = type; });
}

void set_import_auto_source_type(workspace::StateOwner& owner, workspace::ImportSource type) {
  change_startup(owner, [type](workspace::StartupSettings& s) { s.ImportAutoType = type; });
}

bool daily_schedule_shown(const workspace::Workspace& state) {
  return state.startup.ImportAutoScheduleType == workspace::ImportSchedule::kOnceADay;
}

workspace::ImportSource shown_source_frame(const workspace::Workspace& state) {
  using workspace::ImportSource;
  const ImportSource type = state.startup.ImportAutoType;
  return type == ImportSource::kHttp || type == ImportSource::kFtp ? type : ImportSource::kFile;
}

QString validate_period(workspace::StateOwner& owner, const QString& text) {
  const QString value = normalize_period(text);
  change_startup(owner, [&value](workspace::StartupSettings& s) { s.ImportAutoPeriod = value; });
  return value;
}

QString validate_daily_time(workspace::StateOwner& owner, const QString& text) {
  const QString value = normalize_daily_time(text);
  change_startup(owner, [&value](workspace::StartupSettings& s) { s.ImportAutoDailyAt = value; });
  return value;
}

QString choose_import_auto_file(workspace::StateOwner& owner, PackageServices& services) {
  const workspace::Workspace& ws = owner.state();
  const QString start =
      workspace::file_dialog_start(ws.settings, {ws.startup.ImportAutoFile, ws.startup.LastImportFile});
  const QString chosen =
      common::trim_blanks(services.pick_file(workspace::MSG(ws.messages, workspace::msg::kSelectFileImport),
                                             QStringLiteral("*.zeb|*.zeb"), start));
  // An empty choice is not stored, so a cancelled dialog leaves the file set earlier in place.
  if (!chosen.isEmpty()) set_import_auto_text(owner, ImportAutoText::kFile, chosen);
  return chosen;
}

void open_import_auto_help(const workspace::Workspace& state, PackageServices& services) {
  const QString folder = state.env.dataFolder;
  const QString tongue = state.startup.Tongue.isEmpty() ? QStringLiteral("EN") : state.startup.Tongue;
  const QString file = import_auto_help_file(folder, tongue);
  if (!file.isEmpty()) services.shell_open(file, folder);
}

}  // namespace packages
