/*
 * Shows a modal calendar and keeps the outcome in date_ for the caller to read after closing. The
 * constructor builds and connects the controls, then Form_Load translates them and selects the
 * first date. OK stores the selection, while Cancel, Escape and the close box meet in
 * cmdCANCEL_Click, which empties it.
 */
#include "setup/forms/widgets/frm_calendar.h"

#include <QCalendarWidget>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace forms {

frmCALENDAR::frmCALENDAR(QWidget* parent, const workspace::LanguageState& language, const QDate& start,
                         const QDate& today)
    : QDialog(parent), today_(today) {
  setObjectName(QStringLiteral("frmCALENDAR"));
  setWindowTitle(QStringLiteral("Select a date"));
  setModal(true);
  setFixedSize(5040 / kTwipsPerPixel, 4080 / kTwipsPerPixel);

  Calendar1 = new QCalendarWidget(this);
  Calendar1->setObjectName(QStringLiteral("Calendar1"));
  Calendar1->setGridVisible(true);
  Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  place(Calendar1, 120, 120, 4800, 3120);
  cmdTODAY = make_button(this, "cmdTODAY", QStringLiteral("Today"), 120, 3420, 1500, 450);
  set_tooltip(cmdTODAY, QStringLiteral("Reset to the current date."));
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), 1860, 3420, 1440, 450);
  set_tooltip(cmdOK, QStringLiteral("Selected date is correct."));
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Cancel"), 3480, 3420, 1440, 450);
  cmdOK->setDefault(true);

  connect(cmdTODAY, &QPushButton::clicked, this, [this] { cmdTODAY_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });

  // Comes last because it works on the controls created above.
  Form_Load(language, start);
}

void frmCALENDAR::Form_Load(const workspace::LanguageState& language, const QDate& start) {
  workspace::translate_form(language, this);
  Calendar1->setSelectedDate(start.isValid() ? start : today_);
}

void frmCALENDAR::cmdTODAY_Click() {
  Calendar1->setSelectedDate(today_);
  // Selecting a date that is already selected need not turn the page; this brings its month back
  // after the user has browsed away.
  Calendar1->showSelectedDate();
}

void frmCALENDAR::cmdOK_Click() {
  // Stored before accept, so that a handler of the accepted signal already finds the date.
  date_ = Calendar1->selectedDate();
  QDialog::accept();
}

void frmCALENDAR::cmdCANCEL_Click() {
  date_.reset();
  // The qualified call matters: a plain reject() would reach the override below, which calls this
  // method again without end.
  QDialog::reject();
}

void frmCALENDAR::reject() { cmdCANCEL_Click(); }

}  // namespace forms
