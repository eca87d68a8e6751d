// The event frames at their fixed places (positions in form units, relative to each
// frame).

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/schedule/event_editor.h"
#include "setup/schedule/widgets/schedule_pictures.h"
#include "setup/schedule/widgets/scheduling_frames.h"

namespace schedule {

using forms::ItemRow;
using forms::ItemRowDesign;
using forms::make_box_label;
using forms::make_button;
using forms::make_check;
using forms::make_free_option;
using forms::make_item_row;
using forms::make_label;
using forms::make_list;
using forms::make_picture;
using forms::make_picture_button;
using forms::make_text_box;
using forms::place;
using forms::set_bold;

namespace {

const uint32_t kBoxRgb = 0xFFFFFF;
const int kPictureSize = 18;

// The tooltips stand in the order of the buttons: add, delete, rename, duplicate.
const ItemRowDesign kEventRow = {
    "lstEVENTS",
    "cmdADD_EV",
    "cmdDEL_EV",
    "cmdREN_EV",
    "cmdDUP_EV",
    {"Add a new Event.", "Delete this Event.", "Rename this Event.", "Duplicate this Event with a new name."}};

// Indexed like chkDAY. Seven days take eight entries because Sunday stands at both 6 and 7, one
// for each end of the column; kDayNames below must keep the same order.
const char* const kDayCaptions[8] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su", "Su"};
const char* const kDayNames[8] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday",    "Sunday"};

// At 15 form units a pixel the button is 24 pixels square, which leaves 3 pixels on each side of
// the 18 pixel picture. The icon size is set to the picture's own size so that Qt does not scale
// it down.
QToolButton* calendar_button(QWidget* parent, const char* name, int left, int top) {
  QToolButton* b = make_picture_button(parent, name, left, top, 360, 360);
  b->setIcon(QIcon(calendar_picture(kPictureSize)));
  b->setIconSize(QSize(kPictureSize, kPictureSize));
  return b;
}

// Both arrows share the left edge and the height of 195, so only `top` differs. Placed at 2130 and
// 2325 they meet without a gap and end at 2520, exactly where the text box beside them ends (2130
// + 390).
QToolButton* arrow_button(QWidget* parent, const char* name, Qt::ArrowType arrow, int top) {
  QToolButton* b = make_picture_button(parent, name, 4080, top, 330, 195);
  b->setArrowType(arrow);
  // Keeps the button's border drawn all the time instead of only under the mouse.
  b->setAutoRaise(false);
  return b;
}

}  // namespace

// ---- frameSCHEDULE_PL ----

ScheduleFrame::ScheduleFrame(QWidget* parent) : QGroupBox(parent) {
  // ModelView looks controls up by object name, so changing a name here also changes the key under
  // which the model is asked for its state.
  setObjectName(QStringLiteral("frameSCHEDULE_PL"));
  place(this, 120, 1860, 7170, 3060);
  // Qt's default Tab order follows the order of creation, so swapping these steps changes how the
  // operator moves through the frame by keyboard.
  build_from_row();
  build_till_rows();
  build_gaps_row();
  build_days();
}

// A row of the date box's switch, the date with its calendar button and the
// time, at `top`.
struct DateRow {
  QCheckBox* dateSwitch;
  QLineEdit* date;
  QToolButton* calendar;
  QLineEdit* time;
};

// Both date lines are built here, so the From and the Till controls stand in the same columns and
// only `top` differs. The returned struct just carries the pointers to the frame's members; the
// controls themselves belong to `parent`.
DateRow date_row(QWidget* parent, const char* dateSwitch, const char* date, const char* calendar, const char* time,
                 int top) {
  DateRow row{};
  // The switch is 330 high and the text boxes are 360, so 15 units down centres it on the line.
  row.dateSwitch = make_check(parent, dateSwitch, QString(), 1680, top + 15, 300, 330);
  row.dateSwitch->setToolTip(
      QStringLiteral("If checked, use particular date; otherwise only time in effect, for each date."));
  // The X text only shows the shape of a date; it is not a value that could be parsed as one. The
  // time box below starts in the same way.
  row.date = make_text_box(parent, date, QStringLiteral("XXXX-XX-XX"), kDateBoxLimit, 2010, top, 1380, 360);
  row.calendar = calendar_button(parent, calendar, 3420, top);
  row.time = make_text_box(parent, time, QStringLiteral("XX:XX:XX"), kTimeBoxLimit, 3870, top, 1140, 360);
  return row;
}

// The check box is placed at 330 to be level with the row's own switch, which date_row() puts at
// 315 + 15. If the line is moved, both numbers have to change together.
void ScheduleFrame::build_from_row() {
  chkDATE_FROM = make_check(this, "chkDATE_FROM", QStringLiteral("From"), 150, 330, 1500, 330);
  chkDATE_FROM->setToolTip(QStringLiteral("Start execution from this date and time (inclusive)."));
  const DateRow row = date_row(this, "chkDATE_FROM_ENABLE", "txtDATE_FROM", "cmdDATE_FROM", "txtTIME_FROM", 315);
  chkDATE_FROM_ENABLE = row.dateSwitch;
  txtDATE_FROM = row.date;
  cmdDATE_FROM = row.calendar;
  txtTIME_FROM = row.time;
}

// Once and Loop share the line at 930. Loop until heads the date line instead, at 1500, which is
// 1485 + 15 and so level with that row's switch.
void ScheduleFrame::build_till_rows() {
  selONCE = make_free_option(this, "selONCE", QStringLiteral("Once"), 150, 930, 1500, 330);
  selONCE->setToolTip(QStringLiteral("Fire the event once."));
  selLOOP = make_free_option(this, "selLOOP", QStringLiteral("Loop"), 1680, 930, 1500, 330);
  selLOOP->setToolTip(QStringLiteral("Keep loop firing the event (consider Repeat Every in loop please!)."));
  selLOOP_TILL = make_free_option(this, "selLOOP_TILL", QStringLiteral("Loop until"), 150, 1500, 1500, 330);
  selLOOP_TILL->setToolTip(QStringLiteral(
      "Keep loop firing the event (consider Repeat Every in loop please!) till the selected date/time."));
  const DateRow row = date_row(this, "chkDATE_TILL_ENABLE", "txtDATE_TILL", "cmdDATE_TILL", "txtTIME_TILL", 1485);
  chkDATE_TILL_ENABLE = row.dateSwitch;
  txtDATE_TILL = row.date;
  cmdDATE_TILL = row.calendar;
  txtTIME_TILL = row.time;
}

// The box starts at 2130 and is 390 high, which the two arrows split between them; a change to its
// height or top has to be carried over to both arrow positions.
void ScheduleFrame::build_gaps_row() {
  labGAPS = make_label(this, "labGAPS", QStringLiteral("Repeat Every (hours:minutes):"), 150, 2190, 2730, 330);
  labGAPS->setToolTip(QStringLiteral("Make pause before the next firing of Event in loop."));
  txtGAPS = make_text_box(this, "txtGAPS", QStringLiteral("XXXX"), kGapsBoxLimit, 2910, 2130, 1140, 390);
  cmdGAP_UP = arrow_button(this, "cmdGAP_UP", Qt::UpArrow, 2130);
  cmdGAP_DN = arrow_button(this, "cmdGAP_DN", Qt::DownArrow, 2325);
}

// A column of day boxes: the second Sunday (index 7) above Monday, the
// first (index 6) below Saturday; the view model shows one of the two.
void ScheduleFrame::build_days() {
  // The separator gets no object name, so ModelView passes over it and it stays as drawn here.
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::VLine);
  rule->setFrameShadow(QFrame::Sunken);
  place(rule, 5400, 150, 30, 2760);
  for (int i = 0; i < 8; ++i) {
    // Index 7 goes to the top and the others move down by one: i = 7 gives row 0 at 180, Monday (i
    // = 0) gives row 1 at 510, and i = 6 gives row 7 at 180 + 2310 = 2490.
    const int row = i == 7 ? 0 : i + 1;
    // All eight boxes get the same object name; the "index" property set next tells them apart.
    QCheckBox* day = make_check(this, "chkDAY", QString::fromLatin1(kDayCaptions[i]), 5700, 180 + row * 330, 1320, 330);
    // model_name() reads this property and appends it, so the box for Thursday is known to the
    // model as "chkDAY(3)". Without it all eight would be looked up under one name.
    day->setProperty("index", i);
    day->setToolTip(QString::fromLatin1(kDayNames[i]) + QStringLiteral("; check to include."));
    // The array slot equals the "index" property, so chkDAY[3] and the model's "chkDAY(3)" are the
    // same box.
    chkDAY[static_cast<size_t>(i)] = day;
  }
}

