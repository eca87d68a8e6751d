// The event player's side of the Scheduling mode at its fixed places (positions in
// form units, relative to the area).

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/schedule/widgets/schedule_pictures.h"
#include "setup/schedule/widgets/scheduling_frames.h"

namespace schedule {

using forms::make_box_label;
using forms::make_button;
using forms::make_label;
using forms::make_list;
using forms::make_picture;
using forms::place;
using forms::set_background;
using forms::set_bold;

namespace {

const uint32_t kBoxRgb = 0xFFFFFF;
const uint32_t kBarRgb = 0x2E7D32;
const int kLedSize = 22;

}  // namespace

EventLogArea::EventLogArea(QWidget* parent) : QWidget(parent) {
  // The area itself gets no object name, so ModelView takes no state for it and only handles the
  // named controls inside.
  place(this, 7860, 1020, 5940, 9540);
  ledEXECUTE = make_picture(this, "ledEXECUTE", 0, 90, 390, 390);
  ledEXECUTE->setPixmap(led_picture(Led::kOff, kLedSize));
  txtNEXT_EV = make_box_label(this, "txtNEXT_EV", kBoxRgb, 480, 0, 5460, 600);
  cmdEVENT_PLAY = make_button(this, "cmdEVENT_PLAY", QStringLiteral("Fire this event"), 0, 780, 5940, 570);
  set_bold(cmdEVENT_PLAY, 10);
  txtSTATE_EV = make_box_label(this, "txtSTATE_EV", kBoxRgb, 0, 1470, 5940, 930);

  linePROG2 = new QFrame(this);
  linePROG2->setObjectName(QStringLiteral("linePROG2"));
  linePROG2->setFrameShape(QFrame::Box);
  linePROG2->setFrameShadow(QFrame::Sunken);
  place(linePROG2, 0, 2520, 5100, 225);
  // A child of linePROG2, so its geometry counts from the corner of that frame. It has no name,
  // which leaves its size to set_progress() alone.
  bar_ = new QFrame(linePROG2);
  set_background(bar_, kBarRgb);
  // Reads the inner area of linePROG2 and resizes bar_, so it may only run once the frame has its
  // shape and place and the bar exists.
  set_progress(0);
  labPROG2 = make_label(this, "labPROG2", QStringLiteral("0%"), 5190, 2475, 750, 300);
  labPROG2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  labEVENT_LOG = make_label(this, "labEVENT_LOG", QStringLiteral("Event log:"), 0, 2910, 3000, 330);
  set_bold(labEVENT_LOG, 10);
  lstEVENT_LOG = make_list(this, "lstEVENT_LOG", 0, 3240, 5940, 5610);
  cmdINFO_EVENT = make_button(this, "cmdINFO_EVENT", QStringLiteral("Details..."), 0, 9000, 2220, 450);
  cmdINFO_EVENT->setToolTip(QStringLiteral("Show the detailed results of the selected event."));
  cmdCLEAR_EVENT_LOG = make_button(this, "cmdCLEAR_EVENT_LOG", QStringLiteral("Clear log"), 3720, 9000, 2220, 450);
  cmdCLEAR_EVENT_LOG->setToolTip(QStringLiteral("Remove every line from the event log."));
}

// Values outside 0 to 100 are clamped, so the bar cannot leave its frame. The product is taken
// before the division because p / 100 alone would be 0 for every value below 100; an inner width
// of 330 at 33 percent gives 10890 / 100 = 108 pixels. The caption labPROG2 is not touched here,
// and the bar is not resized with its frame until the next call.
void EventLogArea::set_progress(int percent) {
  const int p = std::min(100, std::max(0, percent));
  const QRect inner = linePROG2->contentsRect();
  bar_->setGeometry(inner.left(), inner.top(), inner.width() * p / 100, inner.height());
}

}  // namespace schedule
