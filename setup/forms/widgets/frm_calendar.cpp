#include "setup/forms/widgets/frm_calendar.h"

#include <QCalendarWidget>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace mainwindow {

namespace {
workspace::CalendarDate& request() { return workspace::workspace().main.Calendar; }
}  // namespace

frmCALENDAR::frmCALENDAR(QWidget* parent) : QDialog(parent) {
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

  Form_Load();
}

void frmCALENDAR::Form_Load() {
  workspace::translate_form(this);
  const workspace::CalendarDate& r = request();
  const QDate date(r.Year, r.Month, r.Day);
  if (date.isValid()) Calendar1->setSelectedDate(date);
}

void frmCALENDAR::cmdTODAY_Click() {
  Calendar1->setSelectedDate(workspace::workspace().env.now().date());
  Calendar1->showSelectedDate();
}

void frmCALENDAR::cmdOK_Click() {
  workspace::CalendarDate& r = request();
  const QDate date = Calendar1->selectedDate();
  r.OkFlag = 1;
  r.Day = date.day();
  r.Month = date.month();
  r.Year = date.year();
  QDialog::accept();
}

void frmCALENDAR::cmdCANCEL_Click() {
  request().OkFlag = 0;
  QDialog::reject();
}

void frmCALENDAR::reject() { cmdCANCEL_Click(); }

}  // namespace mainwindow
