#pragma once
// The one state of ZEB-Setup's workspace, held by its owner (owner.h): settings, the
// current overlay and every shared table. Windows read it directly; the
// restore_/save_ operations move it to and from the workspace files.

#include "setup/workspace/environment.h"
#include "setup/workspace/run_results.h"
#include "setup/workspace/tables.h"

namespace workspace {

struct Workspace {
  Environment env;

  CommandLineOptions options;
  ExternalControlState control;
  WorkspaceSettings settings;
  StartupSettings startup;
  CurrentOverlay overlay;
  VideoModes video;
  MessageTable messages;
  LanguageState language;
  List<TemplateEntry> TemplateList;
  StringList KnownTemplateIds;  // every TID scan_templates found or made in this run
  FieldsState fields;
  MachinesState machines;
  ProgrammesState programmes;
  List<FrameSet> FrameSets;
  LoadResults results;
  QuilloSettings quillo;
  List<CatalogueItem> PackageCatalogue;
  RunResults runs;  // the run results: the last render, the last render and load runs

  bool EventRunning = false;  // the scheduler carries out an event
};

}  // namespace workspace
