#pragma once
// The input box: one line of text with a length limit. It is opened with
// its arguments and, once closed, hands back the text (nullopt after
// Cancel).

#include <QDialog>

#include <optional>

#include "setup/forms/dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace workspace {
struct MessageTable;
struct Workspace;
}  // namespace workspace

namespace forms {

class frmINPUTBOX : public QDialog {
 public:
  // Builds the controls and runs Form_Load: the texts in the state's
  // language, the hint from its message table.
  frmINPUTBOX(QWidget* parent, const workspace::Workspace& state, InputBoxArgs args = {});

  // The text of OK, trimmed and cut to the limit; nullopt until OK.
  const std::optional<QString>& text() const { return text_; }

  void cmdOK_Click();
  void cmdCANCEL_Click();
  // Escape and the close box act as Cancel.
  void reject() override;

  QLabel* labHEAD = nullptr;
  QLineEdit* txtINPUT = nullptr;
  QLabel* txtINFO = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load(const workspace::Workspace& state);
  void txtINPUT_Change();

  const workspace::MessageTable& messages_;
  InputBoxArgs args_;
  std::optional<QString> text_;
};

}  // namespace forms
