#pragma once
// The image selection dialog (frmSEL_IMAGE) without its window: the picture
// for the template's sample is one of its graphics, clicked in a list, or any
// file picked with "Import...". The choice starts empty when the dialog
// opens, so "OK" without a choice chooses nothing; Cancel gives no result.

#include <QString>

#include <optional>
#include <vector>

#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_services.h"

namespace workspace {
class StateOwner;
}

namespace templates {

struct SelectionItem {
  QString key;   // the graphic's file name
  QString text;  // its base name
  int kind = 0;  // its picture
};

class ImageSelectionDialog {
 public:
  // On the template's `graphics` (kept as they are while it is open).
  ImageSelectionDialog(workspace::StateOwner& owner, WizardServices& services,
                       const common::List<TemplateGraphic>& graphics)
      : owner_(owner), services_(services), graphics_(graphics) {}

  void Form_Load();
  const std::vector<SelectionItem>& items() const { return items_; }
  // The hint shown when the template has no graphic.
  bool warning_visible() const { return items_.empty(); }
  bool closed() const { return closed_; }
  // The choice so far.
  const ImageSelection& chosen() const { return chosen_; }
  // Once closed by OK or an import, the choice; empty after Cancel or while open.
  const std::optional<ImageSelection>& result() const { return result_; }

  // index: the item clicked, from 1.
  void lstGRAPHIC_Click(int index);
  void lstGRAPHIC_DblClick();
  void cmdOK_Click();
  void cmdCANCEL_Click();
  void cmdIMPORT_Click();

 private:
  void close_with(const std::optional<ImageSelection>& result);

  workspace::StateOwner& owner_;
  WizardServices& services_;
  common::List<TemplateGraphic> graphics_;
  std::vector<SelectionItem> items_;
  ImageSelection chosen_;
  std::optional<ImageSelection> result_;
  bool closed_ = false;
};

}  // namespace templates
