#pragma once
// The image selection dialog: a graphic of the template from the list, or
// any file through "Import...", for the template's sample picture. A thin
// window over templates::ImageSelectionDialog.

#include <QDialog>

#include "setup/templates/image_selection.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace templates {

class frmSEL_IMAGE : public QDialog {
 public:
  frmSEL_IMAGE(QWidget* parent, workspace::StateOwner& owner, WizardServices& services,
               const common::List<TemplateGraphic>& graphics);

  ImageSelectionDialog& dialog() { return dialog_; }
  void reject() override;  // Escape and the close box act as "Cancel"

  QListWidget* lstGRAPHIC = nullptr;
  QLabel* labWARNING = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QPushButton* cmdIMPORT = nullptr;

 private:
  void run(void (ImageSelectionDialog::*handler)());

  ImageSelectionDialog dialog_;
};

// Shows the dialog modally on the template's `graphics`: the choice after OK
// or an import, nothing after Cancel.
std::optional<ImageSelection> open_sel_image(QWidget* parent, workspace::StateOwner& owner, WizardServices& services,
                                             const common::List<TemplateGraphic>& graphics);

}  // namespace templates
