#pragma once
// The start-up settings file "KX-Labels_startup.ini" in the workspace root:
// what ZEB-Setup remembers between two runs (the state's startup). The file
// is read by line position; the writer's order of lines is the format.
//
// The FTP password of the automatic import is not kept in the start-up
// file: it lies in a file of its own beside it that only the user can read
// (mode 0600), so it moves with the workspace. Line 27 holds
// kFtpPasswordStoredElsewhere when a password is stored there. An older
// file whose line 27 holds the scrambled password is still read.

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// The screen format: size and rate, with the preview size (halved above a
// width of 1920, halves to even).
void set_screen_format(StartupSettings& s, int32_t width, int32_t height, int32_t fps);
// "width height fps": taken only when 640-4096, 480-2160 and 24-60 all hold.
void read_screen_format(StartupSettings& s, QString value);

// The controller's identifier (ControlSN, the SN? reply) holds at most
// kControlSNLength characters: control_sn_from_text keeps the first of them,
// a character beyond the basic plane counting as one and never cut in two.
// The file's reader and the settings window's box keep it so.
inline constexpr int kControlSNLength = 20;
QString control_sn_from_text(const QString& text);

// Line 27's value when the password is kept in the user's private store.
inline constexpr char kFtpPasswordStoredElsewhere[] = "<private>";

// RootFolder + "KX-Labels_startup.ini"; empty when RootFolder is not set.
QString startup_ini_path(const WorkspaceSettings& settings);

// The private file that holds the FTP password belonging to the start-up
// file at `startupPath`: its folder + its name without the extension +
// ".ftp-password". Empty when `startupPath` is empty.
QString ftp_password_store_path(const QString& startupPath);

// Defaults, then the file at `path` when it is readable
// (startup_file_is_readable); StartupFileMissing when the file is missing
// or empty (or the path is empty).
StartupSettings read_startup_ini(const QString& path);

// The largest start-up file that is read; a larger one is not this
// program's (its lines are short) and leaves every field at its default.
inline constexpr qint64 kMaxStartupBytes = 64 * 1024;

// True when the file at `path` reads as a start-up settings file: at most
// kMaxStartupBytes of UTF-8 text without control characters (but tabs), a
// comment line first, then lines that are empty, comments or hold "=". Such
// a file gives its values by position, also when it is not all of one the
// program wrote (fewer lines, a comment among them); any other file gives
// none: every setting keeps its default.
bool startup_file_is_readable(const QString& path);

// True when the file at `path` reads as one save_startup_ini wrote: a
// readable file with the header line of a start-up file first, then 27 or
// 28 lines, each a key and a value, each ended by CR LF.
bool startup_file_is_own(const QString& path);

// When the start-up file exists and does not read as this program's own
// (damaged, cut short, written by something else), copies it beside itself
// under a name of its own ("KX-Labels_startup.ini.damaged", then
// ".damaged(1)" ...) before anything is saved over it, and tells the
// operator (report_handler_failure). The copy's path; empty when nothing
// was kept.
QString keep_foreign_startup_ini(const StateOwner& owner);

// startup = read_startup_ini(startup_ini_path()), with the command line's
// ControlEnabledOverride winning over the stored ControlEnabled; EventRunning
// off. Announces kStartup.
void restore_startup_ini(StateOwner& owner);

// Writes the 28 lines (the old file is replaced only by a complete new one;
// a control character of a value is written as a blank)
// and the password's private store. A store that cannot be written keeps
// the password saved before and is reported (report_handler_failure).
// Nothing happens without a RootFolder. False when the file could not be
// written (the old one is kept).
[[nodiscard]] bool save_startup_ini(const StateOwner& owner);

}  // namespace workspace
