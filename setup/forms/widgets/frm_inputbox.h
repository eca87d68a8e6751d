#pragma once
// The input box: one line of text with a length limit. It works on
// workspace().main.InputBox: the caller fills the request, shows the box
// modally and reads the text when it has closed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {

class frmINPUTBOX : public QDialog {
 public:
  // Builds the controls and runs Form_Load.
  explicit frmINPUTBOX(QWidget* parent = nullptr);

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
  void Form_Load();
  void txtINPUT_Change();
};

}  // namespace mainwindow
