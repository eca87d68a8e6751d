#include "setup/programmes/widgets/programme_information_part.h"

#include <QLabel>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/programme_info.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace programmes {

using forms::make_label;

ProgrammeInformationPart::ProgrammeInformationPart(ProgrammeInformationControls& c, QWidget* window,
                                                   workspace::StateOwner& owner)
    : controls_(c), owner_(owner) {
  const int left = 3720;
  const int top = 8820;
  const auto pair = [&](const char* name, const QString& caption, const char* value, int x, int y) {
    information_ << make_label(window, name, caption, left + x, top + y, 1500, 240);
    QLabel* v = make_label(window, value, QStringLiteral("0:00:00,00"), left + x + 1500, top + y, 1200, 240);
    information_ << v;
    return v;
  };
  c.labPROG_TOP = make_label(window, "labPROG_TOP", QStringLiteral("Program information:"), left, top - 270, 3000, 240);
  forms::set_bold(c.labPROG_TOP);
  information_ << c.labPROG_TOP;
  c.txtPROG_DURATION = pair("labPROG_DURATION", QStringLiteral("duration:"), "txtPROG_DURATION", 0, 0);
  c.txtPROG_REPEAT_DURATION =
      pair("labPROG_REPEAT_DURATION", QStringLiteral("after repetitions:"), "txtPROG_REPEAT_DURATION", 0, 270);
  c.labPROG_INDEFINITELY =
      make_label(window, "labPROG_INDEFINITELY", QStringLiteral("repeats indefinetely"), left, top + 270, 2700, 240);
  information_ << c.labPROG_INDEFINITELY;
  c.labPROG_CHAIN_TOP =
      make_label(window, "labPROG_CHAIN_TOP", QStringLiteral("Chain infortmation:"), left + 3780, top - 270, 3000, 240);
  forms::set_bold(c.labPROG_CHAIN_TOP);
  information_ << c.labPROG_CHAIN_TOP;
  c.txtPROG_CHAIN_START = pair("labPROG_CHAIN_START", QStringLiteral("chain start:"), "txtPROG_CHAIN_START", 3780, 0);
  c.txtPROG_CHAIN_END = pair("labPROG_CHAIN_END", QStringLiteral("chain end:"), "txtPROG_CHAIN_END", 3780, 270);
  c.txtPROG_CHAIN_DURATION =
      pair("labPROG_CHAIN_DURATION", QStringLiteral("chain duration:"), "txtPROG_CHAIN_DURATION", 3780, 540);
  c.labPROG_CHAIN_NOLIMIT = make_label(window, "labPROG_CHAIN_NOLIMIT", QStringLiteral("chain duration not limited"),
                                       left + 3780, top + 540, 2700, 240);
  information_ << c.labPROG_CHAIN_NOLIMIT;
  c.txtPROG_CHAIN_THIS_START =
      pair("labPROG_CHAIN_THIS_START", QStringLiteral("this prog. start:"), "txtPROG_CHAIN_THIS_START", 3780, 810);
}

void ProgrammeInformationPart::show(QLabel* value, const QString& text) {
  value->setText(text);
  value->show();
  const int i = information_.indexOf(value);
  if (i > 0) information_[i - 1]->show();  // its caption
}

void ProgrammeInformationPart::refresh(const ChainInfo& c) {
  for (QLabel* l : information_) l->hide();
  controls_.labPROG_TOP->show();
  show(controls_.txtPROG_DURATION, format_duration(c.pass));
  if (c.limited) {
    show(controls_.txtPROG_REPEAT_DURATION, format_duration(c.repetitions));
  } else {
    controls_.labPROG_INDEFINITELY->show();
  }
  if (!c.chained) return;
  controls_.labPROG_CHAIN_TOP->show();
  show(controls_.txtPROG_CHAIN_START,
       workspace::MSG(owner_.state().messages, workspace::msg::kProg) + QString::number(c.start));
  show(controls_.txtPROG_CHAIN_END,
       workspace::MSG(owner_.state().messages, workspace::msg::kProg) + QString::number(c.end));
  if (c.endless) {
    controls_.labPROG_CHAIN_NOLIMIT->show();
  } else {
    show(controls_.txtPROG_CHAIN_DURATION, format_duration(c.total));
  }
  show(controls_.txtPROG_CHAIN_THIS_START, format_duration(c.thisStart));
}

}  // namespace programmes
