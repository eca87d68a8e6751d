#include "setup/templates/image_selection.h"

#include "common/pathnames.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"

namespace templates {

namespace {

workspace::ImageSelection& result() { return workspace::workspace().templates.selection; }

}  // namespace

void ImageSelectionDialog::Form_Load() {
  result() = workspace::ImageSelection();
  items_.clear();
  for (const workspace::TemplateGraphic& g : workspace::workspace().templates.TemplateGraphics) {
    items_.push_back(SelectionItem{g.FileName, g.BaseName, g.Kind});
  }
}

void ImageSelectionDialog::lstGRAPHIC_Click(int index) {
  const auto& graphics = workspace::workspace().templates.TemplateGraphics;
  if (index < 1 || index > graphics.upperBound()) return;
  result().GraphicFile = graphics[index].FileName;
  result().ImportFile.clear();
}

void ImageSelectionDialog::lstGRAPHIC_DblClick() { cmdOK_Click(); }

void ImageSelectionDialog::cmdOK_Click() { closed_ = true; }

void ImageSelectionDialog::cmdCANCEL_Click() {
  result() = workspace::ImageSelection();
  closed_ = true;
}

void ImageSelectionDialog::cmdIMPORT_Click() {
  result().GraphicFile.clear();
  workspace::StartupSettings& s = workspace::startup();
  result().ImportFile = services_.ask_open_file(workspace::MSG(workspace::msg::kSelectGraphicFile), QStringLiteral("*.*|*.*"), s.LastFolderTemplates);
  if (result().ImportFile.isEmpty()) return;
  s.LastFolderTemplates = common::AddSlash(common::GetFolder(result().ImportFile));
  workspace::owner().announce(workspace::Aspect::kStartup);
  closed_ = true;
}

}  // namespace templates
