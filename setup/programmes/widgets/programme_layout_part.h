#pragma once
// The programme editor window's drawing of the target screen: its
// resolution and refresh rate, the entry's image on it, which the operator
// drags into place, and the movement from the previous entry.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeLayoutControls {
  QGroupBox* framePREVPROJECT = nullptr;
  QComboBox* listRESOLUTION = nullptr;
  QComboBox* listFRAMERATE = nullptr;
  QFrame* boxPREVIEWSCREEN = nullptr;
  QLabel* labPREVIEWIMAGE = nullptr;
  QWidget* circleMOVE = nullptr;
  QWidget* lineMOVE = nullptr;
};

// A QObject for the drag of the image (an event filter on it).
class ProgrammeLayoutPart : public QObject {
 public:
  // Builds the controls into `controls` on `window` and connects them.
  ProgrammeLayoutPart(ProgrammeLayoutControls& controls, QWidget* window, FormRun& run);
  void refresh(const EditorForm& f);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh_drawing(const EditorForm& f);

  ProgrammeLayoutControls& controls_;
  FormRun& run_;
  QPoint grab_;
};

}  // namespace programmes
