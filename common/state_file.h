#pragma once
// The state file of a run, as KX-Pictor and Pellam keep it: one file
// FOLDER + PREFIX + "." + STAGE + ".state" whose name tells how far the run
// has come and which collects the run's lines. Readers wait for its names,
// so the rules are the same for every program:
// - the start removes every state file of the prefix (in any case), left by
//   earlier runs, and creates the start stage's file;
// - a move to a new stage renames the run's own file; where a file of the
//   new name exists (in any case), the run stays at its present stage,
//   except for the final stage "end", which a reader must find as this
//   run's: an older end file is replaced;
// - lines are appended to the run's own file, wherever it stands;
// - a run whose own file has gone may make its stage's file anew.
// Failures of the file system are reported by the result and change
// nothing.

#include <QByteArray>
#include <QString>

namespace common {

// The names of the state files: PREFIX + "." + STAGE + ".state", the
// stages a run begins and ends with, and the prefixes of the programs'
// runs (KX-Pictor's; Pellam's, followed by the tag of the machine it loads).
inline const QString kStateSuffix = QStringLiteral(".state");
inline constexpr char kStartStage[] = "start";
inline constexpr char kFinalStage[] = "end";
inline const QString kPictorStatePrefix = QStringLiteral("pictor");
inline const QString kPellamStatePrefix = QStringLiteral("pellam");

inline QString pellam_state_prefix(const QString& tag) { return kPellamStatePrefix + tag; }
inline QString state_name(const QString& prefix, const QString& stage) {
  return prefix + QLatin1Char('.') + stage + kStateSuffix;
}
// PREFIX + ".*.state": every state file of the prefix (matched as
// platform/names.h matches, and as the batches' "Del /q" lines take it).
inline QString state_pattern(const QString& prefix) { return state_name(prefix, QStringLiteral("*")); }
// PREFIX + ".end.state": the run's last state file.
inline QString end_state_name(const QString& prefix) { return state_name(prefix, QLatin1String(kFinalStage)); }

// The start of a state line that reports an error: the prefix, the error's
// code and its text ("ERROR:04 ..."). Readers find it anywhere in a line.
inline constexpr char kErrorLinePrefix[] = "ERROR:";
// The start of a line that reports a step done, with a remark ("done: ...").
inline constexpr char kDoneLinePrefix[] = "done:";

// The request that asks the run of a prefix to stop: a file PREFIX +
// ".abort.request" beside its state files, whatever it holds. The children
// look for it under their prefix as they spell it ("pictor.abort.request").
inline const QString kAbortRequestSuffix = QStringLiteral(".abort.request");
inline QString abort_request_name(const QString& prefix) { return prefix + kAbortRequestSuffix; }

class StateFile {
 public:
  // `folder` ends with "/" or is empty (the working folder).
  StateFile(const QString& folder, const QString& prefix);

  // Removes the prefix's old state files and creates the stage's file with
  // `firstBytes`; true when it exists afterwards.
  bool start(const QString& stage, const QByteArray& firstBytes = QByteArray());

  // Moves the run's file to the stage; true when it moved.
  bool move_to(const QString& stage);

  // Makes the stage's file anew with `firstBytes` and goes on there, leaving
  // every other file of the prefix alone: for a run whose own file has gone.
  // A file of the stage's name (in any case) stops it, except for the final
  // stage, which replaces it. True when the run is at the stage afterwards.
  bool remake(const QString& stage, const QByteArray& firstBytes);

  // Appends the bytes to the run's file; false when there is none.
  bool append(const QByteArray& bytes);

  // The stage and file of the run; empty before a successful start.
  const QString& stage() const { return stage_; }
  QString path() const;
  QString path_of(const QString& stage) const;

 private:
  void remove_matching(const QString& pattern) const;

  QString folder_;
  QString prefix_;
  QString stage_;
};

}  // namespace common
