#pragma once
// The date picker. It works on workspace().main.Calendar: the caller sets
// the day, month and year, shows the picker modally and, when OkFlag is 1,
// reads the chosen date.

#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace mainwindow {

class frmCALENDAR : public QDialog {
 public:
  explicit frmCALENDAR(QWidget* parent = nullptr);

  void cmdTODAY_Click();
  void cmdOK_Click();
  void cmdCANCEL_Click();
  void reject() override;  // Escape and the close box act as Cancel

  QCalendarWidget* Calendar1 = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QPushButton* cmdTODAY = nullptr;

 private:
  void Form_Load();
};

}  // namespace mainwindow
