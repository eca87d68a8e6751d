// The main window's Quillo frame: cmdQUILLO over the Quillo batch, its
// light, the load through the window's load command; the Quillo mode's
// arrangement of the load frame; the window's auto-repeat.

#include "setup/mainwindow/widgets/quillo_part.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/mainwindow/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/frm_main_load.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/auto_repeat.h"

namespace mainwindow {

namespace {

constexpr int kLedSize = 18;  // pixels

// Red is the fallback: its case leaves the switch and meets the final return, as would a value
// outside the three cases. Grey is never returned here, so it only shows before the first light.
LedPicture ledColour(devices::QuilloLight light) {
  switch (light) {
    case devices::QuilloLight::kYellow:
      return LedPicture::kYellow;
    case devices::QuilloLight::kGreen:
      return LedPicture::kGreen;
    case devices::QuilloLight::kRed:
      break;
  }
  return LedPicture::kRed;
}

// The answer comes from the shared state's DialogOK, which is read after the modal window closes;
// the result of exec() is not used.
bool openSetupMachineWindow(QWidget* parent) {
  devices::frmSETUP_MACHINE window(parent);
  window.exec();
  return workspace::owner().state().devices.DialogOK != 0;
}

}  // namespace

// The window owns the part as its QObject parent, and quillo_part() finds it again by the object
// name set here, so the two strings must stay equal.
QuilloPart::QuilloPart(frmMAIN& window) : QObject(&window), w_(window) {
  setObjectName(QStringLiteral("QuilloPart"));
  QGroupBox* f = window.frameQUILLO;
  // One row under the rendered list; labQUILLO names the frame.
  f->setTitle(QString());
  place(f, 180, 1740, 5640, 570);
  cmdQUILLO = make_button(f, "cmdQUILLO", QStringLiteral("&Auto configuring..."), 90, 90, 2130, 390);
  set_tooltip(cmdQUILLO, QStringLiteral("Consider ALT+A keyboard shortcut to run this."));
  chkQUILLO_LOAD = make_check(f, "chkQUILLO_LOAD", QStringLiteral("...and loading"), 2340, 142, 1590, 285);
  set_tooltip(chkQUILLO_LOAD, QStringLiteral("After configured, the device will be loaded with the current overlay."));
  ledQUILLO = make_label(f, "ledQUILLO", QString(), 4005, 150, 270, 270);
  ledQUILLO->setPixmap(led_picture(LedPicture::kGray, kLedSize));
  labQUILLO = make_label(f, "labQUILLO", QStringLiteral("Quillo mode"), 4365, 142, 1200, 285);
  set_tooltip(labQUILLO,
              QStringLiteral("Quillo mode enables quick configuring and loading of the ZEB devices, in batch."));
  set_bold(labQUILLO);

  // Kept as a replaceable function; the batch's hook tests it for empty first and then answers
  // false.
  openSetupMachine = [this] { return openSetupMachineWindow(&w_); };
  connect(cmdQUILLO, &QPushButton::clicked, this, [this] { cmdQUILLO_Click(); });

  repeat_ = new workspace::AutoRepeat(this, window.Timer_autorepeat);
  repeat_->setObjectName(QStringLiteral("mainAutoRepeat"));
}

// The hooks capture the part and read the tick box and the run state when the batch asks, not at
// the click. Without a load part the load hook stays empty.
bool QuilloPart::cmdQUILLO_Click() {
  devices::QuilloBatchHooks hooks;
  hooks.showLight = [this](devices::QuilloLight light) { showLight(light); };
  hooks.openSetupMachine = [this] { return openSetupMachine && openSetupMachine(); };
  hooks.loadTicked = [this] { return chkQUILLO_LOAD->isChecked(); };
  hooks.runActive = [this] { return w_.run_active(); };
  if (load_part(w_) != nullptr) hooks.load = [this] { return load(); };
  return devices::cmdQUILLO_Click(hooks);
}

// lit_ is set with the first light and is not reset here, so light_ has a shown value behind it
// once lit_ is true.
void QuilloPart::showLight(devices::QuilloLight light) {
  light_ = light;
  lit_ = true;
  ledQUILLO->setPixmap(led_picture(ledColour(light), kLedSize));
}

// The load command as a fresh run: the button refuses while a run goes on,
// so no run flag is left to clear. Green only when every bound machine
// took the load.
bool QuilloPart::load() {
  LoadPart* part = load_part(w_);
  if (part == nullptr) return false;
  // The machines are asked only after the command reports kLoaded; any other outcome gives false
  // at once.
  return part->command().cmdLOAD_Click() == pipeline::LoadOutcome::kLoaded && devices::every_bound_machine_loaded();
}

// A repeated call does nothing, so the button is not connected twice.
void install_quillo_part(frmMAIN& window) {
  if (quillo_part(window) == nullptr) new QuilloPart(window);
}

QuilloPart* quillo_part(frmMAIN& window) {
  return window.findChild<QuilloPart*>(QStringLiteral("QuilloPart"), Qt::FindDirectChildrenOnly);
}

// Order matters: the load button takes its top from the placed Quillo frame, and the tick boxes
// take theirs from the load button.
void arrange_quillo_layout(frmMAIN& w) {
  // Takes the top in twips and keeps the widget's x; the integer division drops any part of a
  // pixel.
  const auto moveTo = [](QWidget* widget, int top) { widget->move(widget->x(), top / kTwipsPerPixel); };
  // Rows in twips, 30 apart: the list ends at 870 + 540 = 1410, labUSED runs from 1440 to 1710,
  // and the frame starts at 1740.
  place(w.lstRENDERED, 180, 870, 5640, 540);
  place(w.labUSED, 180, 1440, 5640, 270);
  place(w.frameQUILLO, 180, 1740, 5640, 570);
  w.frameQUILLO->show();
  // Looked up by name because the window may lack this button; the load button then keeps its own
  // height.
  const QWidget* saveItems = w.findChild<QWidget*>(QStringLiteral("cmdSAVEITEMS"));
  const int height = saveItems ? saveItems->height() : w.cmdLOAD->height();
  w.cmdLOAD->setGeometry(w.cmdLOAD->x(), w.frameQUILLO->y() + w.frameQUILLO->height(), w.cmdLOAD->width(), height);
  // Back to twips, since moveTo divides by the same factor again.
  const int loadTop = w.cmdLOAD->y() * kTwipsPerPixel;
  moveTo(w.chkPLAYAFTER, loadTop);
  moveTo(w.chkTOFAILED, loadTop + 285);
  // Frame and bar share one top; draw_progress later takes the bar's position from the frame, so
  // moving the bar alone would not last.
  moveTo(w.linePROGFRAME1, 2925);
  moveTo(w.linePROGBAR1, 2925);
  place(w.labPROG1, 5100, 2880, 720, 240);
  place(w.txtDONE, 180, 3165, 5160, 285);
  moveTo(w.cmdINFO_LOADED, 3120);
}

}  // namespace mainwindow
