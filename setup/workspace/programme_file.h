#pragma once
// The playback programmes of an overlay or template folder: "programme.ini"
// and the tables Programmes and ProgrammesSaved.

#include <QString>

namespace workspace {

// Reads folder + "programme.ini" into Programmes (at least one programme,
// also for a missing file) and copies the result into ProgrammesSaved.
// Lines with keys the file does not define are skipped; the result names
// them, one "Unknown key: " + key per line, and is empty when there were none.
QString restore_programme_ini(const QString& folder);

// Writes Programmes to folder + "programme.ini" and, when the file was
// written, copies Programmes into ProgrammesSaved. False when nothing was
// written; the previous file is then left as it was.
bool save_programme_ini(const QString& folder);

}  // namespace workspace