// ---- frameEVENT_PROP ----

EventPropertiesFrame::EventPropertiesFrame(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("frameEVENT_PROP"));
  place(this, 60, 1110, 7440, 8400);
  build_description();
  // The schedule frame takes 1860 to 4920 of this frame, between the description above and the
  // overlays, which start at 4980. It is created between the two so that the default Tab order
  // runs from top to bottom.
  frameSCHEDULE_PL = new ScheduleFrame(this);
  build_overlays();
}

void EventPropertiesFrame::build_description() {
  labEVENT = make_label(this, "labEVENT", QStringLiteral("This event properties:"), 120, 240, 4800, 330);
  set_bold(labEVENT, 10);
  imgUPDATE_EV = make_picture(this, "imgUPDATE_EV", 6900, 180, 390, 390);
  // The mark is drawn 22 pixels wide for a place of 390 units, or 26 pixels, and so keeps a small
  // margin.
  imgUPDATE_EV->setPixmap(unsaved_picture(kPictureSize + 4));
  imgUPDATE_EV->setToolTip(QStringLiteral("Something changed. Click to save."));
  labCOMMENT_EV =
      make_label(this, "labCOMMENT_EV", QStringLiteral("My description for this event:"), 120, 660, 4800, 300);
  labCOMMENT_EV->setToolTip(QStringLiteral("Any description of you choice, for your convenience."));
  cmdEDIT_DESCR_EV = make_button(this, "cmdEDIT_DESCR_EV", QStringLiteral("Edit"), 6240, 585, 1050, 390);
  cmdEDIT_DESCR_EV->setToolTip(QStringLiteral("Edit your description."));
  // A label with a box rather than an input field: the description is shown here, and the Edit
  // button above is the way to change it.
  txtCOMMENT_EV = make_box_label(this, "txtCOMMENT_EV", kBoxRgb, 120, 1020, 7170, 360);
  labSCHEDULE_EV = make_label(this, "labSCHEDULE_EV", QStringLiteral("This event scheduling:"), 120, 1500, 2820, 330);
  set_bold(labSCHEDULE_EV);
  chkSCHEDULE_EV = make_check(this, "chkSCHEDULE_EV", QStringLiteral("Enable scheduling"), 3000, 1470, 3000, 360);
  chkSCHEDULE_EV->setToolTip(QStringLiteral("When enabled, Event will fire automatically."));
}

