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

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

using forms::kTwipsPerPixel;
using forms::make_button;
using forms::make_check;
using forms::make_label;
using forms::place;
using forms::set_bold;
using forms::set_tooltip;

namespace {

constexpr int kLedSize = 18;  // pixels

// Red is the fallback: kRed leaves the switch by its break, and a value outside the three cases
// ends at the same return. With no default label, a compiler can warn when a new light is added
// without a case.
LedPicture led_colour(devices::QuilloLight light) {
  switch (light) {
    case devices::QuilloLight::kYellow: return LedPicture::kYellow;
    case devices::QuilloLight::kGreen: return LedPicture::kGreen;
    case devices::QuilloLight::kRed: break;
  }
  return LedPicture::kRed;
}

}  // namespace

// The controls go into the frame owned by the load part, so that part has to be built first. As a
// child of the window, this part is deleted with it.
QuilloPart::QuilloPart(frmMAIN& window, devices::DevicesOwner& deviceState, DeviceOps& devices, LoadPart& load)
    : QObject(&window), window_(window), deviceState_(deviceState), devices_(devices), load_(load) {
  setObjectName(QStringLiteral("QuilloPart"));
  QGroupBox* f = load.frameQUILLO;
  // One row under the rendered list; labQUILLO names the frame.
  f->setTitle(QString());
  place(f, 180, 1620, 5640, 540);
  cmdQUILLO = make_button(f, "cmdQUILLO", QStringLiteral("&Auto configuring..."), 90, 75, 2130, 390);
  set_tooltip(cmdQUILLO, QStringLiteral("Consider ALT+A keyboard shortcut to run this."));
  chkQUILLO_LOAD = make_check(f, "chkQUILLO_LOAD", QStringLiteral("...and loading"), 2340, 127, 1590, 285);
  set_tooltip(chkQUILLO_LOAD, QStringLiteral("After configured, the device will be loaded with the current overlay."));
  ledQUILLO = make_label(f, "ledQUILLO", QString(), 4005, 135, 270, 270);
  // Grey has no QuilloLight value: it is painted here directly, and lit_ stays false until
  // show_light runs for the first time.
  ledQUILLO->setPixmap(led_picture(LedPicture::kGray, kLedSize));
  labQUILLO = make_label(f, "labQUILLO", QStringLiteral("Quillo mode"), 4365, 127, 1200, 285);
  set_tooltip(labQUILLO,
              QStringLiteral("Quillo mode enables quick configuring and loading of the ZEB devices, in batch."));
  set_bold(labQUILLO);

  connect(cmdQUILLO, &QPushButton::clicked, this, [this] { cmdQUILLO_Click(); });
}

forms::AutoRepeat& QuilloPart::auto_repeat() { return *window_.arrowRepeat; }

// Passes this part as the batch's host, so the batch reaches the light, the tick box and the load
// through the private overrides below. The bool is the batch's own answer, not the light's colour.
bool QuilloPart::cmdQUILLO_Click() { return devices::cmdQUILLO_Click(window_.state_owner(), deviceState_, *this); }

// light_ already holds kYellow before any press, so light() means something only once lit_ is set
// here.
void QuilloPart::show_light(devices::QuilloLight light) {
  light_ = light;
  lit_ = true;
  ledQUILLO->setPixmap(led_picture(led_colour(light), kLedSize));
}

bool QuilloPart::load_wanted() const { return chkQUILLO_LOAD->isChecked(); }

bool QuilloPart::run_active() const { return load_.run_active(); }

// The load command as a fresh run: the button refuses while a run goes on,
// so no run flag is left to clear. Green only when every bound machine
// took the load.
bool QuilloPart::run_load() {
  // The order counts: the machines are checked after the load command has returned, on the state
  // it left, and not at all if the outcome was anything but kLoaded.
  return load_.command().cmdLOAD_Click() == loads::LoadOutcome::kLoaded &&
         devices::every_bound_machine_loaded(window_.state_owner().state());
}

QuilloPart* quillo_part(frmMAIN& window) {
  // The name has to stay the same as the one set in the constructor, or the part is no longer
  // found.
  return window.findChild<QuilloPart*>(QStringLiteral("QuilloPart"), Qt::FindDirectChildrenOnly);
}

forms::AutoRepeat* main_auto_repeat(frmMAIN& window) { return window.arrowRepeat; }

// Rows follow each other from the top, in twips: the list takes 840 to 1335, labUSED 1350 to 1605
// and the Quillo frame 1620 to 2160, where cmdLOAD then starts. Changing one height means moving
// the rows below it.
void arrange_quillo_layout(frmMAIN& window) {
  LoadPart* part = load_part(window);
  if (part == nullptr) return;
  LoadPart& w = *part;
  const auto moveTo = [](QWidget* widget, int top) { widget->move(widget->x(), top / kTwipsPerPixel); };
  place(w.lstRENDERED, 180, 840, 5640, 495);
  place(w.labUSED, 180, 1350, 5640, 255);
  place(w.frameQUILLO, 180, 1620, 5640, 540);
  w.frameQUILLO->show();
  // cmdSAVEITEMS is looked up by name in the whole window; where it is missing, cmdLOAD keeps its
  // present height.
  const QWidget* saveItems = window.findChild<QWidget*>(QStringLiteral("cmdSAVEITEMS"));
  const int height = saveItems ? saveItems->height() : w.cmdLOAD->height();
  w.cmdLOAD->setGeometry(w.cmdLOAD->x(), w.frameQUILLO->y() + w.frameQUILLO->height(), w.cmdLOAD->width(), height);
  // Widget geometry is in pixels while place takes twips, hence the conversion back. With loadTop
  // at 2160 the two boxes fill 2160 to 2430 and 2430 to 2700, ending where labPROG1 begins.
  const int loadTop = w.cmdLOAD->y() * kTwipsPerPixel;
  place(w.chkPLAYAFTER, 3840, loadTop, 1980, 270);
  place(w.chkTOFAILED, 3840, loadTop + 270, 1980, 270);
  moveTo(w.linePROGFRAME1, 2730);
  moveTo(w.linePROGBAR1, 2730);
  place(w.labPROG1, 5100, 2700, 720, 240);
  moveTo(w.txtDONE, 2985);
  moveTo(w.cmdINFO_LOADED, 3060);
}

}  // namespace mainwindow
