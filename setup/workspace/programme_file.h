#pragma once
// The playback programmes of an overlay or template folder: "programme.ini"
// and the tables Programmes and ProgrammesSaved.

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// folder + "programme.ini" as spelt on disk (without regard to case); the
// name as given when the file does not exist yet.
QString programme_ini_path(const QString& folder);

// The file's name. A folder that holds it is a template or an overlay.
inline const QString kProgrammeFileName = QStringLiteral("programme.ini");

// What "programme.ini" holds.
struct ProgrammesFile {
  List<Programme> Programmes;  // at least one programme
  // The first line that holds a NUL (a damaged file), from 1; 0 for none.
  // Such a line is left out: it loses only itself.
  int DamagedLine = 0;
};

// folder + "programme.ini"; a missing file (or an empty folder) gives one
// empty programme. Lines with keys the file does not define are skipped;
// the eleventh of them ends the reading, and so does a "Program" line that
// would open a 2048th programme: what was read before stays. Lines that
// hold a NUL are left out.
ProgrammesFile read_programme_ini(const QString& folder);

// Reads folder + "programme.ini" into Programmes (at least one programme,
// also for a missing file) and copies the result into ProgrammesSaved.
// Announces kProgrammes.
void restore_programme_ini(StateOwner& owner, const QString& folder);

// Writes Programmes to folder + "programme.ini" and, when the file was
// written, copies Programmes into ProgrammesSaved (announcing kProgrammes).
// False when nothing was written; the previous file is then left as it was.
[[nodiscard]] bool save_programme_ini(StateOwner& owner, const QString& folder);

}  // namespace workspace
