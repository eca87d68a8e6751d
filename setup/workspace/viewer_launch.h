#pragma once
// Showing an image in the image viewer of the program folder
// ("ImageGlass/ImageGlass") with a fixed set of viewer preferences.

#include <QString>

#include <cstdint>

namespace workspace {

struct Environment;

// The viewer's settings key below HKEY_CURRENT_USER.
inline const QString kViewerSettingsKey = QStringLiteral("Software\\PhapSoftware\\ImageGlass");

// Writes one REG_SZ value under HKEY_CURRENT_USER + keyPath; the store's
// error code (0 = done).
int32_t set_viewer_setting(const QString& keyPath, const QString& name, const QString& value);

// The viewer program: program folder + "ImageGlass/ImageGlass".
QString viewer_program(const Environment& env);

// Writes the viewer preferences, starts the viewer on the image (a path, or
// its short form) in the working folder and returns when it has ended; timers
// and events keep running meanwhile. The image reaches the viewer as one
// argument, blanks included. Result: 0 when the viewer ran, else the start's
// Windows error (2: no viewer; returns at once).
int32_t show_in_viewer(const Environment& env, const QString& imageFile, const QString& workingFolder);

}  // namespace workspace
