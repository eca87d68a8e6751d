#pragma once
// The import without its windows: the package's catalogue read through a
// private copy of the package that is listed and checked before anything is
// unpacked (step 6 of the wizard), the items to tick with their overwrite or
// rename choice, and the import worker (step 7): unpacking the ticked parts
// into a fresh folder, checking them again, rewriting the references
// between the items and deploying them so that a failed import leaves the
// workspace as it was.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "platform/names.h"
#include "setup/packages/archive_check.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/packages_state.h"
#include "setup/packages/worker_view.h"
#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
struct WorkspaceSettings;
}  // namespace workspace

namespace packages {

// What a package read gives step 6.
struct CatalogueRead {
  bool ok = false;
  QString reason;  // why the package is refused (empty when it simply holds no item)
  // The items left out of the list, each "(t) NAME: why".
  QStringList leftOut;
};

// The state shown for one line when it is clicked.
struct ItemLineState {
  bool showOptions = false;     // the option frame
  bool optionsEnabled = false;  // both options
  bool rename = false;          // "Rename imported adding (counter) to the end" on
  QString stateText;
};

// The first free name of `name` below the root: the name itself, then
// name(1), name(2), ...: a candidate is free when nothing of that name
// exists or it is a folder holding no file. `rootEntries` (when given) are
// the root's entries, read once for many names.
QString free_copy_name(const QString& root, const QString& name, const platform::FolderIndex* rootEntries = nullptr);

// The root folder of a catalogue kind (playlists for playlists and events).
QString item_root(const workspace::WorkspaceSettings& settings, workspace::CatalogueKind kind);

class ImportSession {
 public:
  // Imports into the workspace folders of the state of `owner`: the package
  // catalogue changes through the owner (kCatalogue), the template register
  // as kTemplates, the worker's state through the package side's
  // `packages`. A package past `limits` is refused.
  ImportSession(workspace::StateOwner& owner, PackagesOwner& packages, WorkerView& view,
                const ArchiveLimits& limits = ArchiveLimits())
      : owner_(owner), packages_(packages), view_(view), limits_(limits) {}

  // Step 6: empties the temp folder, copies the package at LastImportFile
  // into it, lists and checks it, extracts the catalogue and reads it.
  // Items with invalid names are dropped; every line starts ticked.
  CatalogueRead read_package_catalogue();

  // The lines of the list: "(p) ", "(e) ", "(o) " or "(t) " + name.
  QStringList lines() const;

  void set_ticked(int line, bool ticked);
  bool ticked(int line) const;
  // "NEXT >" of step 6: at least one line ticked.
  bool next_enabled() const;

  // The click on a line (0-based).
  ItemLineState click_line(int line);
  // The two options for the item of a line.
  void set_rename(int line, bool rename);

  // True when the package holds an overlay: only an overlay brings a
  // binding, so "Ignore bindings, if any" is offered only then.
  bool holds_overlay() const;
  void set_ignore_bindings(bool ignore) { ignoreBindings_ = ignore; }

  // "NEXT >": the worker's first row in progress, texts emptied, buttons
  // locked, ImportStarted, ImportState kUnpacking.
  void start_import();

  // One stage per tick; a tick while a stage runs does nothing. False once
  // the run has ended.
  bool tick();

  bool running() const;

 private:
  // The parts the ticked items unpack: a kind whose items are all ticked
  // as one part, so that 7z reads the package's directory once for it.
  std::vector<UnpackPart> unpack_parts() const;
  bool unpack();
  // The listed files the ticked parts unpack.
  std::vector<const ArchiveEntry*> unpacked_entries(const std::vector<UnpackPart>& parts) const;
  // Why the unpacked tree lacks what the listing holds for the parts;
  // empty when every file is there whole.
  QString unpack_shortfall(const std::vector<const ArchiveEntry*>& entries) const;
  bool deploy();
  QString rewrite_references();
  // One step of the deployment stage done: the progress shown, then the
  // window handles its messages (pausing `pauseMs`).
  void step_done(int pauseMs = 0);
  void fail(int row, const QString& reason);
  const common::List<workspace::CatalogueItem>& catalogue() const;
  QString temp() const;
  // Message n of the table (the session's own texts).
  QString message_text(int n) const;
  QString message_text(const workspace::MessageText& text) const;
  QString recycle_folder(workspace::CatalogueKind kind) const;
  QString catalogue_problem(const ArchiveListing& listing) const;
  void set_job_running(bool running);

  workspace::StateOwner& owner_;
  PackagesOwner& packages_;
  WorkerView& view_;
  const ArchiveLimits limits_;
  ArchiveListing listing_;  // of the package read last
  std::vector<bool> ticked_;
  bool ignoreBindings_ = false;
  bool busy_ = false;
  int stepsDone_ = 0;  // of the deployment stage
  int stepsTotal_ = 0;
};

}  // namespace packages
