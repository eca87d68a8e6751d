#pragma once
// The package side's own state: the export wizard's selection and the
// states of the export and import workers, for the run of the
// export/import wizard. The program's main makes its holder
// (PackagesOwner) and hands it to the wizard's logic.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/workspace/subsystem_state.h"

namespace packages {

// The items chosen in the export steps of the wizard. The index of an entry
// in its list is its package number.
struct ExportSelection {
  common::StringList SelPlaylists;       // playlist names
  common::StringList SelEvents;          // "playlist/event" (an event without overlays: "")
  common::StringList SelOverlays;        // overlay paths below the labels folder
  common::LongList SelOverlayTemplates;  // per overlay: its template's index in SelTemplates
  common::StringList SelTemplates;       // template paths below the templates folder
  QString PackageName;                   // name + extension
  QString PackagePath;                   // LastExportFolder + PackageName
  bool IncludeBindings = false;
};

// ExportState of the export worker.
enum class ExportStateCode : int32_t {
  kIdle = 0,
  kPreparing = 1,
  kPacking = 2,
  kWriting = 3,
  kFinished = 4,
  kFailed = 1000,
};

// ImportState of the import worker.
enum class ImportStateCode : int32_t {
  kIdle = 0,
  kUnpacking = 1,
  kDeploying = 2,
  kFinished = 3,
  kFailed = 1000,
};

struct PackagesState {
  ExportSelection selection;
  ExportStateCode ExportState = ExportStateCode::kIdle;
  ImportStateCode ImportState = ImportStateCode::kIdle;
  // An import was started while the wizard is open (the wizard's result).
  bool ImportStarted = false;
  // An export or import stage is running: the workspace folders and the temp
  // folder are being changed.
  bool JobRunning = false;
};

using PackagesOwner = workspace::SubsystemState<PackagesState>;

}  // namespace packages
