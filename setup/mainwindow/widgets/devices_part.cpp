// The devices in the main window: the playback panel over the device link
// and its programme selection, the machine wizard and the device settings
// window, opened modally over the main window. The wizard works on KXmachs
// itself; "Manage Machines..." writes the list when it has closed, reads it
// back and reads the open overlay's bindings again, since records may have
// been renamed, removed or added while it was open, and shows that overlay
// with them. A list that cannot be written is said and counts as unsaved.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "setup/devices/bound_machines.h"
#include "setup/devices/online_link.h"
#include "setup/devices/programme_selection.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/templates/user_active.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;
using forms::make_click_label;
using forms::make_frame;
using forms::make_label;
using forms::place;
using forms::ReentryGuard;
using forms::set_bold;
using forms::show_info_small;
using forms::WidgetDialogs;

namespace {

constexpr int kInfoSeconds = 30;

// The wizard's constructor needs the dialogs, so they are built first, with the main window as
// parent, and are told of the wizard afterwards. That has to happen before exec, which returns
// only once the wizard has closed. Both live on the stack, and the wizard is destroyed before the
// dialogs it uses.
void show_machine_wizard_over(QWidget* parent, workspace::StateOwner& owner, devices::DevicesOwner& devices) {
  WidgetDialogs dialogs(parent, owner.state());
  devices::frmMACHINE_WIZARD wizard(parent, owner, devices, dialogs);
  dialogs.open_over(&wizard);
  wizard.exec();
}

bool open_setup_machine_over(QWidget* parent, workspace::StateOwner& owner, devices::DevicesOwner& devices) {
  // The scope lasts until the settings window has closed and its result is taken. The wizard's
  // function above has no scope of its own; cmdMANAG_MACH_Click holds it around the call.
  const templates::UserActiveScope active(owner);
  return devices::open_setup_machine(parent, owner, devices, owner.services());
}

}  // namespace

void frmMAIN::cmdMANAG_MACH_Click() {
  // Held to the end of the function, so a second click cannot start another round while the lists
  // are still being written and read back.
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  {
    // The external controller sees the operator at work while the wizard
    // is open; a scheduling run keeps its own state.
    const templates::UserActiveScope active(owner_);
    parts_.devices->show_machine_wizard();
  }
  // A list that could not be written is said and stays as the wizard left
  // it, unsaved: the close asks before it is lost, and the wizard's next
  // close writes it again. Both reads announce the changed machines.
  const bool saved = workspace::save_machines_ini(owner_.state());
  // The flag follows the latest attempt: a failed write sets it, and the next successful one
  // clears it again.
  main_.change(MainWindowAspect::kFlags, [saved](MainWindowState& m) { m.MachineListUnsaved = !saved; });
  // Read back only after a successful write. After a failed one the file does not hold the
  // wizard's changes, and reading it would put the old list in place of them.
  if (saved) {
    workspace::restore_machines_ini(owner_);
  } else {
    workspace::report_unwritten_files(owner_, {workspace::machines_ini_path(owner_.state().settings)});
  }
  // Without an overlay folder there are no bindings to read again. With one, the bindings are read
  // after the machines, since they refer to records the wizard may have changed. This also happens
  // after a failed write, then against the list the wizard left in memory.
  if (owner_.state().overlay.OverlayFolder.isEmpty()) return;
  workspace::restore_bind_ini(owner_);
  // The open overlay stays open; its panels show the bindings and load
  // results as they read now.
  if (!parts_.fields->overlay_open()) return;
  // The results are read before the panels are shown, so that show_overlay_properties finds
  // bindings and results both up to date.
  workspace::restore_pellam_results(owner_);
  show_overlay_properties();
}

