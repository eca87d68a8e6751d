#pragma once
// The information box and the about box: a heading and a scrollable text
// that close themselves after a count-down. Both work on
// workspace().main.Texts; the about box takes its body from Texts.Body.

#include <QDialog>

#include "setup/mainwindow/dialog_logic.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace mainwindow {

class frmINFO_SMALL : public QDialog {
 public:
  explicit frmINFO_SMALL(QWidget* parent = nullptr);

  // Each time the box becomes the active window: texts shown, count-down
  // started again.
  void Form_Activate();
  void Timer1_Timer();
  void cmdOK_Click();
  const CountDown& countDown() const { return count_; }

  QPlainTextEdit* txtOTHER = nullptr;
  QPushButton* cmdOK = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CountDown count_;
};

class frmABOUT : public QDialog {
 public:
  explicit frmABOUT(QWidget* parent = nullptr);

  void Form_Activate();
  void Timer1_Timer();
  void cmdOK_Click();
  const CountDown& countDown() const { return count_; }

  QLabel* labTOP = nullptr;
  QLabel* labMID = nullptr;
  QPlainTextEdit* txtOTHER = nullptr;
  QPushButton* cmdOK = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void close_box();
  CountDown count_;
};

}  // namespace mainwindow
