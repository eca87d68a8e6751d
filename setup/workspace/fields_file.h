#pragma once
// "fields.ini" of an overlay or template: the user-editable fields
// (OverlayFields), the overlay's description (OverlayComment) and the screen
// format of the start-up settings.

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {

// The file's name in an overlay or template folder.
inline const QString kFieldsFileName = QStringLiteral("fields.ini");

class StateOwner;
struct Workspace;

// What "fields.ini" holds: the fields, the description and the screen format.
struct FieldsFile {
  FieldsState fields;
  int32_t ScreenWidth = 1920;
  int32_t ScreenHeight = 1080;
  int32_t ScreenFps = 60;
};

// "fields.ini" in `folder` (which ends with '/'); a missing file gives no
// fields, no description and 1920 x 1080 at 60 frames per second. Selected
// is held to 0..100; a text field's Selected past its texts reads as 1 (the
// text the field editor shows). A field key that starts a field again after
// an empty one keeps that element's texts, and Count counts them.
FieldsFile read_fields_ini(const QString& folder);

// Replaces OverlayFields, OverlayComment and the screen format with
// read_fields_ini of the current OverlayFolder; announces kFields and kStartup.
void restore_fields_ini(StateOwner& owner);

// Writes the fields and the screen format of `ws` to `path` (UTF-8 with
// BOM, CR LF); the old file is replaced only by a complete one. True when
// the file was written.
[[nodiscard]] bool save_fields_ini(const Workspace& ws, const QString& path);

}  // namespace workspace
