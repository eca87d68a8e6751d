/*
 * Turns the clicks in the image selection dialog into one optional result. Form_Load clears the
 * choice and fills the list; a list click or an import replaces the choice, and close_with
 * publishes it and marks the dialog closed.
 */
#include "setup/templates/image_selection.h"

#include "common/pathnames.h"
#include "setup/workspace/dialog_start.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

void ImageSelectionDialog::close_with(const std::optional<ImageSelection>& result) {
  result_ = result;
  closed_ = true;
}

void ImageSelectionDialog::Form_Load() {
  chosen_ = ImageSelection();
  result_.reset();
  items_.clear();
  for (const templates::TemplateGraphic& g : graphics_) {
    items_.push_back(SelectionItem{g.FileName, g.BaseName, g.Kind});
  }
}

void ImageSelectionDialog::lstGRAPHIC_Click(int index) {
  const common::List<TemplateGraphic>& graphics = graphics_;
  // List positions count from 1; an index outside the list leaves the earlier choice as it was.
  if (index < 1 || index > graphics.upper_bound()) return;
  chosen_ = ImageSelection();
  chosen_.GraphicFile = graphics[index].FileName;
}

// Relies on the click before it to have set the choice.
void ImageSelectionDialog::lstGRAPHIC_DblClick() { cmdOK_Click(); }

void ImageSelectionDialog::cmdOK_Click() { close_with(chosen_); }

void ImageSelectionDialog::cmdCANCEL_Click() {
  chosen_ = ImageSelection();
  close_with(std::nullopt);
}

void ImageSelectionDialog::cmdIMPORT_Click() {
  chosen_ = ImageSelection();
  const workspace::Workspace& ws = owner_.state();
  const QString file =
      services_.ask_open_file(workspace::MSG(ws.messages, workspace::msg::kSelectGraphicFile),
                              QStringLiteral("*.*|*.*"),
                              workspace::file_dialog_start(ws.settings, {ws.startup.LastFolderTemplates}));
  chosen_.ImportFile = file;
  // Cancelling the file dialog keeps this one open, but a graphic clicked earlier is no longer
  // chosen.
  if (file.isEmpty()) return;
  // The folder is remembered only for a file really picked, so the next import starts there.
  owner_.change(workspace::Aspect::kStartup, [&file](workspace::Workspace& w) {
    w.startup.LastFolderTemplates = common::AddSlash(common::GetFolder(file));
  });
  close_with(chosen_);
}

}  // namespace templates
