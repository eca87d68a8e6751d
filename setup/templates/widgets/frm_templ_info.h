#pragma once
// The template information dialog: the current template's sample picture,
// the screen and field count of the tables as the caller loaded them, and
// its readme; "Edit this template" asks the caller to open the wizard on it.
// Its result is result().

#include <QDialog>
#include <QRect>

#include <cstdint>

#include "setup/templates/templates_state.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace workspace {
class StateOwner;
}

namespace templates {

class frmTEMPL_INFO : public QDialog {
 public:
  frmTEMPL_INFO(QWidget* parent, workspace::StateOwner& owner);

  void cmdOK_Click();
  void cmdEDIT_Click();
  void reject() override;  // Escape and the close box act as "OK"
  // kTemplateInfoOk, or kTemplateInfoEdit after "Edit this template".
  int32_t result() const { return result_; }

  QLabel* pictPREVIEWT = nullptr;
  QLabel* txtTEMPLPROPERTIES = nullptr;
  QPlainTextEdit* txtTEMPLDESCR = nullptr;
  QLabel* labTEMPLDESCR = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdEDIT = nullptr;
  QLabel* Picture1 = nullptr;

 private:
  void Form_Load();
  void show_template_info_text();
  void set_result(int32_t result);

  workspace::StateOwner& owner_;
  QRect area_;
  int32_t result_ = 0;
};

}  // namespace templates
