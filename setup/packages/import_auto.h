#pragma once
// The automatic-import settings without their dialog: the period and daily
// time rules, the typing limit of the two time fields, and the help file.
// The FTP password stays in the start-up settings' private store; nothing
// here shows or logs it.

#include <QString>

#include <cstdint>

#include "setup/packages/package_services.h"
#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace packages {

// "h:mm:ss" with hours 0..999, minutes and seconds 0..59; a period shorter
// than 0:01:00 becomes 0:01:00. Each part is its leading number, a missing
// part 0.
QString normalize_period(const QString& text);
// "h:mm:ss" with hours 0..23, minutes and seconds 0..59.
QString normalize_daily_time(const QString& text);

// The field's length limit while typing: 9 characters for the period, 8
// for the daily time. A printable character is refused when nothing is
// selected and the field is full.
bool accepts_character(int length, bool hasSelection, bool period);

// The help file: data folder + "ZEB-Setup-ImportAuto_" + language code +
// ".pdf", else the "_EN" file; empty when neither exists.
QString import_auto_help_file(const QString& dataFolder, const QString& tongue);

// The values live in the start-up settings of the state; the setters change
// them through the owner (announced as kStartup).

// The dialog's text fields and the value each one edits.
enum class ImportAutoText { kFile, kHttp, kFtpServer, kFtpLogin, kFtpPassword, kFtpPathFile };

// Stores the field's text, trimmed, as its own value (and only that one).
void set_import_auto_text(workspace::StateOwner& owner, ImportAutoText field, const QString& text);
// The value a field shows when the dialog opens. The password is never
// shown back: its field starts empty (see import_auto_password_kept).
QString import_auto_text(const workspace::Workspace& state, ImportAutoText field);
bool import_auto_password_kept(const workspace::Workspace& state);

// The option buttons: the schedule and the source.
void set_import_auto_schedule_type(workspace::StateOwner& owner, workspace::ImportSchedule type);
void set_import_auto_source_type(workspace::StateOwner& owner, workspace::ImportSource type);
// show_schedule_type: true when "once a day" is on (only the daily time
// enabled), false for "periodically" (only the period enabled).
bool daily_schedule_shown(const workspace::Workspace& state);
// show_source_type: the one frame shown, that of the file for a stored
// number of no source.
workspace::ImportSource shown_source_frame(const workspace::Workspace& state);

// The period's and the daily time's check (focus leaves the field, or
// Enter): the text as normalised, which is also stored.
QString validate_period(workspace::StateOwner& owner, const QString& text);
QString validate_daily_time(workspace::StateOwner& owner, const QString& text);

// "Browse": the package file chosen (it becomes the file value), or "" when
// the dialog was cancelled.
QString choose_import_auto_file(workspace::StateOwner& owner, PackageServices& services);

// "Help": opens the help file of the interface language, else the English
// one, in the data folder; nothing when neither exists.
void open_import_auto_help(const workspace::Workspace& state, PackageServices& services);

}  // namespace packages
