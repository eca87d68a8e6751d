#include "setup/schedule/widgets/scheduling_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/schedule/event_list.h"
#include "setup/schedule/event_overlays.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/scheduling.h"
#include "setup/forms/widgets/control_makers.h"
#include "setup/schedule/widgets/model_view.h"
#include "setup/schedule/widgets/schedule_pictures.h"
#include "setup/schedule/widgets/scheduling_frames.h"
#include "setup/forms/widgets/auto_repeat.h"

namespace schedule {

using mainwindow::make_check;
using mainwindow::make_label;
using mainwindow::place;
using mainwindow::set_background;
using mainwindow::set_bold;

namespace {

// The size of the Scheduling mode's place in the main window.
constexpr int kPanelWidth = 13920;
constexpr int kPanelHeight = 10680;
constexpr int kLedSize = 22;
constexpr int kScheduledPictureSize = 64;
// The state box's colour for an older log line (its normal one is that of
// txtNEXT_EV).
constexpr uint32_t kOldLineRgb = 0xFFF3C4;

const ItemRowDesign kPlaylistRow = {
    "lstPLAYLISTS", "cmdADD_PL", "cmdDEL_PL", "cmdREN_PL", "cmdDUP_PL",
    {"Add a new Playlist.", "Delete this Playlist.", "Rename this Playlist.",
     "Duplicate this Playlist with a new name."}};

}  // namespace

SchedulingPanel::SchedulingPanel(workspace::StateOwner& owner, SchedulingHost& host, QWidget* parent)
    : QWidget(parent), scheduling_(std::make_unique<Scheduling>(owner, host)) {
  place(this, 0, 0, kPanelWidth, kPanelHeight);
  build_playlist_row();
  build_notes();
  frameEVENT = new EventFrame(this);
  log = new EventLogArea(this);
  view_ = std::make_unique<ModelView>(this);
  connect_playlists();
  connect_events();
  connect_schedule();
  connect_overlays();
  connect_player();
  connect(scheduling_.get(), &Scheduling::changed, this, [this] { showModel(); });
  showModel();
}

SchedulingPanel::~SchedulingPanel() {
  // The controls go after this part of the window: what they signal on
  // their way (a text box losing the focus) reaches no handler.
  for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
}

void SchedulingPanel::build_playlist_row() {
  labPLAYLISTS = make_label(this, "labPLAYLISTS", QStringLiteral("My Playlists:"), 180, 120, 4200, 330);
  set_bold(labPLAYLISTS, 10);
  labPLAYLISTS->setToolTip(QStringLiteral("Playlists consist of Events."));
  const ItemRow row = make_item_row(this, kPlaylistRow, 180, 465);
  lstPLAYLISTS = row.list;
  cmdADD_PL = row.add;
  cmdDEL_PL = row.del;
  cmdREN_PL = row.ren;
  cmdDUP_PL = row.dup;
  chkGLOBAL_SCHEDULE_PL = make_check(this, "chkGLOBAL_SCHEDULE_PL",
                                     QStringLiteral("Enable scheduled execution of Playlist"), 7860, 480, 5940, 405);
  set_bold(chkGLOBAL_SCHEDULE_PL, 10);
  chkGLOBAL_SCHEDULE_PL->setToolTip(
      QStringLiteral("If checked, all scheduled Events in the selected Playlist will execute."));
}

// Shown in place of frameEVENT while scheduled execution is on.
void SchedulingPanel::build_notes() {
  imgSCHEDULED = make_picture(this, "imgSCHEDULED", 240, 1320, 1080, 1080);
  imgSCHEDULED->setPixmap(scheduled_picture(kScheduledPictureSize));
  labNOTE_SCHEDULED1 = make_label(this, "labNOTE_SCHEDULED1", QStringLiteral("Scheduled execution of Playlist"),
                                  1500, 1320, 6120, 450);
  set_bold(labNOTE_SCHEDULED1, 12);
  labNOTE_SCHEDULED2 = make_label(
      this, "labNOTE_SCHEDULED2",
      QStringLiteral("The application is in automatic scheduled execution mode. All ineractive features are "
                     "disabled. To reach all other features, please disable this mode with checkbox at the top."),
      1500, 1860, 6120, 1500);
}

void SchedulingPanel::onClick(QWidget* button, std::function<void()> handler) {
  // A handler's dialogs and the tree it opens let the message loop run: a
  // click that arrives meanwhile is dropped rather than run inside it.
  connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, this, [this, handler] {
    mainwindow::ReentryGuard guard(clickBusy_);
    if (guard) handler();
  });
}

