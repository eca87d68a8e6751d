#pragma once
// The template register: every template folder below TemplatesFolder (a
// folder holding "programme.ini") keeps one id file "*.tid" whose name is
// its template id; TemplateList lists the templates; Discover_Template finds
// the current overlay's template from its "tv_descr.ini".

#include <QString>

#include "common/descriptor_file.h"
#include "setup/workspace/tables.h"

namespace workspace {

struct Environment;
class StateOwner;
struct Workspace;

// What a scan of the template folders found.
struct TemplateScan {
  List<TemplateEntry> TemplateList;  // in scan order
  StringList KnownTemplateIds;       // the ids given, then the new ones
};

// Lists the templates below `root` and repairs their id files: the first id
// file of a folder that no earlier template uses stays, every other one is
// deleted; a folder left without one gets a new id, unique among `knownIds`
// and the id files of all templates (made from the environment's clock). An
// empty root lists none.
TemplateScan scan_template_folders(const Environment& env, const QString& root, const StringList& knownIds);

// TemplateList and KnownTemplateIds from scan_template_folders of
// TemplatesFolder and KnownTemplateIds; announces kTemplates.
void scan_templates(StateOwner& owner);

// The index (from 1) of the first entry whose TID equals `tid` exactly, or 0.
int find_template_by_tid(const Workspace& ws, const QString& tid);

// TemplateName = the folder path relative to TemplatesFolder; TemplateFolder
// = TemplatesFolder + it + '/', or empty for an empty path. Announces kOverlay.
void set_current_template(StateOwner& owner, const QString& relativeFolder);

// The template an overlay uses.
struct TemplateDiscovery {
  QString TemplateName;
  QString TemplateFolder;
  QString ExpectedTemplate;
  QString TemplateTID;
  common::DescriptorText DescriptorText;  // "tv_descr.ini"
};

// The template of the overlay folder's "tv_descr.ini": by its TemplateTID
// when a template of `list` has it, else by its Template path below
// `templatesFolder`; no template when neither leads to a folder holding
// "programme.ini" (ExpectedTemplate then names what was expected).
TemplateDiscovery discover_template(const QString& overlayFolder, const QString& templatesFolder,
                                    const List<TemplateEntry>& list);

// The current overlay's template fields and DescriptorText from
// discover_template of OverlayFolder, TemplatesFolder and TemplateList;
// announces kOverlay.
void Discover_Template(StateOwner& owner);

}  // namespace workspace
