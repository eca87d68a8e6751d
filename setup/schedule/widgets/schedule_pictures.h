#pragma once
// The pictures of the Scheduling mode, drawn at the control's size: the
// LED of ledEXECUTE in each of its states, the clock of imgSCHEDULED, the
// unsaved-changes mark imgUPDATE_EV and the calendar of the date buttons.

#include <QPixmap>

#include "setup/schedule/scheduling_model.h"

namespace schedule {

QPixmap led_picture(Led led, int size);
QPixmap scheduled_picture(int size);
QPixmap unsaved_picture(int size);
QPixmap calendar_picture(int size);

}  // namespace schedule
