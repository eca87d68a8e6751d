#pragma once
// Workspace folders and the application settings files "KX-Labels.ini" and
// "special_settings.ini"; the first line of every file ZEB-Setup writes; the
// debug log.

#include <QString>

namespace workspace {

// "Tolsey ZEB Setup v3.0.237 " for the version 3.0.237.
QString get_app_version();
// "  - created automatically at " + the local time stamp.
QString created_at_text();
// ";" + get_app_version() + purpose + created_at_text().
QString ini_header_line(const QString& purpose);

// The override file of the command line, else program folder + "KX-Labels.ini".
QString settings_ini_path();

// Defaults, then the application settings file.
void restore_settings_ini();
// The second settings file: folders, job-lane limits and the device defaults
// only; sets no defaults.
void restore_special_settings_ini(const QString& path);

// Appends "time text" CR LF CR LF (ANSI) to RootFolder + "KX-Labels_debug.log".
void debug_log(const QString& text);

}  // namespace workspace
