/*
 * Builds the controls of the Scheduling mode, ties each to a field of the view model and turns
 * what the operator does into calls of the handlers of Scheduling's parts. Control runs in a
 * circle: a signal reaches a handler, the handler changes the model, Scheduling::changed calls
 * show_model, and that writes the model back into the controls. Controls have to exist before they
 * are bound, and the first show_model comes last in the constructor because it needs the bindings.
 * Two flags are shared by the whole panel: clickBusy_ keeps button handlers from nesting, and
 * showing_ marks the time when the controls are being filled by code.
 */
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
#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/schedule/event_list.h"
#include "setup/schedule/event_overlays.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/scheduling.h"
#include "setup/schedule/widgets/schedule_pictures.h"
#include "setup/schedule/widgets/scheduling_controls.h"
#include "setup/schedule/widgets/scheduling_frames.h"

namespace schedule {

using forms::ItemRow;
using forms::ItemRowDesign;
using forms::make_check;
using forms::make_item_row;
using forms::make_label;
using forms::make_picture;
using forms::place;
using forms::set_background;
using forms::set_bold;

namespace {

// The size of the Scheduling mode's place in the main window.
constexpr int kPanelWidth = 13920;
constexpr int kPanelHeight = 10680;
constexpr int kLedSize = 22;
constexpr int kScheduledPictureSize = 64;
// The state box's colour for an older log line (its normal one is that of
// txtNEXT_EV).
constexpr uint32_t kOldLineRgb = 0xFFF3C4;

// The four tips stand in the order of the buttons named before them: add, delete, rename,
// duplicate.
const ItemRowDesign kPlaylistRow = {"lstPLAYLISTS",
                                    "cmdADD_PL",
                                    "cmdDEL_PL",
                                    "cmdREN_PL",
                                    "cmdDUP_PL",
                                    {"Add a new Playlist.", "Delete this Playlist.", "Rename this Playlist.",
                                     "Duplicate this Playlist with a new name."}};

}  // namespace

// scheduling_ is made in the initialiser because the bindings keep addresses of fields in its
// model and the connections keep references to its parts. It is declared before view_ in the
// class, so it is also destroyed after view_ and the kept addresses stay valid for as long as the
// view lives.
SchedulingPanel::SchedulingPanel(workspace::StateOwner& owner, ScheduleOwner& schedule, SchedulingHost& host,
                                 QWidget* parent)
    : QWidget(parent), scheduling_(std::make_unique<Scheduling>(owner, schedule, host)) {
  place(this, 0, 0, kPanelWidth, kPanelHeight);
  build_playlist_row();
  build_notes();
  frameEVENT = new EventFrame(this);
  log = new EventLogArea(this);
  // Made after the two frames, so that bind_controls finds every pointer it passes on already set.
  view_ = std::make_unique<SchedulingControls>(this);
  bind_controls();
  connect_playlists();
  connect_events();
  connect_schedule();
  connect_overlays();
  connect_player();
  // Nothing was shown before this point, so the call that follows puts in the state the model
  // already had; later changes arrive through this signal.
  connect(scheduling_.get(), &Scheduling::changed, this, [this] { show_model(); });
  show_model();
}

// scheduling_ and view_ are destroyed when this body ends, but the child controls are deleted
// later, by the base class. The connected lambdas hold references into scheduling_, so a late
// signal would use a destroyed object. findChildren searches all levels, which covers the controls
// inside the nested frames too.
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
  labNOTE_SCHEDULED1 =
      make_label(this, "labNOTE_SCHEDULED1", QStringLiteral("Scheduled execution of Playlist"), 1500, 1320, 6120, 450);
  set_bold(labNOTE_SCHEDULED1, 12);
  labNOTE_SCHEDULED2 = make_label(
      this, "labNOTE_SCHEDULED2",
      QStringLiteral("The application is in automatic scheduled execution mode. All ineractive features are "
                     "disabled. To reach all other features, please disable this mode with checkbox at the top."),
      1500, 1860, 6120, 1500);
}