void SchedulingPanel::onValidate(QLineEdit* box, std::function<void(const QString&)> handler) {
  connect(box, &QLineEdit::editingFinished, this, [this, box, handler] {
    // A box that loses the focus because the model hides or disables it
    // takes the model's text instead.
    if (showing_) return;
    handler(box->text());
    view_->showText(box, scheduling_->model());
  });
}

void SchedulingPanel::connect_playlists() {
  PlaylistPanel& p = scheduling_->playlists();
  connect(lstPLAYLISTS, QOverload<int>::of(&QComboBox::activated), this, [&p](int i) { p.pickPlaylist(i); });
  onClick(cmdADD_PL, [&p] { p.cmdADD_PL_Click(); });
  onClick(cmdDEL_PL, [&p] { p.cmdDEL_PL_Click(); });
  onClick(cmdREN_PL, [&p] { p.cmdREN_PL_Click(); });
  onClick(cmdDUP_PL, [&p] { p.cmdDUP_PL_Click(); });
  connect(chkGLOBAL_SCHEDULE_PL, &QCheckBox::clicked, this, [&p](bool on) { p.tickScheduling(on); });
}

void SchedulingPanel::connect_events() {
  EventList& e = scheduling_->eventList();
  connect(frameEVENT->lstEVENTS, QOverload<int>::of(&QComboBox::activated), this, [&e](int i) { e.pickEvent(i); });
  onClick(frameEVENT->cmdADD_EV, [&e] { e.cmdADD_EV_Click(); });
  onClick(frameEVENT->cmdDEL_EV, [&e] { e.cmdDEL_EV_Click(); });
  onClick(frameEVENT->cmdREN_EV, [&e] { e.cmdREN_EV_Click(); });
  onClick(frameEVENT->cmdDUP_EV, [&e] { e.cmdDUP_EV_Click(); });
  EventPropertiesFrame* prop = frameEVENT->frameEVENT_PROP;
  onClick(prop->cmdEDIT_DESCR_EV, [&e] { e.cmdEDIT_DESCR_EV_Click(); });
  connect(prop->chkSCHEDULE_EV, &QCheckBox::clicked, this, [&e](bool on) { e.chkSCHEDULE_EV_Click(on); });
}

void SchedulingPanel::connect_schedule() {
  EventList& e = scheduling_->eventList();
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  connect(f->chkDATE_FROM, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_FROM_Click(on); });
  connect(f->chkDATE_FROM_ENABLE, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_FROM_ENABLE_Click(on); });
  connect(f->chkDATE_TILL_ENABLE, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_TILL_ENABLE_Click(on); });
  for (int i = 0; i < 8; ++i) {
    connect(f->chkDAY[static_cast<size_t>(i)], &QCheckBox::clicked, this,
            [&e, i](bool on) { e.chkDAY_Click(i, on); });
  }
  onClick(f->selONCE, [&e] { e.selONCE_Click(); });
  onClick(f->selLOOP, [&e] { e.selLOOP_Click(); });
  onClick(f->selLOOP_TILL, [&e] { e.selLOOP_TILL_Click(); });
  onValidate(f->txtDATE_FROM, [&e](const QString& t) { e.txtDATE_FROM_Validate(t); });
  onValidate(f->txtDATE_TILL, [&e](const QString& t) { e.txtDATE_TILL_Validate(t); });
  onValidate(f->txtTIME_FROM, [&e](const QString& t) { e.txtTIME_FROM_Validate(t); });
  onValidate(f->txtTIME_TILL, [&e](const QString& t) { e.txtTIME_TILL_Validate(t); });
  onValidate(f->txtGAPS, [&e](const QString& t) { e.txtGAPS_Validate(t); });
  onClick(f->cmdDATE_FROM, [&e] { e.cmdDATE_FROM_Click(); });
  onClick(f->cmdDATE_TILL, [&e] { e.cmdDATE_TILL_Click(); });
  // Held down, the arrows repeat their step.
  auto* repeat = new workspace::AutoRepeat(this);
  repeat->setObjectName(QStringLiteral("gapArrowsRepeat"));
  ownRepeat_ = true;
  attachGapArrows(*repeat);
}

