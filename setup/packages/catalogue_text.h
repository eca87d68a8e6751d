#pragma once
// The text of the package catalogue "ZEB-Setup_Exported.ini" (the reader is
// workspace::restore_catalogue_ini).

#include <QByteArray>
#include <QString>

#include "setup/packages/packages_state.h"

namespace workspace {
struct Environment;
}

namespace packages {

// The first line: the application title and version, "exported data
// catalogue" and the time stamp of `env`'s clock. It carries no ";" and no "=".
QString catalogue_header(const workspace::Environment& env);

// Header, an empty line, then "Playlist=n,name", "Event=n,name",
// "Overlay=n,k,name" and "Template=n,name" lines in that order of kinds and
// in package-number order; every line ends with CR LF. Events are listed
// only when the selection holds no playlist (a playlist carries its events);
// an empty event entry (an event without overlays) gives no line.
QString catalogue_text(const workspace::Environment& env, const packages::ExportSelection& selection);

// The bytes of the file: Windows-1252 when every character fits it, else
// UTF-8 behind a byte-order mark (which the reader also takes).
QByteArray catalogue_bytes(const QString& text);

}  // namespace packages
