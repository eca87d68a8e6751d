/*
 * Turns "programme.ini" into the programme list and back. Reading hands each key and value to
 * apply_line, which works on the last programme and on that programme's last entry, so the order
 * of the lines carries the structure. Restoring sets the working list and the saved copy together,
 * while saving renews the saved copy only once the file is written.
 */
#include "setup/workspace/programme_file.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// Sets the field to the value as a whole number within low..high when the
// value is a number as a whole (a sign, digits with an optional decimal
// point, an optional exponent); any other value ("", a word, "3abc")
// leaves it.
void set_number(int32_t& field, const QString& value, int32_t low, int32_t high) {
  // Blanks around the value do not matter to the check. "1.", ".5" and "1.5e2" pass; "." and "1e"
  // do not, and the field then keeps what it had.
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  if (!kNumber.match(common::trim_blanks(value)).hasMatch()) return;
  field = clamped_number(value, low, high);
}

// The most programmes a file gives; a "Program" line that would open one
// more ends the reading.
constexpr int kMostProgrammes = 2047;
// Lines with keys the file does not define: the one that makes this many
// ends the reading.
constexpr int kMostUnknownKeys = 11;

// kApplied also covers lines whose value was ignored. Only kUnknown counts towards
// kMostUnknownKeys, and kTooMany ends the reading at once.
enum class Line { kApplied, kUnknown, kTooMany };

// Applies one line to the programmes.
Line apply_line(List<Programme>& programmes, bool& entrySeen, const QString& key, const QString& value) {
  // The comparison is exact and the names are in lower case, while the file spells them "Program",
  // "File" and so on: the line reader has to hand the keys over in lower case.
  if (key == QLatin1String("program")) {
    if (entrySeen && programmes.upper_bound() >= kMostProgrammes) return Line::kTooMany;
    // Until a File line has been read, a Program line replaces the programme in place, so the
    // empty one the reader starts with does not stay in front. Program=A, Program=B, File=f,
    // Program=C gives B with f, then C.
    if (entrySeen) programmes.append(Programme());
    Programme fresh;
    fresh.Program = value;
    // The whole programme is replaced, so a ProgramID read ahead of the first Program line is
    // dropped if no File line came before.
    programmes[programmes.upper_bound()] = fresh;
    return Line::kApplied;
  }
  // Needs a list with at least one programme; read_programme_ini puts one in before the first
  // line.
  Programme& p = programmes[programmes.upper_bound()];
  if (key == QLatin1String("programid")) {
    set_number(p.ProgramID, value, 0, 255);
    return Line::kApplied;
  }
  if (key == QLatin1String("programrepeat")) {
    set_number(p.ProgramRepeat, value, 0, 255);
    return Line::kApplied;
  }
  if (key == QLatin1String("file")) {
    ProgrammeEntry e;
    e.File = value;
    p.Entries.append(e);
    // Stays set for the rest of the file: from here on each Program line opens a new programme,
    // even after one without entries.
    entrySeen = true;
    return Line::kApplied;
  }

  static const QStringList kEntryKeys = {QStringLiteral("delay"),
                                         QStringLiteral("transparency"),
                                         QStringLiteral("movefromprevious"),
                                         QStringLiteral("movefrompreviousdur"),
                                         QStringLiteral("repeat"),
                                         QStringLiteral("noanimationmove"),
                                         QStringLiteral("noanimation"),
                                         QStringLiteral("x"),
                                         QStringLiteral("y")};
  // Tested before the entries are looked at, so a strange key counts as unknown even ahead of the
  // first File line. Each listed key but "y" needs its own branch below, as the last branch takes
  // whatever is left.
  if (!kEntryKeys.contains(key)) return Line::kUnknown;
  if (p.Entries.is_empty()) return Line::kApplied;  // before the programme's first File line
  ProgrammeEntry& e = p.Entries[p.Entries.upper_bound()];
  if (key == QLatin1String("delay")) {
    set_number(e.Delay, value, 0, 2000000);
  } else if (key == QLatin1String("transparency")) {
    set_number(e.Transparency, value, 0, 100);
  } else if (key == QLatin1String("movefromprevious")) {
    e.MoveFromPrevious = switch_on(value);
  } else if (key == QLatin1String("movefrompreviousdur")) {
    set_number(e.MoveFromPreviousDur, value, 0, 32767);
  } else if (key == QLatin1String("repeat")) {
    // Unlike ProgramRepeat, an entry's Repeat cannot be 0: "Repeat=0" gives 1.
    set_number(e.Repeat, value, 1, 32767);
  } else if (key == QLatin1String("noanimationmove")) {
    e.NoAnimationMove = switch_on(value);
  } else if (key == QLatin1String("noanimation")) {
    e.NoAnimation = switch_on(value);
  } else if (key == QLatin1String("x")) {
    set_number(e.X, value, -2047, 2047);
  } else {
    set_number(e.Y, value, -2047, 2047);
  }
  return Line::kApplied;
}

}  // namespace