// The view keeps the address of each field, so the model must stay the same object and be changed
// in place. Captions that come from the form or the language file use bind, which leaves the text
// alone; bind_text is for text the model writes, and bind_list for lines and selection.
void SchedulingPanel::bind_controls() {
  const SchedulingModel& m = scheduling_->model();
  SchedulingControls& v = *view_;
  v.bind(labPLAYLISTS, m.labPLAYLISTS);
  v.bind_list(lstPLAYLISTS, m.lstPLAYLISTS);
  v.bind(cmdADD_PL, m.cmdADD_PL);
  v.bind(cmdDEL_PL, m.cmdDEL_PL);
  v.bind(cmdREN_PL, m.cmdREN_PL);
  v.bind(cmdDUP_PL, m.cmdDUP_PL);
  v.bind(chkGLOBAL_SCHEDULE_PL, m.chkGLOBAL_SCHEDULE_PL);
  v.bind(imgSCHEDULED, m.imgSCHEDULED);
  v.bind(labNOTE_SCHEDULED1, m.labNOTE_SCHEDULED1);
  v.bind(labNOTE_SCHEDULED2, m.labNOTE_SCHEDULED2);
  bind_event_frame();
  bind_properties_frame();
  bind_schedule_frame();
  bind_log_area();
}

// The frame is bound as well as its controls: hiding or disabling a parent in Qt does the same to
// its children, whatever their own fields say.
void SchedulingPanel::bind_event_frame() {
  const SchedulingModel& m = scheduling_->model();
  SchedulingControls& v = *view_;
  EventFrame* f = frameEVENT;
  v.bind(f, m.frameEVENT);
  v.bind(f->labEVENTS, m.labEVENTS);
  v.bind_list(f->lstEVENTS, m.lstEVENTS);
  v.bind(f->cmdADD_EV, m.cmdADD_EV);
  v.bind(f->cmdDEL_EV, m.cmdDEL_EV);
  v.bind(f->cmdREN_EV, m.cmdREN_EV);
  v.bind(f->cmdDUP_EV, m.cmdDUP_EV);
}

void SchedulingPanel::bind_properties_frame() {
  const SchedulingModel& m = scheduling_->model();
  SchedulingControls& v = *view_;
  EventPropertiesFrame* f = frameEVENT->frameEVENT_PROP;
  v.bind(f, m.frameEVENT_PROP);
  v.bind(f->labEVENT, m.labEVENT);
  v.bind(f->imgUPDATE_EV, m.imgUPDATE_EV);
  v.bind(f->labCOMMENT_EV, m.labCOMMENT_EV);
  v.bind(f->cmdEDIT_DESCR_EV, m.cmdEDIT_DESCR_EV);
  v.bind_text(f->txtCOMMENT_EV, m.txtCOMMENT_EV);
  v.bind(f->labSCHEDULE_EV, m.labSCHEDULE_EV);
  v.bind(f->chkSCHEDULE_EV, m.chkSCHEDULE_EV);
  v.bind(f->labOVERLAYS_EV, m.labOVERLAYS_EV);
  v.bind(f->cmdADD_OVERLAY_EV, m.cmdADD_OVERLAY_EV);
  v.bind(f->cmdDEL_OVERLAY_EV, m.cmdDEL_OVERLAY_EV);
  v.bind_list(f->lstOVERLAYS_EV, m.lstOVERLAYS_EV);
  v.bind(f->labWARN_CONFLICT, m.labWARN_CONFLICT);
  v.bind_text(f->txtEVENT_PROP, m.txtEVENT_PROP);
  v.bind(f->cmdSAVE_EV, m.cmdSAVE_EV);
}

// The five text boxes use bind_text, so a value the handlers correct comes back into the box the
// operator typed it in.
void SchedulingPanel::bind_schedule_frame() {
  const SchedulingModel& m = scheduling_->model();
  SchedulingControls& v = *view_;
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  v.bind(f, m.frameSCHEDULE_PL);
  v.bind(f->chkDATE_FROM, m.chkDATE_FROM);
  v.bind(f->chkDATE_FROM_ENABLE, m.chkDATE_FROM_ENABLE);
  v.bind_text(f->txtDATE_FROM, m.txtDATE_FROM);
  v.bind(f->cmdDATE_FROM, m.cmdDATE_FROM);
  v.bind_text(f->txtTIME_FROM, m.txtTIME_FROM);
  v.bind(f->selONCE, m.selONCE);
  v.bind(f->selLOOP, m.selLOOP);
  v.bind(f->selLOOP_TILL, m.selLOOP_TILL);
  v.bind(f->chkDATE_TILL_ENABLE, m.chkDATE_TILL_ENABLE);
  v.bind_text(f->txtDATE_TILL, m.txtDATE_TILL);
  v.bind(f->cmdDATE_TILL, m.cmdDATE_TILL);
  v.bind_text(f->txtTIME_TILL, m.txtTIME_TILL);
  v.bind(f->labGAPS, m.labGAPS);
  v.bind_text(f->txtGAPS, m.txtGAPS);
  v.bind(f->cmdGAP_UP, m.cmdGAP_UP);
  v.bind(f->cmdGAP_DN, m.cmdGAP_DN);
  // The index joins three things that must agree: the box, its field in the model and the number
  // connect_schedule hands to chkDAY_Click. There are eight boxes for seven days because Sunday
  // has two possible places.
  for (size_t i = 0; i < f->chkDAY.size(); ++i) v.bind(f->chkDAY[i], m.chkDAY[i]);
}