// The widgets are built first, because the placing, the connections and both show functions use
// them. The link and the programme selection are then each connected and shown once by hand, since
// a connection brings only later changes. dialogBusy is kept as a reference, so the status box
// shares its guard with the flag's owner.
DevicesPart::DevicesPart(frmMAIN& window, workspace::StateOwner& owner, devices::DevicesOwner& devices,
                         bool& dialogBusy)
    : QObject(&window), window_(window), owner_(owner), devices_(devices), dialogBusy_(dialogBusy) {
  setObjectName(QStringLiteral("DevicesPart"));
  build_play_frame();
  // The panel's place in stacking and tab order: after the overlay panel's
  // frame, the last of the overlay frames so far (the load frame follows).
  place_before(
      window_.frameBATCH,
      {framePLAY,       ledONLINE,       txtONLINE,       cmdINFO_ONLINE,  imgSTATE_PLAY,       imgSTATE_STOP,
       imgSTATE_PAUSE,  cmdPLAY,         cmdPAUSE,        cmdSTOP,         frameSELECT_PROGRAM, labNEXT_PROGRAM,
       lstNEXT_PROGRAM, cmdPREV_PROGRAM, cmdNEXT_PROGRAM, cmdTHIS_PROGRAM, cmdAPPLY_PROGRAM,    cmdSET_NEXT_PROGRAM,
       labNEXT_SET,     labCURR_PROGRAM, txtCURR_PROGRAM});

  // Held by a member pointer and also given this part as QObject parent. That does not delete it
  // twice: members go before the QObject base, and a deleted child takes itself off its parent's
  // list.
  link_ = std::make_unique<devices::OnlineLink>(owner_, devices_, this);
  connect(link_.get(), &devices::OnlineLink::displayChanged, this, [this] { show_link_display(); });
  show_link_display();

  programmes_ = std::make_unique<devices::ProgrammeSelection>(owner_, devices_, this);
  connect(programmes_.get(), &devices::ProgrammeSelection::changed, this, [this] { show_programme_selection(); });
  // activated comes only from the operator's own choice, not from setCurrentIndex, so showing the
  // selection does not call the click handler. QOverload picks the variant that carries the index.
  connect(lstNEXT_PROGRAM, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { programmes_->lstNEXT_PROGRAM_Click(index); });
  connect(cmdPREV_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdPREV_PROGRAM_Click(); });
  connect(cmdNEXT_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdNEXT_PROGRAM_Click(); });
  connect(cmdTHIS_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdTHIS_PROGRAM_Click(); });
  connect(cmdAPPLY_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdAPPLY_PROGRAM_Click(); });
  connect(cmdSET_NEXT_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdSET_NEXT_PROGRAM_Click(); });
  show_programme_selection();

  connect(cmdPLAY, &QPushButton::clicked, this, [this] { cmdPLAY_Click(); });
  connect(cmdPAUSE, &QPushButton::clicked, this, [this] { cmdPAUSE_Click(); });
  connect(cmdSTOP, &QPushButton::clicked, this, [this] { cmdSTOP_Click(); });
  // This is a label with an onClick callback, not a button, so there is no clicked signal to
  // connect.
  cmdINFO_ONLINE->onClick = [this] { cmdINFO_ONLINE_Click(); };
}

DevicesPart::~DevicesPart() = default;

void DevicesPart::build_play_frame() {
  framePLAY = make_frame(window_.frameSELECT, "framePLAY", QStringLiteral("Playback"), 11520, 4440, 6000, 2520);
  ledONLINE = make_label(framePLAY, "ledONLINE", QString(), 180, 345, 270, 270);
  ledONLINE->setPixmap(led_picture(LedPicture::kGray, 18));
  txtONLINE = make_label(framePLAY, "txtONLINE", QString(), 540, 330, 4800, 300);
  set_bold(txtONLINE);
  cmdINFO_ONLINE = make_click_label(framePLAY, "cmdINFO_ONLINE", QString(), 5460, 300, 360, 360);
  cmdINFO_ONLINE->setPixmap(info_picture(22));
  cmdINFO_ONLINE->setCursor(Qt::PointingHandCursor);
  cmdINFO_ONLINE->setToolTip(QStringLiteral("Online device status"));

  // The table holds the addresses of the member pointers so that the loop can fill them in. All
  // three pictures lie on the same spot and start hidden; show_link_display shows at most one of
  // them.
  const struct {
    QLabel** picture;
    const char* name;
    StatePicture state;
  } pictures[] = {{&imgSTATE_PLAY, "imgSTATE_PLAY", StatePicture::kPlay},
                  {&imgSTATE_STOP, "imgSTATE_STOP", StatePicture::kStop},
                  {&imgSTATE_PAUSE, "imgSTATE_PAUSE", StatePicture::kPause}};
  for (const auto& p : pictures) {
    *p.picture = make_label(framePLAY, p.name, QString(), 180, 780, 360, 360);
    (*p.picture)->setPixmap(state_picture(p.state, 22));
    (*p.picture)->hide();
  }
  // Each button is 1640 wide with a gap of 120: 660 + 1640 + 120 = 2420, and 2420 + 1640 + 120 =
  // 4180. Stop ends at 5820, level with the info picture above (5460 + 360). A change to one width
  // moves the others.
  cmdPLAY = make_button(framePLAY, "cmdPLAY", QStringLiteral("Play"), 660, 750, 1640, 420);
  cmdPAUSE = make_button(framePLAY, "cmdPAUSE", QStringLiteral("Pause"), 2420, 750, 1640, 420);
  cmdSTOP = make_button(framePLAY, "cmdSTOP", QStringLiteral("Stop"), 4180, 750, 1640, 420);
  // icons and buttons are paired by position, so both lists must keep the same order and length,
  // and the loop's 3 must match.
  const StatePicture icons[] = {StatePicture::kPlay, StatePicture::kPause, StatePicture::kStop};
  QPushButton* buttons[] = {cmdPLAY, cmdPAUSE, cmdSTOP};
  for (int i = 0; i < 3; ++i) buttons[i]->setIcon(QIcon(state_picture(icons[i], 16)));

  // Comes after framePLAY exists, since the programme frame is created as its child.
  build_programme_frame();
}

