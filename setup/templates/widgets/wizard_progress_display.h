#pragma once
// The progress display of steps 11 and 12 of the wizard window: a frame
// line, the bar over it, the percentage and the caption before them.

class QFrame;
class QLabel;
class QString;
class QWidget;

namespace templates {

struct WizardProgress;

class WizardProgressDisplay {
 public:
  // Builds the display numbered `index` (its controls linePROGFRAME<index>,
  // linePROGBAR<index>, labPROG<index>) with its caption label `text`.
  QWidget* build(QWidget* parent, int index, const char* text, const QString& caption);
  void refresh(const WizardProgress& progress);

 private:
  QWidget* box_ = nullptr;
  QFrame* bar_ = nullptr;
  QLabel* percent_ = nullptr;
};

}  // namespace templates
