#pragma once
// The programme editor window's information on the shown programme (its
// duration, with and without its repetitions) and on the chain of
// programmes it belongs to.

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's value labels and headings, named as the language files name them.
struct ProgrammeInformationControls {
  QLabel* labPROG_TOP = nullptr;
  QLabel* txtPROG_DURATION = nullptr;
  QLabel* txtPROG_REPEAT_DURATION = nullptr;
  QLabel* labPROG_INDEFINITELY = nullptr;
  QLabel* labPROG_CHAIN_TOP = nullptr;
  QLabel* txtPROG_CHAIN_START = nullptr;
  QLabel* txtPROG_CHAIN_END = nullptr;
  QLabel* txtPROG_CHAIN_DURATION = nullptr;
  QLabel* labPROG_CHAIN_NOLIMIT = nullptr;
  QLabel* txtPROG_CHAIN_THIS_START = nullptr;
};

class ProgrammeInformationPart {
 public:
  // Builds the labels into `controls` on `window`.
  ProgrammeInformationPart(ProgrammeInformationControls& controls, QWidget* window, workspace::StateOwner& owner);
  void refresh(const ChainInfo& c);

 private:
  // The value label with its text, and its caption.
  void show(QLabel* value, const QString& text);

  ProgrammeInformationControls& controls_;
  workspace::StateOwner& owner_;
  QList<QLabel*> information_;  // the sixteen labels of the information
};

}  // namespace programmes
