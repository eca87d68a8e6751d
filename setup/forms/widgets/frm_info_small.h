#pragma once
// The information box and the about box: a heading and a scrollable text
// that close themselves after a count-down. Each is opened with its texts.

#include <QDialog>

#include "setup/forms/dialog_logic.h"
#include "setup/forms/dialogs.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace workspace {
struct LanguageState;
}

namespace forms {

// What the two boxes share: the text box, the OK button, the 1 s timer and
// the count-down, started again each time the box becomes the active window.
class CountDownBox : public QDialog {
 public:
  // The box became the active window: texts shown, count-down started.
  virtual void Form_Activate() = 0;
  // One second passed.
  virtual void Timer1_Timer() = 0;
  const CountDown& count_down() const { return count_; }

  QPlainTextEdit* txtOTHER = nullptr;
  QPushButton* cmdOK = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  // The controls at their fixed places (form units).
  CountDownBox(QWidget* parent, const char* name, int width, int height, const QRect& text, const QRect& ok);
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  CountDown count_;
};

class frmINFO_SMALL : public CountDownBox {
 public:
  explicit frmINFO_SMALL(QWidget* parent = nullptr, InfoBoxArgs args = {});

  void Form_Activate() override;
  void Timer1_Timer() override;
  void cmdOK_Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InfoBoxArgs args_;
};

class frmABOUT : public CountDownBox {
 public:
  // Its texts in `language`.
  frmABOUT(QWidget* parent, const workspace::LanguageState& language, AboutBoxArgs args = {});

  void Form_Activate() override;
  void Timer1_Timer() override;
  void cmdOK_Click();
  // Closed with OK or by the count-down.
  bool closed() const { return closed_; }

  QLabel* labTOP = nullptr;
  QLabel* labMID = nullptr;

 private:
  AboutBoxArgs args_;
  bool closed_ = false;
};

}  // namespace forms