void DevicesPart::build_programme_frame() {
  frameSELECT_PROGRAM = new QFrame(framePLAY);
  frameSELECT_PROGRAM->setObjectName(QStringLiteral("frameSELECT_PROGRAM"));
  place(frameSELECT_PROGRAM, 120, 1260, 5760, 1200);
  frameSELECT_PROGRAM->setFrameShape(QFrame::StyledPanel);
  labNEXT_PROGRAM =
      make_label(frameSELECT_PROGRAM, "labNEXT_PROGRAM", QStringLiteral("Select a program:"), 60, 90, 1740, 300);
  lstNEXT_PROGRAM = new QComboBox(frameSELECT_PROGRAM);
  lstNEXT_PROGRAM->setObjectName(QStringLiteral("lstNEXT_PROGRAM"));
  place(lstNEXT_PROGRAM, 1800, 45, 2460, 390);
  // The three small buttons are 420 wide and 30 apart: 4320, 4770 and 5220, ending at 5640. "Apply
  // now" and "Set next" below end there too: 1800 + 1890 + 60 = 3750, and 3750 + 1890 = 5640.
  cmdPREV_PROGRAM = make_button(frameSELECT_PROGRAM, "cmdPREV_PROGRAM", QStringLiteral("<"), 4320, 45, 420, 390);
  cmdPREV_PROGRAM->setToolTip(QStringLiteral("Previous program"));
  cmdNEXT_PROGRAM = make_button(frameSELECT_PROGRAM, "cmdNEXT_PROGRAM", QStringLiteral(">"), 4770, 45, 420, 390);
  cmdNEXT_PROGRAM->setToolTip(QStringLiteral("Next program"));
  cmdTHIS_PROGRAM = make_button(frameSELECT_PROGRAM, "cmdTHIS_PROGRAM", QStringLiteral("="), 5220, 45, 420, 390);
  cmdTHIS_PROGRAM->setToolTip(QStringLiteral("Select the program the machines play"));
  cmdAPPLY_PROGRAM =
      make_button(frameSELECT_PROGRAM, "cmdAPPLY_PROGRAM", QStringLiteral("Apply now"), 1800, 480, 1890, 390);
  cmdSET_NEXT_PROGRAM =
      make_button(frameSELECT_PROGRAM, "cmdSET_NEXT_PROGRAM", QStringLiteral("Set next"), 3750, 480, 1890, 390);
  labCURR_PROGRAM =
      make_label(frameSELECT_PROGRAM, "labCURR_PROGRAM", QStringLiteral("Current program:"), 60, 900, 1740, 270);
  txtCURR_PROGRAM = make_label(frameSELECT_PROGRAM, "txtCURR_PROGRAM", QString(), 1800, 900, 1890, 270);
  set_bold(txtCURR_PROGRAM);
  // Only the caption is hidden; the value beside it is simply empty. show_current_programme shows
  // the caption once there is a programme to name.
  labCURR_PROGRAM->hide();
  // What "Set next" queued, under it, until the machines play it.
  labNEXT_SET = make_label(frameSELECT_PROGRAM, "labNEXT_SET", QString(), 3750, 900, 1890, 270);
  labNEXT_SET->hide();
  // Shown by the overlay panel when the overlay has several programmes.
  frameSELECT_PROGRAM->hide();
}

void DevicesPart::start_online_link() { link_->start_online_link(); }
void DevicesPart::stop_online_link() { link_->stop_online_link(); }
void DevicesPart::show_machine_wizard() { show_machine_wizard_over(&window_, owner_, devices_); }
bool DevicesPart::open_setup_machine() { return open_setup_machine_over(&window_, owner_, devices_); }
void DevicesPart::forget_binding() { link_->forget_binding(); }
const devices::DeviceLinkState& DevicesPart::link_state() const { return devices_.state().link; }
void DevicesPart::fill_programme_list() { programmes_->fill_program_list(); }
void DevicesPart::show_programme_frame(bool shown) { frameSELECT_PROGRAM->setVisible(shown); }
// The external controller's choice goes to the same ProgrammeSelection as the panel's list and
// buttons, so both work on one selection.
bool DevicesPart::controller_programme(int32_t n, bool next) { return programmes_->controller_program(n, next); }