void EventPropertiesFrame::build_overlays() {
  labOVERLAYS_EV =
      make_label(this, "labOVERLAYS_EV", QStringLiteral("Overlays to be loaded in this event:"), 120, 5040, 5400, 330);
  set_bold(labOVERLAYS_EV);
  labOVERLAYS_EV->setToolTip(QStringLiteral("Firing of an Event will include any number of Overlays to be loaded."));
  cmdADD_OVERLAY_EV = make_button(this, "cmdADD_OVERLAY_EV", QStringLiteral("+"), 6270, 4980, 480, 390);
  cmdADD_OVERLAY_EV->setToolTip(
      QStringLiteral("First, select an Overlay in My Overlays. Click here to add it to Event."));
  cmdDEL_OVERLAY_EV = make_button(this, "cmdDEL_OVERLAY_EV", QStringLiteral("-"), 6810, 4980, 480, 390);
  cmdDEL_OVERLAY_EV->setToolTip(QStringLiteral("Delete this Overlay from the Event."));
  lstOVERLAYS_EV = make_list(this, "lstOVERLAYS_EV", 120, 5400, 7170, 2070);
  // The lines line up their marks by blanks.
  lstOVERLAYS_EV->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  labWARN_CONFLICT =
      make_label(this, "labWARN_CONFLICT", QStringLiteral("** Conflicting bindings to a device"), 120, 7560, 5280, 330);
  set_bold(labWARN_CONFLICT);
  // The style sheet sets nothing but the colour, so the bold font set just before stays in effect.
  labWARN_CONFLICT->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
  txtEVENT_PROP = make_label(this, "txtEVENT_PROP", QStringLiteral("-"), 120, 7890, 5280, 330);
  cmdSAVE_EV = make_button(this, "cmdSAVE_EV", QStringLiteral("Save event"), 5520, 7620, 1770, 510);
  set_bold(cmdSAVE_EV);
  cmdSAVE_EV->setToolTip(QStringLiteral("Save changes to current Event."));
}

// ---- frameEVENT ----

EventFrame::EventFrame(QWidget* parent) : QGroupBox(parent) {
  // The frames are nested, and each position counts from the frame around it. The schedule frame
  // is at 120, 1860 in the properties frame, which is at 60, 1110 in this one, so it appears here
  // at 180, 2970; moving an outer frame carries everything inside along.
  setObjectName(QStringLiteral("frameEVENT"));
  place(this, 120, 1020, 7560, 9600);
  labEVENTS = make_label(this, "labEVENTS", QStringLiteral("My Events in this playlist:"), 120, 240, 4800, 300);
  set_bold(labEVENTS, 10);
  labEVENTS->setToolTip(QStringLiteral(
      "Events in playlist comprise Overlays to be loaded. Events may be scheduled for automatic firing."));
  // The row helper makes the list and its four buttons in one go from kEventRow. Only the pointers
  // are copied into the members, so `row` may go out of scope afterwards.
  const ItemRow row = make_item_row(this, kEventRow, 120, 555);
  lstEVENTS = row.list;
  cmdADD_EV = row.add;
  cmdDEL_EV = row.del;
  cmdREN_EV = row.ren;
  cmdDUP_EV = row.dup;
  frameEVENT_PROP = new EventPropertiesFrame(this);
}

}  // namespace schedule
