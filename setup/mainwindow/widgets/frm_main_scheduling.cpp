// The Scheduling mode of the main window: the scheduling panel in
// placeSCHEDULING over the program's one state, served by the window's
// dialogs, tree and field editor, its event runs driven through the load
// part's job chain on the window's timers, its held arrows on the window's
// one auto-repeat.

#include <QInputDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

#include "setup/mainwindow/hosted.h"
#include "setup/forms/reentry.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/schedule_evaluator.h"
#include "setup/schedule/scheduling.h"
#include "setup/schedule/widgets/scheduling_panel.h"

namespace mainwindow {

namespace {

// What the Scheduling mode asks of the main window. The dialogs are modal:
// their message loop lets the timers and the window run, so a second dialog
// asked for while one is open (a tick reaching a handler) answers as if
// cancelled.
class MainSchedulingHost : public schedule::SchedulingHost {
 public:
  explicit MainSchedulingHost(frmMAIN& w) : w_(w) {}

  QString inputBox(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return QString();
    return show_input_box(&w_, {title, prompt, text, maxLength}).value_or(QString());
  }
  QString plainInput(const QString& prompt, const QString& title, const QString& text) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return QString();
    bool ok = false;
    const QString typed = QInputDialog::getText(&w_, title, prompt, QLineEdit::Normal, text, &ok);
    return ok ? typed : QString();
  }
  bool pickDate(QDate& date) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return false;
    const std::optional<QDate> picked = pick_date(&w_, date);
    if (!picked) return false;
    date = *picked;
    return true;
  }
  void showInfo(const QString& caption, const QString& body, int seconds) override {
    ReentryGuard guard(dialogBusy_);
    if (guard) show_info_small(&w_, {caption, body, seconds});
  }

  void enableMainControls(bool enable) override { w_.enable_main_controls(enable); }
  void showSetupMode() override { w_.btnSETUP_Click(); }
  void manageMachines() override { w_.cmdMANAG_MACH_Click(); }

  QString currentTreeOverlay() override {
    HostedParts& h = hosted();
    return h.currentNodeIsOverlay() ? h.currentNodePath() : QString();
  }
  bool openTreeOverlay(const QString& overlayName) override { return hosted().selectTreeOverlay(overlayName); }
  void selectTreeRoot() override { hosted().selectTreeNode(QString()); }
  void saveOverlayItems() override { hosted().saveItems(); }

 private:
  frmMAIN& w_;
  bool dialogBusy_ = false;
};

// Lives as long as the window; the panel lives in the window's
// placeSCHEDULING.
class SchedulingPart : public QObject {
  Q_OBJECT

 public:
  SchedulingPart(frmMAIN& w, schedule::JobChain* chain) : QObject(&w), host_(w) {
    setObjectName(QStringLiteral("SchedulingPart"));
    panel_ = new schedule::SchedulingPanel(w.placeSCHEDULING);
    panel_->setObjectName(QStringLiteral("SchedulingPanel"));
    schedule::Scheduling& s = panel_->scheduling();
    s.setHost(&host_);
    s.setJobChain(chain);
    s.useTimers(*w.timerSCHEDULE, *w.Timer_PARALLEL_PLAN);
  }
  ~SchedulingPart() override {
    // The window's controls may go before or after this part.
    if (panel_ != nullptr) {
      panel_->scheduling().setHost(nullptr);
      panel_->scheduling().setJobChain(nullptr);
    }
  }

  schedule::SchedulingPanel* panel() const { return panel_; }

 private:
  MainSchedulingHost host_;
  QPointer<schedule::SchedulingPanel> panel_;
};

SchedulingPart* scheduling_part(frmMAIN& window) {
  return window.findChild<SchedulingPart*>(QStringLiteral("SchedulingPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void install_scheduling_part(frmMAIN& window, schedule::JobChain* chain) {
  if (scheduling_part(window) != nullptr) return;
  auto* part = new SchedulingPart(window, chain);
  schedule::SchedulingPanel* panel = part->panel();
  schedule::Scheduling& s = panel->scheduling();
  // The gap arrows repeat on the window's one auto-repeat: a second repeat
  // on Timer_autorepeat would step twice per tick.
  panel->useAutoRepeat(*window.arrowRepeat);
  HostedParts& h = hosted();
  h.initEventTable = [] { schedule::init_event_table(); };
  h.setScheduleSwitch = [&s](bool ticked) {
    schedule::Scheduling::Change change(s);
    s.model()["chkGLOBAL_SCHEDULE_PL"].checked = ticked;
  };
  h.scheduleSwitchClick = [&s] { s.modeShown(); };
  h.showEventOverlays = [&s] { s.bindingsChanged(); };
  h.eventUnsaved = [&s] { return s.unsavedEdits(); };
  h.leaveScheduling = [&s] { return s.confirmLeave(); };
  h.keepEventPlayCaption = [panel] { panel->keepCaptions(); };
  h.scheduleTick = [&s] { s.evaluator().timerSCHEDULE_Timer(); };
  h.planTick = [&s] { s.player().Timer_PARALLEL_PLAN_Timer(); };
}

schedule::SchedulingPanel* scheduling_panel(frmMAIN& window) {
  SchedulingPart* part = scheduling_part(window);
  return part != nullptr ? part->panel() : nullptr;
}

}  // namespace mainwindow

#include "frm_main_scheduling.moc"
