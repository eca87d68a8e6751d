#include "setup/templates/image_selection.h"

#include "common/pathnames.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

void ImageSelectionDialog::set_result(const workspace::ImageSelection& chosen) {
  owner_.change(workspace::Aspect::kTemplates, [&chosen](workspace::Workspace& w) { w.templates.selection = chosen; });
}

void ImageSelectionDialog::Form_Load() {
  set_result(workspace::ImageSelection());
  items_.clear();
  for (const workspace::TemplateGraphic& g : owner_.state().templates.TemplateGraphics) {
    items_.push_back(SelectionItem{g.FileName, g.BaseName, g.Kind});
  }
}

void ImageSelectionDialog::lstGRAPHIC_Click(int index) {
  const auto& graphics = owner_.state().templates.TemplateGraphics;
  if (index < 1 || index > graphics.upperBound()) return;
  workspace::ImageSelection chosen;
  chosen.GraphicFile = graphics[index].FileName;
  set_result(chosen);
}

void ImageSelectionDialog::lstGRAPHIC_DblClick() { cmdOK_Click(); }

void ImageSelectionDialog::cmdOK_Click() { closed_ = true; }

void ImageSelectionDialog::cmdCANCEL_Click() {
  set_result(workspace::ImageSelection());
  closed_ = true;
}

void ImageSelectionDialog::cmdIMPORT_Click() {
  set_result(workspace::ImageSelection());
  workspace::ImageSelection chosen;
  chosen.ImportFile = services_.ask_open_file(workspace::MSG(workspace::msg::kSelectGraphicFile), QStringLiteral("*.*|*.*"),
                                              owner_.state().startup.LastFolderTemplates);
  set_result(chosen);
  if (chosen.ImportFile.isEmpty()) return;
  owner_.change(workspace::Aspect::kStartup, [&chosen](workspace::Workspace& w) {
    w.startup.LastFolderTemplates = common::AddSlash(common::GetFolder(chosen.ImportFile));
  });
  closed_ = true;
}

}  // namespace templates