void DevicesPart::show_current_programme() {
  // The selection is told first. Should it emit changed, show_programme_selection runs at once and
  // may clear the current programme; the lines below then still set the final text.
  programmes_->programme_reported();
  const QString programme = devices::current_programme_caption(owner_.state(), devices_.state().link);
  txtCURR_PROGRAM->setText(programme);
  labCURR_PROGRAM->setVisible(!programme.isEmpty());
}

// The three buttons only queue a command on the owner. Play alone also hands over the play state,
// as the link has it at the moment of the click.
void DevicesPart::cmdPLAY_Click() { devices::queue_play(owner_, devices_.state().link.online_play_state); }
void DevicesPart::cmdPAUSE_Click() { devices::queue_pause(owner_); }
void DevicesPart::cmdSTOP_Click() { devices::queue_stop(owner_); }

void DevicesPart::cmdINFO_ONLINE_Click() {
  // While another dialog holds the shared flag, the click does nothing.
  ReentryGuard guard(dialogBusy_);
  if (guard)
    show_info_small(&window_, {workspace::MSG(owner_.state().messages, workspace::msg::kOnlineDeviceStatus),
                               devices_.state().link.OnlineStatusText, kInfoSeconds});
}

void DevicesPart::show_link_display() {
  const devices::LinkDisplay& d = link_->display();
  // Indexed by the numeric value of d.led: 0 gray, 1 yellow, 2 green. The order must match that
  // enum, and a further value there needs an entry here, or the index runs past the array.
  static const LedPicture kLeds[] = {LedPicture::kGray, LedPicture::kYellow, LedPicture::kGreen};
  ledONLINE->setPixmap(led_picture(kLeds[static_cast<int>(d.led)], 18));
  ledONLINE->setVisible(d.onlineShown);
  txtONLINE->setVisible(d.onlineShown);
  txtONLINE->setText(d.caption);
  txtONLINE->setToolTip(d.toolTip);
  cmdINFO_ONLINE->setVisible(d.infoButtonsShown);
  // Each picture is compared on its own, so a state that is none of the three hides them all.
  imgSTATE_PLAY->setVisible(d.picture == devices::PlayPicture::kPlay);
  imgSTATE_STOP->setVisible(d.picture == devices::PlayPicture::kStop);
  imgSTATE_PAUSE->setVisible(d.picture == devices::PlayPicture::kPause);
  cmdPLAY->setEnabled(d.playEnabled);
  cmdSTOP->setEnabled(d.stopEnabled);
  cmdPAUSE->setEnabled(d.pauseEnabled);
  // Emitted last, so whoever listens finds this panel already showing the new display.
  emit link_display_changed(d);
}

void DevicesPart::show_programme_selection() {
  const devices::ProgrammeSelection::View& v = programmes_->view();
  // Keeps the list silent until the function returns, since clear, addItems and setCurrentIndex
  // would otherwise announce index changes nobody chose.
  const QSignalBlocker quiet(lstNEXT_PROGRAM);
  QStringList shown;
  for (int i = 0; i < lstNEXT_PROGRAM->count(); ++i) shown << lstNEXT_PROGRAM->itemText(i);
  // The list is refilled only when its texts differ. Otherwise each change of the selection would
  // empty and rebuild a list the operator may have open.
  if (shown != v.entries) {
    lstNEXT_PROGRAM->clear();
    lstNEXT_PROGRAM->addItems(v.entries);
  }
  // Set even when the entries stayed the same, because clear drops the index and the selection can
  // move on its own; -1 leaves nothing selected.
  lstNEXT_PROGRAM->setCurrentIndex(v.selected);
  cmdAPPLY_PROGRAM->setEnabled(v.actionsEnabled);
  cmdSET_NEXT_PROGRAM->setEnabled(v.actionsEnabled);
  const QString next = v.nextSet.isEmpty() ? QString() : QStringLiteral("Next: ") + v.nextSet;
  // The text is cut to the label's width at this moment, with an ellipsis at its right end; the
  // tool tip carries it in full.
  labNEXT_SET->setText(labNEXT_SET->fontMetrics().elidedText(next, Qt::ElideRight, labNEXT_SET->width()));
  labNEXT_SET->setToolTip(next);
  labNEXT_SET->setVisible(!next.isEmpty());
  // fill_program_list empties the current programme until the clock's
  // next second.
  if (v.entries.isEmpty() || devices_.state().link.online_program == 0) {
    // A programme number of 0 counts as none reported. Text and caption go together here, as in
    // show_current_programme, which brings them back.
    txtCURR_PROGRAM->clear();
    labCURR_PROGRAM->hide();
  }
}

// Relies on the object name and the window parent set in the constructor; the result is nullptr
// when the window has no such part.
DevicesPart* devices_part(frmMAIN& window) {
  return window.findChild<DevicesPart*>(QStringLiteral("DevicesPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
