#pragma once
// The template register: every template folder below TemplatesFolder (a
// folder holding "programme.ini") keeps one id file "*.tid" whose name is
// its template id; TemplateList lists the templates; Discover_Template finds
// the current overlay's template from its "tv_descr.ini".

#include <QString>

namespace workspace {

// Rebuilds TemplateList in scan order and repairs the id files: the first id
// file of a folder that no earlier template uses stays, every other one is
// deleted; a folder left without one gets a new id, unique in the run and
// among the id files of all templates.
void scan_templates();

// The index (from 1) of the first entry whose TID equals `tid` exactly, or 0.
int find_template_by_tid(const QString& tid);

// TemplateName = the folder path relative to TemplatesFolder; TemplateFolder
// = TemplatesFolder + it + '/', or empty for an empty path.
void set_current_template(const QString& relativeFolder);

// Sets the template fields of the current overlay from OverlayFolder's
// "tv_descr.ini": by its TemplateTID when a known template has it, else by
// its Template path; no template when neither leads to a folder holding
// "programme.ini" (ExpectedTemplate then names what was expected).
void Discover_Template();

}  // namespace workspace
