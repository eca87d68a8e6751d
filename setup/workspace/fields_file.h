#pragma once
// "fields.ini" of an overlay or template: the user-editable fields
// (OverlayFields), the overlay's description (OverlayComment) and the screen
// format of the start-up settings.

#include <QString>

namespace workspace {

// Replaces OverlayFields, OverlayComment and the screen format with those of
// "fields.ini" in the current OverlayFolder; a missing file gives no fields,
// no description and 1920 x 1080 at 60 frames per second. A Selected beyond
// a field's texts reads as its Count (0 for a field without texts).
void restore_fields_ini();

// Writes the table to `path` (UTF-8 with BOM, CR LF); the old file is
// replaced only by a complete one. True when the file was written.
bool save_fields_ini(const QString& path);

}  // namespace workspace
