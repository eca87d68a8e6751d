#include "setup/forms/widgets/shared_dialogs.h"

#include "setup/forms/widgets/frm_calendar.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/workspace/state.h"

namespace mainwindow {

QString show_input_box(QWidget* parent, const QString& title, const QString& prompt, const QString& text,
                       int maxLength) {
  workspace::workspace().main.InputBox = {title, prompt, text, maxLength};
  {
    frmINPUTBOX box(parent);
    box.exec();
  }
  return workspace::workspace().main.InputBox.Text;
}

bool show_calendar(QWidget* parent, QDate& date) {
  const QDate start = date.isValid() ? date : workspace::workspace().env.now().date();
  workspace::CalendarDate& c = workspace::workspace().main.Calendar;
  c = {start.day(), start.month(), start.year(), 0};
  {
    frmCALENDAR picker(parent);
    picker.exec();
  }
  if (c.OkFlag != 1) return false;
  date = QDate(c.Year, c.Month, c.Day);
  return true;
}

void show_info_small(QWidget* parent, const QString& caption, const QString& text, int seconds) {
  workspace::DialogTexts& t = workspace::workspace().main.Texts;
  t.Title = caption;
  t.Text = text;
  t.CountDown = seconds;
  frmINFO_SMALL box(parent);
  box.exec();
}

}  // namespace mainwindow
