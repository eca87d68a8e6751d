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

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/schedule_evaluator.h"
#include "setup/schedule/scheduling.h"
#include "setup/schedule/widgets/scheduling_panel.h"

namespace mainwindow {

using forms::ReentryGuard;
using forms::show_info_small;
using forms::show_input_box;

namespace {

// What the Scheduling mode asks of the main window. The dialogs are modal:
// their message loop lets the timers and the window run, so a second dialog
// asked for while one is open (a tick reaching a handler) answers as if
// cancelled.
class MainSchedulingHost : public schedule::SchedulingHost {
 public:
  MainSchedulingHost(frmMAIN& w, TreeOps& tree, FieldOps& fields) : window_(w), tree_(tree), fields_(fields) {}

  QString input_box(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return QString();
    return show_input_box(&window_, window_.state_owner().state(), {title, prompt, text, maxLength})
        .value_or(QString());
  }
  QString plain_input(const QString& prompt, const QString& title, const QString& text) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return QString();
    bool ok = false;
    const QString typed = QInputDialog::getText(&window_, title, prompt, QLineEdit::Normal, text, &ok);
    return ok ? typed : QString();
  }
  bool pick_date(QDate& date) override {
    ReentryGuard guard(dialogBusy_);
    if (!guard) return false;
    const std::optional<QDate> picked = forms::pick_date(&window_, window_.state_owner().state().language, date,
                                                         window_.state_owner().env().now().date());
    if (!picked) return false;
    date = *picked;
    return true;
  }
  void show_info(const QString& caption, const QString& body, int seconds) override {
    ReentryGuard guard(dialogBusy_);
    if (guard) show_info_small(&window_, {caption, body, seconds});
  }

  void enable_main_controls(bool enable) override { window_.enable_main_controls(enable); }
  void show_setup_mode() override { window_.btnSETUP_Click(); }
  void manage_machines() override { window_.cmdMANAG_MACH_Click(); }

  QString current_tree_overlay() override {
    TreeOps& tree = tree_;
    return tree.current_node_is_overlay() ? tree.current_node_path() : QString();
  }
  bool open_tree_overlay(const QString& overlayName) override { return tree_.select_tree_overlay(overlayName); }
  void select_tree_root() override { tree_.select_tree_node(QString()); }
  bool save_overlay_items() override { return fields_.save_items(); }

 private:
  frmMAIN& window_;
  TreeOps& tree_;
  FieldOps& fields_;
  bool dialogBusy_ = false;
};

}  // namespace

struct SchedulingPart::Host : MainSchedulingHost {
  using MainSchedulingHost::MainSchedulingHost;
};

SchedulingPart::SchedulingPart(frmMAIN& w, workspace::StateOwner& owner, schedule::ScheduleOwner& schedule,
                               schedule::JobChain* chain, TreeOps& tree, FieldOps& fields)
    : QObject(&w), host_(std::make_unique<Host>(w, tree, fields)) {
  setObjectName(QStringLiteral("SchedulingPart"));
  panel_ = new schedule::SchedulingPanel(owner, schedule, *host_, w.placeSCHEDULING);
  panel_->setObjectName(QStringLiteral("SchedulingPanel"));
  schedule::Scheduling& s = panel_->scheduling();
  s.set_job_chain(chain);
  s.use_timers(*w.timerSCHEDULE, *w.Timer_PARALLEL_PLAN);
  // The gap arrows repeat on the window's one auto-repeat: a second repeat
  // on Timer_autorepeat would step twice per tick.
  panel_->use_auto_repeat(*w.arrowRepeat);
}

SchedulingPart::~SchedulingPart() {
  // The window's controls may go before or after this part; the panel
  // uses the part's host, so it goes first.
  delete panel_;
}

schedule::SchedulingPanel* SchedulingPart::panel() const { return panel_; }

schedule::Scheduling& SchedulingPart::scheduling() { return panel_->scheduling(); }

void SchedulingPart::init_event_table() {
  scheduling().edit_schedule([](schedule::ScheduleState& s) { schedule::init_event_table(s); });
}

void SchedulingPart::set_schedule_switch(bool ticked) {
  schedule::Scheduling& s = scheduling();
  schedule::Scheduling::Change change(s);
  s.model().chkGLOBAL_SCHEDULE_PL.checked = ticked;
}

void SchedulingPart::schedule_switch_click() { scheduling().mode_shown(); }
void SchedulingPart::show_event_overlays() { scheduling().bindings_changed(); }
bool SchedulingPart::event_unsaved() { return scheduling().unsaved_edits(); }
bool SchedulingPart::leave_scheduling() { return scheduling().confirm_leave(); }
void SchedulingPart::keep_event_play_caption() { panel_->keep_captions(); }
void SchedulingPart::schedule_tick() { scheduling().evaluator().timerSCHEDULE_Timer(); }
void SchedulingPart::plan_tick() { scheduling().player().Timer_PARALLEL_PLAN_Timer(); }

SchedulingPart* scheduling_part(frmMAIN& window) {
  return window.findChild<SchedulingPart*>(QStringLiteral("SchedulingPart"), Qt::FindDirectChildrenOnly);
}

schedule::SchedulingPanel* scheduling_panel(frmMAIN& window) {
  SchedulingPart* part = scheduling_part(window);
  return part != nullptr ? part->panel() : nullptr;
}

}  // namespace mainwindow
