#pragma once
// The frame-rate and duration dialog: a thin window over
// templates::FpsDuration.

#include <QDialog>

#include "setup/templates/fps_duration.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace forms {
class AutoRepeat;
}

namespace templates {

class frmFPS_DURATION : public QDialog {
 public:
  frmFPS_DURATION(QWidget* parent, const workspace::StateOwner& owner, int frameCount,
                  const common::LongList& frameTimes);

  FpsDuration& dialog() { return dialog_; }
  void reject() override;  // Escape and the close box act as "Cancel"

  QLineEdit* txtFPS = nullptr;
  QLineEdit* txtDURATION = nullptr;
  QLabel* txtMODE = nullptr;
  QLabel* txtFRAMES = nullptr;
  QLabel* txtMINFPS = nullptr;
  QLabel* txtMAXFPS = nullptr;
  QLabel* txtMINDUR = nullptr;
  QLabel* txtMAXDUR = nullptr;
  QToolButton* cmdPNG_FPS_UP = nullptr;
  QToolButton* cmdPNG_FPS_DN = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_UP = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_DN = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QTimer* Timer_autorepeat = nullptr;
  forms::AutoRepeat* arrowRepeat = nullptr;  // the arrows' repeat, on Timer_autorepeat

 private:
  void show_values();
  void arrow(QToolButton* b, int direction);
  void finish(void (FpsDuration::*handler)());

  FpsDuration dialog_;
};

// Shows the dialog modally for `frameCount` frames of `frameTimes`; the value
// confirmed last after OK, nothing after Cancel.
std::optional<FpsDurationResult> open_fps_duration(QWidget* parent, const workspace::StateOwner& owner, int frameCount,
                                                   const common::LongList& frameTimes);

}  // namespace templates