// The LED picture, the filled part of the progress bar and the colour of the state box are not
// covered by a binding; show_player_state sets them. cmdEVENT_PLAY is bound with its text because
// its caption changes with a run.
void SchedulingPanel::bind_log_area() {
  const SchedulingModel& m = scheduling_->model();
  SchedulingControls& v = *view_;
  v.bind(log->ledEXECUTE, m.ledEXECUTE);
  v.bind_text(log->txtNEXT_EV, m.txtNEXT_EV);
  v.bind_text(log->cmdEVENT_PLAY, m.cmdEVENT_PLAY);
  v.bind_text(log->txtSTATE_EV, m.txtSTATE_EV);
  v.bind(log->linePROG2, m.linePROG2);
  v.bind_text(log->labPROG2, m.labPROG2);
  v.bind(log->labEVENT_LOG, m.labEVENT_LOG);
  v.bind_list(log->lstEVENT_LOG, m.lstEVENT_LOG);
  v.bind(log->cmdINFO_EVENT, m.cmdINFO_EVENT);
  v.bind(log->cmdCLEAR_EVENT_LOG, m.cmdCLEAR_EVENT_LOG);
}

// All buttons connected here share clickBusy_, so while one handler has a dialog open, a click on
// a different button is dropped too, not just a second click on the same one. The cast is
// unchecked: the widget passed in must really be a QAbstractButton, which holds for push, tool and
// radio buttons.
void SchedulingPanel::on_click(QWidget* button, std::function<void()> handler) {
  // A handler's dialogs and the tree it opens let the message loop run: a
  // click that arrives meanwhile is dropped rather than run inside it.
  connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, this, [this, handler] {
    forms::ReentryGuard guard(clickBusy_);
    if (guard) handler();
  });
}

// editingFinished comes both on Enter and on loss of the focus, so a handler can be given text it
// has already taken.
void SchedulingPanel::on_validate(QLineEdit* box, std::function<void(const QString&)> handler) {
  connect(box, &QLineEdit::editingFinished, this, [this, box, handler] {
    // A box that loses the focus because the model hides or disables it
    // takes the model's text instead.
    if (showing_) return;
    handler(box->text());
    // After Enter the box still has the focus, and show() leaves such a box alone while the
    // model's text is unchanged. If the handler refuses the input and the model keeps its old
    // text, this call is what puts that text back. It must follow the handler, or it would
    // overwrite the input with the text from before it.
    view_->show_text(box);
  });
}

// activated and clicked are emitted for the operator's actions, not when code sets an index or a
// tick, so filling these controls from the model does not call the handlers again. QOverload picks
// the int form, as some Qt versions also have one with a string.
void SchedulingPanel::connect_playlists() {
  PlaylistPanel& p = scheduling_->playlists();
  connect(lstPLAYLISTS, QOverload<int>::of(&QComboBox::activated), this, [&p](int i) { p.pick_playlist(i); });
  on_click(cmdADD_PL, [&p] { p.cmdADD_PL_Click(); });
  on_click(cmdDEL_PL, [&p] { p.cmdDEL_PL_Click(); });
  on_click(cmdREN_PL, [&p] { p.cmdREN_PL_Click(); });
  on_click(cmdDUP_PL, [&p] { p.cmdDUP_PL_Click(); });
  connect(chkGLOBAL_SCHEDULE_PL, &QCheckBox::clicked, this, [&p](bool on) { p.tick_scheduling(on); });
}

