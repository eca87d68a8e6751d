#pragma once
// The first-run window: copies the installation's starter files into the
// workspace, after asking when the workspace already holds the operator's
// files. Shown modally by the main window's start-up.

#include <QDialog>

#include "setup/workspace/first_run.h"
#include "setup/workspace/owner.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace workspace {

// No Q_OBJECT: the handlers are connected through lambdas.
class frmPREPARING : public QDialog {
 public:
  // Builds the controls and runs Form_Load on the owner's workspace.
  explicit frmPREPARING(StateOwner& owner, QWidget* parent = nullptr);

  const FirstRunFlow& flow() const { return flow_; }

  // The handlers of the controls.
  void cmdUPDATE_Click();
  void cmdCANCEL_Click();
  void timerSTART_Timer();
  // Escape and the close box (through reject) act as "keep" while the
  // question is shown and are ignored once the copy is due.
  void reject() override;

 protected:
  // The copy that needs no question starts 200 ms after the window is
  // first drawn on the screen (a window system may show it only some time
  // after it was made), or 2 s after it was shown when it is never drawn.
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Form_Load();
  void arm_copy_timer();

  StateOwner& owner_;
  FirstRunFlow flow_;
  QLabel* labHEAD = nullptr;
  QLabel* labINFO = nullptr;
  QLabel* imgBRAND1 = nullptr;
  QLabel* labWAIT = nullptr;
  QGroupBox* frameFOUND = nullptr;
  QLabel* labEXISTING_FOUND = nullptr;
  QPushButton* cmdUPDATE = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QTimer* timerSTART = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* Picture2 = nullptr;
  bool startWhenDrawn_ = false;
};

}  // namespace workspace
