#pragma once
// Workspace folders and the application settings files "KX-Labels.ini" and
// "special_settings.ini"; the first line of every file ZEB-Setup writes; the
// debug log.

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

struct Environment;
class StateOwner;
struct Workspace;

// "Tolsey ZEB Setup v3.0.237 " for the version 3.0.237.
QString get_app_version(const Environment& env);
// "  - created automatically at " + the local time stamp.
QString created_at_text(const Environment& env);
// ";" + get_app_version() + purpose + created_at_text().
QString ini_header_line(const Environment& env, const QString& purpose);

// The override file of the command line, else program folder + "KX-Labels.ini".
QString settings_ini_path(const Workspace& ws);

// Every field at its default, then the values of the application settings
// file at `path` (a missing file leaves the defaults). The environment gives
// the user's variables and the program folder.
WorkspaceSettings read_settings_ini(const Environment& env, const QString& path);
// `base` with the values of the second settings file: folders and job-lane
// limits only; it sets no defaults.
WorkspaceSettings read_special_settings_ini(const Environment& env, const QString& path, WorkspaceSettings base);

// settings = read_settings_ini(settings_ini_path()), the input modes'
// names; announces kSettings.
void restore_settings_ini(StateOwner& owner);
// settings = read_special_settings_ini(path, settings): folders, job-lane
// limits and the device defaults only; announces kSettings.
void restore_special_settings_ini(StateOwner& owner, const QString& path);

// Appends "time text" CR LF CR LF (ANSI) to RootFolder + "KX-Labels_debug.log".
void debug_log(const Workspace& ws, const QString& text);

// The record of the Scheduling mode's event log that outlives the program:
// appends "time text" CR LF (ANSI) to RootFolder + "KX-Labels_events.log".
// A file past kEventsLogBytes first becomes "KX-Labels_events.old.log"
// (replacing the one before).
inline constexpr qint64 kEventsLogBytes = 4 * 1024 * 1024;
void events_log(const Workspace& ws, const QString& text);

}  // namespace workspace