// Looks for the file first and then for the folder alone, so that a new file goes into the folder
// as it is spelt on disk. When neither is found, the path is built from the folder as given.
QString programme_ini_path(const QString& folder) {
  const QString withSlash = common::AddSlash(folder);
  const QString found = platform::resolve_case(withSlash + kProgrammeFileName);
  if (!found.isEmpty()) return found;
  const QString realFolder = platform::resolve_case(withSlash);
  return common::AddSlash(realFolder.isEmpty() ? withSlash : realFolder) + kProgrammeFileName;
}

ProgrammesFile read_programme_ini(const QString& folder) {
  ProgrammesFile out;
  out.Programmes.append(Programme());
  if (folder.isEmpty()) return out;
  const QString file = programme_ini_path(folder);
  if (!platform::is_file(file)) return out;
  bool entrySeen = false;
  bool ended = false;
  int unknown = 0;
  read_numbered_ini_lines(file, common::kTextDetect, [&](const QString& key, const QString& value, int number) {
    if (ended) return;  // what follows the end of the reading is passed over
    // Such a line never reaches apply_line, so it does not count as an unknown key either. Only
    // the first one's number is kept.
    if (key.contains(QChar(0)) || value.contains(QChar(0))) {
      if (out.DamagedLine == 0) out.DamagedLine = number;
      return;
    }
    const Line line = apply_line(out.Programmes, entrySeen, key, value);
    if (line == Line::kUnknown) ++unknown;
    // The unknown keys are added up over the whole file; known lines between them do not reset the
    // count.
    ended = line == Line::kTooMany || unknown >= kMostUnknownKeys;
  });
  return out;
}

void restore_programme_ini(StateOwner& owner, const QString& folder) {
  const ProgrammesFile read = read_programme_ini(folder);
  // Both tables get the same list in one change, so they do not differ when the listeners are
  // told.
  owner.change(Aspect::kProgrammes, [&](Workspace& w) {
    w.programmes.Programmes = read.Programmes;
    w.programmes.ProgrammesSaved = read.Programmes;
  });
}

bool save_programme_ini(StateOwner& owner, const QString& folder) {
  if (folder.isEmpty()) return false;
  const ProgrammesState& ps = owner.state().programmes;
  QStringList lines;
  lines << ini_header_line(owner.env(), QStringLiteral("playback programme(s)"));
  // Program has to come before its numbers and File before its entry's values, because apply_line
  // puts each line into the programme or entry opened last.
  for (const Programme& p : ps.Programmes) {
    lines << QString() << QStringLiteral(";") + QString(33, QLatin1Char('-'));
    lines << QStringLiteral("Program=") + one_line_value(p.Program);
    lines << QStringLiteral("ProgramID=") + QString::number(p.ProgramID);
    lines << QStringLiteral("ProgramRepeat=") + QString::number(p.ProgramRepeat);
    for (const ProgrammeEntry& e : p.Entries) {
      lines << QString();
      lines << QStringLiteral("File=") + one_line_value(e.File);
      lines << QStringLiteral("Delay=") + QString::number(e.Delay);
      lines << QStringLiteral("Transparency=") + QString::number(e.Transparency);
      lines << QStringLiteral("MoveFromPrevious=") + switch_text(e.MoveFromPrevious);
      lines << QStringLiteral("MoveFromPreviousDur=") + QString::number(e.MoveFromPreviousDur);
      lines << QStringLiteral("NoAnimationMove=") + switch_text(e.NoAnimationMove);
      lines << QStringLiteral("Repeat=") + QString::number(e.Repeat);
      lines << QStringLiteral("NoAnimation=") + switch_text(e.NoAnimation);
      lines << QStringLiteral("X=") + QString::number(e.X);
      lines << QStringLiteral("Y=") + QString::number(e.Y);
    }
  }
  // A failed write returns before the change, so ProgrammesSaved still tells what was last read or
  // written, and nothing is announced.
  if (!write_line_file(programme_ini_path(folder), lines)) return false;
  owner.change(Aspect::kProgrammes, [](Workspace& w) { w.programmes.ProgrammesSaved = w.programmes.Programmes; });
  return true;
}

}  // namespace workspace
