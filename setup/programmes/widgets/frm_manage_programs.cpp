/*
 * Builds the programme management dialog and connects its buttons to ManageProgrammes. The six
 * editing buttons share one path: run hands the list's selection to the logic, calls the handler,
 * and refresh rebuilds the list from the result, so the logic and not the widget holds the
 * programmes. OK and Cancel both end in accept, so the dialog's result code does not tell them
 * apart; Cancel differs by calling the logic's own handler first.
 */
#include "setup/programmes/widgets/frm_manage_programs.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace programmes {

// The logic receives dialogs_, so that member has to stay declared before logic_.
frmMANAGE_PROGRAMS::frmMANAGE_PROGRAMS(QWidget* parent, workspace::StateOwner& owner)
    : QDialog(parent), dialogs_(this, owner.state()), logic_(owner, dialogs_) {
  using forms::make_button;
  using forms::set_tooltip;
  setObjectName(QStringLiteral("frmMANAGE_PROGRAMS"));
  setWindowTitle(QStringLiteral("Manage programs for overlay"));
  setModal(true);
  // The layout is in twips: the buttons end at 3540 + 1740 = 5280, which leaves a margin of 120.
  setFixedSize(5400 / forms::kTwipsPerPixel, 4200 / forms::kTwipsPerPixel);
  lstPROGRAMS = forms::named(new QListWidget(this), "lstPROGRAMS", 120, 120, 3300, 3900);
  const auto button = [&](const char* name, const char* caption, const char* tip, int top) {
    QPushButton* b = make_button(this, name, QString::fromUtf8(caption), 3540, top, 1740, 375);
    set_tooltip(b, QString::fromUtf8(tip));
    return b;
  };
  cmdNEW = button("cmdNEW", "New program", "Add a new program.", 120);
  cmdRENAME = button("cmdRENAME", "Rename", "Rename selected program.", 540);
  cmdDUP = button("cmdDUP", "Duplicate", "Add copy of selected program.", 960);
  cmdDELETE = button("cmdDELETE", "Delete", "Delete selected program.", 1380);
  cmdUP = button("cmdUP", "Up", "Make more recent", 1920);
  cmdDOWN = button("cmdDOWN", "Down", "Make later", 2340);
  cmdOK = button("cmdOK", "OK", "Apply changes to programs list.", 3180);
  cmdCANCEL = button("cmdCANCEL", "Cancel", "No need to change the program list (cancel changes).", 3645);
  for (const auto& [b, h] : std::vector<std::pair<QPushButton*, void (ManageProgrammes::*)()>>{
           {cmdNEW, &ManageProgrammes::cmdNEW_Click},
           {cmdRENAME, &ManageProgrammes::cmdRENAME_Click},
           {cmdDUP, &ManageProgrammes::cmdDUP_Click},
           {cmdDELETE, &ManageProgrammes::cmdDELETE_Click},
           {cmdUP, &ManageProgrammes::cmdUP_Click},
           {cmdDOWN, &ManageProgrammes::cmdDOWN_Click}}) {
    // The init-capture copies the member pointer, because a structured binding cannot be captured
    // by name in C++17 and the loop's temporary list is gone by the time of a click.
    connect(b, &QPushButton::clicked, this, [this, handler = h] { run(handler); });
  }
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] {
    logic_.cmdCANCEL_Click();
    accept();
  });
  workspace::translate_form(owner.state().language, this);
  // Must precede refresh, which only copies the lines and selection the logic already has.
  logic_.load();
  refresh();
}

void frmMANAGE_PROGRAMS::run(void (ManageProgrammes::*handler)()) {
  // The line selected, not merely the one that has the focus.
  const QList<QListWidgetItem*> selected = lstPROGRAMS->selectedItems();
  // Passed on before each handler, as the logic is not told when the selection changes; -1 means
  // no line.
  logic_.select(selected.isEmpty() ? -1 : lstPROGRAMS->row(selected.first()));
  (logic_.*handler)();
  refresh();
}

void frmMANAGE_PROGRAMS::refresh() {
  // Clearing and refilling would otherwise emit selection signals for half-built contents.
  const QSignalBlocker block(lstPROGRAMS);
  lstPROGRAMS->clear();
  lstPROGRAMS->addItems(logic_.lines());
  lstPROGRAMS->setCurrentRow(logic_.selected());
  // Keeps a line from staying selected when the logic has none, so the next run passes -1 again.
  if (logic_.selected() < 0) lstPROGRAMS->clearSelection();
}

}  // namespace programmes
