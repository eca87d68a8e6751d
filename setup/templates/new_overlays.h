#pragma once
// New overlays in a folder of the workspace tree: from a template chosen in
// the add-overlay dialog ("+"), or "from the scratch" ("++"), where the
// template wizard builds a template of the overlay's name first. Both end in
// write_overlay_stubs, which makes the overlay folder and its starting files.
// Adding the overlay's node to the workspace tree and opening it is the
// caller's part.

#include <QString>

#include <optional>

#include "setup/templates/templates_state.h"

namespace workspace {
class StateOwner;
}

namespace templates {

// Makes LabelsFolder + `target_folder` + `name` + "/" and its starting files
// from the current template: byte copies of "programme.ini" and
// "fields.ini", the latter then rewritten with `comment` as the overlay's
// description, and the "tv_descr.ini" stub naming the template. Returns the
// overlay folder ("" when `name` is no plain name inside the labels folder).
QString write_overlay_stubs(workspace::StateOwner& owner, const QString& targetFolder, const QString& name,
                            const QString& comment);

// The add-overlay dialog's answer once it made the overlay's folder: the
// new overlay's name and description.
struct AddedOverlay {
  QString Name;
  QString Description;
};

// The windows new overlays open (widgets/open_new_overlay.h); tests give
// their fake.
class NewOverlayServices {
 public:
  virtual ~NewOverlayServices() = default;
  // The add-overlay dialog, modal, on `target_folder` (relative to the labels
  // folder, "" for the labels folder itself); nothing when no overlay folder
  // was made.
  virtual std::optional<AddedOverlay> add_overlay_dialog(const QString& targetFolder) = 0;
  // The text-input box (prompt, title, default text, maximum length); ""
  // after Cancel.
  virtual QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) = 0;
  // The template wizard, modal, for `request`; the request as the wizard
  // left it (open_template_wizard).
  virtual TemplateWizardRequest template_wizard(const TemplateWizardRequest& request) = 0;
};

// "+": the add-overlay dialog on `target_folder` (relative to the labels
// folder, "" for the root). Returns the new overlay's name, "" when none was
// made.
QString add_overlay_from_template(workspace::StateOwner& owner, const QString& targetFolder,
                                  NewOverlayServices& services);

// "++": asks for the name, runs the wizard in its mode for a new template of
// that name and makes the overlay from it. Returns the new overlay's name,
// "" when none was made (the tables of the open overlay are then as before).
QString add_overlay_from_scratch(workspace::StateOwner& owner, const QString& targetFolder,
                                 NewOverlayServices& services);

}  // namespace templates