void SchedulingPanel::connect_events() {
  EventList& e = scheduling_->event_list();
  connect(frameEVENT->lstEVENTS, QOverload<int>::of(&QComboBox::activated), this, [&e](int i) { e.pick_event(i); });
  on_click(frameEVENT->cmdADD_EV, [&e] { e.cmdADD_EV_Click(); });
  on_click(frameEVENT->cmdDEL_EV, [&e] { e.cmdDEL_EV_Click(); });
  on_click(frameEVENT->cmdREN_EV, [&e] { e.cmdREN_EV_Click(); });
  on_click(frameEVENT->cmdDUP_EV, [&e] { e.cmdDUP_EV_Click(); });
  EventPropertiesFrame* prop = frameEVENT->frameEVENT_PROP;
  on_click(prop->cmdEDIT_DESCR_EV, [&e] { e.cmdEDIT_DESCR_EV_Click(); });
  // clicked passes the tick as it is after the click, so the handler receives the wanted state and
  // need not toggle one of its own.
  connect(prop->chkSCHEDULE_EV, &QCheckBox::clicked, this, [&e](bool on) { e.chkSCHEDULE_EV_Click(on); });
}

void SchedulingPanel::connect_schedule() {
  EventList& e = scheduling_->event_list();
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  connect(f->chkDATE_FROM, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_FROM_Click(on); });
  connect(f->chkDATE_FROM_ENABLE, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_FROM_ENABLE_Click(on); });
  connect(f->chkDATE_TILL_ENABLE, &QCheckBox::clicked, this, [&e](bool on) { e.chkDATE_TILL_ENABLE_Click(on); });
  for (int i = 0; i < 8; ++i) {
    // i is captured by value; each box keeps its own number after the loop has ended.
    connect(f->chkDAY[static_cast<size_t>(i)], &QCheckBox::clicked, this, [&e, i](bool on) { e.chkDAY_Click(i, on); });
  }
  on_click(f->selONCE, [&e] { e.selONCE_Click(); });
  on_click(f->selLOOP, [&e] { e.selLOOP_Click(); });
  on_click(f->selLOOP_TILL, [&e] { e.selLOOP_TILL_Click(); });
  on_validate(f->txtDATE_FROM, [&e](const QString& t) { e.txtDATE_FROM_Validate(t); });
  on_validate(f->txtDATE_TILL, [&e](const QString& t) { e.txtDATE_TILL_Validate(t); });
  on_validate(f->txtTIME_FROM, [&e](const QString& t) { e.txtTIME_FROM_Validate(t); });
  on_validate(f->txtTIME_TILL, [&e](const QString& t) { e.txtTIME_TILL_Validate(t); });
  on_validate(f->txtGAPS, [&e](const QString& t) { e.txtGAPS_Validate(t); });
  on_click(f->cmdDATE_FROM, [&e] { e.cmdDATE_FROM_Click(); });
  on_click(f->cmdDATE_TILL, [&e] { e.cmdDATE_TILL_Click(); });
  // Held down, the arrows repeat their step.
  auto* repeat = new forms::AutoRepeat(this);
  repeat->setObjectName(QStringLiteral("gapArrowsRepeat"));
  // Tells use_auto_repeat that this repeat may be deleted when another takes its place.
  ownRepeat_ = true;
  attach_gap_arrows(*repeat);
}

// Adds connections without removing earlier ones. Whoever changes the repeat must detach the old
// one first, or one press of an arrow would run the step once for each repeat.
void SchedulingPanel::attach_gap_arrows(forms::AutoRepeat& repeat) {
  EventList& e = scheduling_->event_list();
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  // repeat_ is a QPointer and turns null by itself if the repeat is destroyed elsewhere.
  repeat_ = &repeat;
  // The arrows take no focus, so a gap typed into the box is not yet the
  // event's when one is pressed: it is taken first and the arrow steps from
  // it, rather than from the gap before it.
  const auto step = [this, &e, f](int delta) {
    // With 5 in the model and 12 typed, pressing the up arrow first validates "12" and then steps
    // from the gap that gave. While box and model agree, as when nothing was typed, validation is
    // skipped and just the step runs.
    if (f->txtGAPS->text() != scheduling_->model().txtGAPS.text) e.txtGAPS_Validate(f->txtGAPS->text());
    e.step_gaps(delta);
  };
  // The lambda copies step, which is a local of this method and would otherwise be gone when the
  // arrow is pressed.
  repeat.attach(f->cmdGAP_UP, [step] { step(1); });
  repeat.attach(f->cmdGAP_DN, [step] { step(-1); });
}