void SchedulingPanel::attachGapArrows(workspace::AutoRepeat& repeat) {
  EventList& e = scheduling_->eventList();
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  repeat_ = &repeat;
  repeat.attach(f->cmdGAP_UP, [&e] { e.step_gaps(1); });
  repeat.attach(f->cmdGAP_DN, [&e] { e.step_gaps(-1); });
}

workspace::AutoRepeat* SchedulingPanel::gapArrowsRepeat() const { return repeat_; }

void SchedulingPanel::useAutoRepeat(workspace::AutoRepeat& repeat) {
  if (repeat_ == &repeat) return;
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  if (workspace::AutoRepeat* old = repeat_) {
    // A held arrow lets go of the old repeat, which no arrow reaches any more.
    old->stop();
    for (QToolButton* arrow : {f->cmdGAP_UP, f->cmdGAP_DN}) disconnect(arrow, nullptr, old, nullptr);
    if (ownRepeat_) delete old;
  }
  ownRepeat_ = false;
  attachGapArrows(repeat);
}

void SchedulingPanel::connect_overlays() {
  EventOverlaysPanel& o = scheduling_->overlays();
  EventPropertiesFrame* prop = frameEVENT->frameEVENT_PROP;
  onClick(prop->cmdADD_OVERLAY_EV, [&o] { o.cmdADD_OVERLAY_EV_Click(); });
  onClick(prop->cmdDEL_OVERLAY_EV, [&o] { o.cmdDEL_OVERLAY_EV_Click(); });
  onClick(prop->cmdSAVE_EV, [&o] { o.cmdSAVE_EV_Click(); });
  connect(prop->lstOVERLAYS_EV, &QListWidget::currentRowChanged, this,
          [&o](int row) { o.lstOVERLAYS_EV_Click(row); });
}

void SchedulingPanel::connect_player() {
  EventPlayer& p = scheduling_->player();
  onClick(log->cmdEVENT_PLAY, [&p] { p.cmdEVENT_PLAY_Click(); });
  onClick(log->cmdINFO_EVENT, [&p] { p.cmdINFO_EVENT_Click(); });
  onClick(log->cmdCLEAR_EVENT_LOG, [&p] { p.cmdCLEAR_EVENT_LOG_Click(); });
  connect(log->lstEVENT_LOG, &QListWidget::currentRowChanged, this, [&p](int row) { p.lstEVENT_LOG_Click(row); });
}

void SchedulingPanel::keepCaptions() {
  Scheduling::Change change(*scheduling_);
  SchedulingModel& m = scheduling_->model();
  const QString caption = log->cmdEVENT_PLAY->text();
  scheduling_->player().keepPlayCaption(caption);
  if (!scheduling_->player().running()) m["cmdEVENT_PLAY"].text = caption;
  for (QCheckBox* day : frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL->chkDAY) m[model_name(day)].text = day->text();
}

void SchedulingPanel::showModel() {
  if (showing_) return;
  showing_ = true;
  view_->show(scheduling_->model());
  showPlayerState();
  showing_ = false;
}

void SchedulingPanel::showPlayerState() {
  const SchedulingModel& m = scheduling_->model();
  if (static_cast<int>(m.led) != shownLed_) {
    log->ledEXECUTE->setPixmap(led_picture(m.led, kLedSize));
    shownLed_ = static_cast<int>(m.led);
  }
  if (m.progressPercent != shownPercent_) {
    log->set_progress(m.progressPercent);
    shownPercent_ = m.progressPercent;
  }
  if (static_cast<int>(m.stateBoxOld) != shownOld_) {
    const QColor normal = log->txtNEXT_EV->palette().color(QPalette::Window);
    set_background(log->txtSTATE_EV, m.stateBoxOld ? kOldLineRgb : normal.rgb() & 0xFFFFFF);
    shownOld_ = static_cast<int>(m.stateBoxOld);
  }
}

}  // namespace schedule