forms::AutoRepeat* SchedulingPanel::gap_arrows_repeat() const { return repeat_; }

// Being given the repeat already in use changes nothing, so a held arrow is not interrupted and no
// second connection is made. With no old repeat left, the arrows are simply attached to the new
// one.
void SchedulingPanel::use_auto_repeat(forms::AutoRepeat& repeat) {
  if (repeat_ == &repeat) return;
  ScheduleFrame* f = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  if (forms::AutoRepeat* old = repeat_) {
    // A held arrow lets go of the old repeat, which no arrow reaches any more.
    old->stop();
    // An old repeat that the panel does not own lives on, so its connections have to be cut here;
    // other connections of the arrows stay.
    for (QToolButton* arrow : {f->cmdGAP_UP, f->cmdGAP_DN}) disconnect(arrow, nullptr, old, nullptr);
    if (ownRepeat_) delete old;
  }
  // From here on the repeat belongs to the caller, and a later change must not delete it.
  ownRepeat_ = false;
  attach_gap_arrows(repeat);
}

void SchedulingPanel::connect_overlays() {
  EventOverlaysPanel& o = scheduling_->overlays();
  EventPropertiesFrame* prop = frameEVENT->frameEVENT_PROP;
  on_click(prop->cmdADD_OVERLAY_EV, [&o] { o.cmdADD_OVERLAY_EV_Click(); });
  on_click(prop->cmdDEL_OVERLAY_EV, [&o] { o.cmdDEL_OVERLAY_EV_Click(); });
  on_click(prop->cmdSAVE_EV, [&o] { o.cmdSAVE_EV_Click(); });
  // Unlike activated, currentRowChanged follows the keyboard as well as the mouse, is also emitted
  // when code sets the row, and passes -1 when no line is current.
  connect(prop->lstOVERLAYS_EV, &QListWidget::currentRowChanged, this, [&o](int row) { o.lstOVERLAYS_EV_Click(row); });
}

void SchedulingPanel::connect_player() {
  EventPlayer& p = scheduling_->player();
  on_click(log->cmdEVENT_PLAY, [&p] { p.cmdEVENT_PLAY_Click(); });
  on_click(log->cmdINFO_EVENT, [&p] { p.cmdINFO_EVENT_Click(); });
  on_click(log->cmdCLEAR_EVENT_LOG, [&p] { p.cmdCLEAR_EVENT_LOG_Click(); });
  connect(log->lstEVENT_LOG, &QListWidget::currentRowChanged, this, [&p](int row) { p.lstEVENT_LOG_Click(row); });
}

// Text runs the other way here, from the controls into the model. change is declared first and so
// lives until all captions are written.
void SchedulingPanel::keep_captions() {
  Scheduling::Change change(*scheduling_);
  SchedulingModel& m = scheduling_->model();
  const QString caption = log->cmdEVENT_PLAY->text();
  scheduling_->player().keep_play_caption(caption);
  // During a run the model's caption is the one for the running event and is left alone; the new
  // caption has already been handed to the player for afterwards.
  if (!scheduling_->player().running()) m.cmdEVENT_PLAY.text = caption;
  const std::array<QCheckBox*, 8>& days = frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL->chkDAY;
  for (size_t i = 0; i < days.size(); ++i) m.chkDAY[i].text = days[i]->text();
}

void SchedulingPanel::show_model() {
  // A change signalled while the controls are being filled ends here instead of starting a second
  // fill inside the first. on_validate reads the same flag.
  if (showing_) return;
  showing_ = true;
  view_->show();
  show_player_state();
  showing_ = false;
}

// The values shown last are remembered, so a change elsewhere in the model does not redraw these
// parts. They start at -1; stateBoxOld converts to 0 or 1, so the first call is sure to set the
// colour.
void SchedulingPanel::show_player_state() {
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
    // QColor::rgb() carries alpha in its top byte, and the mask removes it: 0xFFF0F0F0 becomes
    // 0xF0F0F0, the same form as kOldLineRgb. The mask applies to the normal colour alone, since &
    // binds tighter than the conditional.
    set_background(log->txtSTATE_EV, m.stateBoxOld ? kOldLineRgb : normal.rgb() & 0xFFFFFF);
    shownOld_ = static_cast<int>(m.stateBoxOld);
  }
}

}  // namespace schedule
