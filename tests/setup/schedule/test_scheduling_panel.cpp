// The Scheduling mode's window on the offscreen platform: its controls at
// their fixed places, the view model in them, and the operator's clicks and typing
// reaching the handlers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/schedule/widgets/scheduling_controls.h"
#include "setup/schedule/widgets/scheduling_frames.h"
#include "setup/schedule/widgets/scheduling_panel.h"
#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule::items_of;
using schedule_test::SchedulingTest;

// The name of a control: its objectName, with "(index)" for an element of a
// control array.
QString model_name(const QWidget* control) {
  // The index property is set on elements of a control array alone, and an unset dynamic property
  // reads back as an invalid QVariant. A day box with objectName chkDAY and index 6 therefore
  // becomes "chkDAY(6)", the form that find() compares with.
  const QVariant index = control->property("index");
  if (!index.isValid()) return control->objectName();
  return control->objectName() + QLatin1Char('(') + QString::number(index.toInt()) + QLatin1Char(')');
}

// Qt gives helper children inside its composite widgets, such as the viewport of a list, names
// that begin with "qt_". These and nameless widgets are left out, so that the overlap check and
// the count of bound controls see the panel's own controls.
bool named(const QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"); }

// The controls that enable_playlist_controls switches.
const char* const kPlaylistEditingControls[] = {"chkGLOBAL_SCHEDULE_PL",
                                                "lstPLAYLISTS",
                                                "cmdADD_PL",
                                                "cmdDUP_PL",
                                                "cmdDEL_PL",
                                                "cmdREN_PL",
                                                "lstEVENTS",
                                                "cmdADD_EV",
                                                "cmdDUP_EV",
                                                "cmdDEL_EV",
                                                "cmdREN_EV",
                                                "cmdEDIT_DESCR_EV",
                                                "cmdADD_OVERLAY_EV",
                                                "cmdDEL_OVERLAY_EV",
                                                "frameSCHEDULE_PL",
                                                "chkSCHEDULE_EV",
                                                "cmdSAVE_EV",
                                                "lstOVERLAYS_EV"};

// Runs the cases of SchedulingTest through a real panel: the two overrides put the window in the
// place where the base fixture gets its Scheduling. The helpers reach controls by name, act on
// them as an operator would and read the result from the widgets, while the replies, the host and
// the playlist files come from the base.
class SchedulingPanelTest : public SchedulingTest {
 protected:
  // The reference handed back is obtained from the window, so it may be used until
  // drop_scheduling() resets that window and no longer.
  schedule::Scheduling& make_scheduling() override {
    window = std::make_unique<schedule::SchedulingPanel>(workspace::owner(), scheduleState, host);
    return window->scheduling();
  }
  void drop_scheduling() override { window.reset(); }

  // The control of that object name (an element of a control array as
  // "name(i)").
  template <typename W = QWidget>
  W* find(const QString& name) {
    // findChildren goes down through the nested frames, so a control is found wherever it lies. A
    // widget with the right name but another type than W is passed over and the search goes on.
    // The helpers below use the returned pointer without a check, so the name they are given has
    // to exist with the type they ask for.
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (model_name(w) == name) {
        if (auto* typed = qobject_cast<W*>(w)) return typed;
      }
    }
    ADD_FAILURE() << "no control " << name.toStdString();
    return nullptr;
  }
  // isVisibleTo tells whether the control would be seen if the window were shown, so tests can ask
  // this without calling show(). A control inside a hidden frame counts as not shown, even when it
  // was not hidden itself.
  bool shown(const QString& name) { return find(name)->isVisibleTo(window.get()); }
  // isEnabled is also false when a parent is disabled, so a control inside a switched-off frame
  // counts as not usable.
  bool usable(const QString& name) { return find(name)->isEnabled(); }
  // Reads labels, buttons and line edits. A control of another kind, such as a combo box, gives an
  // empty string, so lists are read through currentText() or items_of() instead.
  QString text(const QString& name) {
    QWidget* w = find(name);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* t = qobject_cast<QLineEdit*>(w)) return t->text();
    return QString();
  }
  bool ticked(const QString& name) { return find<QAbstractButton>(name)->isChecked(); }
  // QAbstractButton::click works on a button that is not shown but does nothing on a disabled one.
  // Where a click could be lost this way, check usable() first.
  void click(const QString& name) { find<QAbstractButton>(name)->click(); }
  // The operator picks line `index` of a drop-down list.
  void pick(const QString& name, int index) {
    // setCurrentIndex changes the line but does not emit activated, which Qt keeps for a choice
    // made by the user. The signal is emitted by hand afterwards, so that a handler of it finds
    // the new line already current.
    auto* list = find<QComboBox>(name);
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // Types into the text box and leaves it with Enter.
  void type(const QString& name, const QString& typed) {
    // With the old text selected, the first key replaces it; otherwise the typed characters would
    // be added to what the box holds. Return makes the line edit report that editing is finished,
    // which is when the panel takes the value.
    auto* box = find<QLineEdit>(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
  }

  // Machines M1 and M2; overlays A and B bound to M1, C to M2; a playlist
  // Promo with the events Evening (no overlays) and Morning (A, B, C).
  void promo() {
    // The events are given as Morning, Evening but are listed by name, so index 0 is Evening and
    // index 1 is Morning. Listing the playlists with "Promo" makes it current with Evening as its
    // event; tests that edit without picking an event first work on Evening.
    machines({"M1", "M2"});
    overlayFolder("A", {"M1"});
    overlayFolder("B", {"M1"});
    overlayFolder("C", {"M2"});
    host.tree = {"A", "B", "C"};
    playlist("Promo", {{"Morning", event_lines({"A", "B", "C"})}, {"Evening", event_lines({})}});
    playlist("Spring");
    playlist_panel().list_playlists("Promo");
  }

  std::unique_ptr<schedule::SchedulingPanel> window;
};

// Every control of the mode, with the frame it lies in.
struct Placed {
  const char* name;
  const char* frame;  // "" : the panel itself
};

// The eight chkDAY boxes are not in this table; the layout test goes through them by index. The
// frame named here need not be the direct parent, as that test walks up all the ancestors.
const Placed kControls[] = {
    {"labPLAYLISTS", ""},
    {"lstPLAYLISTS", ""},
    {"cmdADD_PL", ""},
    {"cmdDEL_PL", ""},
    {"cmdREN_PL", ""},
    {"cmdDUP_PL", ""},
    {"chkGLOBAL_SCHEDULE_PL", ""},
    {"labNOTE_SCHEDULED1", ""},
    {"labNOTE_SCHEDULED2", ""},
    {"imgSCHEDULED", ""},
    {"ledEXECUTE", ""},
    {"txtNEXT_EV", ""},
    {"cmdEVENT_PLAY", ""},
    {"txtSTATE_EV", ""},
    {"linePROG2", ""},
    {"labPROG2", ""},
    {"lstEVENT_LOG", ""},
    {"cmdINFO_EVENT", ""},
    {"cmdCLEAR_EVENT_LOG", ""},
    {"frameEVENT", ""},
    {"labEVENTS", "frameEVENT"},
    {"lstEVENTS", "frameEVENT"},
    {"cmdADD_EV", "frameEVENT"},
    {"cmdDEL_EV", "frameEVENT"},
    {"cmdREN_EV", "frameEVENT"},
    {"cmdDUP_EV", "frameEVENT"},
    {"frameEVENT_PROP", "frameEVENT"},
    {"labEVENT", "frameEVENT_PROP"},
    {"labCOMMENT_EV", "frameEVENT_PROP"},
    {"txtCOMMENT_EV", "frameEVENT_PROP"},
    {"cmdEDIT_DESCR_EV", "frameEVENT_PROP"},
    {"imgUPDATE_EV", "frameEVENT_PROP"},
    {"labSCHEDULE_EV", "frameEVENT_PROP"},
    {"chkSCHEDULE_EV", "frameEVENT_PROP"},
    {"frameSCHEDULE_PL", "frameEVENT_PROP"},
    {"labOVERLAYS_EV", "frameEVENT_PROP"},
    {"lstOVERLAYS_EV", "frameEVENT_PROP"},
    {"cmdADD_OVERLAY_EV", "frameEVENT_PROP"},
    {"cmdDEL_OVERLAY_EV", "frameEVENT_PROP"},
    {"labWARN_CONFLICT", "frameEVENT_PROP"},
    {"txtEVENT_PROP", "frameEVENT_PROP"},
    {"cmdSAVE_EV", "frameEVENT_PROP"},
    {"chkDATE_FROM", "frameSCHEDULE_PL"},
    {"chkDATE_FROM_ENABLE", "frameSCHEDULE_PL"},
    {"txtDATE_FROM", "frameSCHEDULE_PL"},
    {"cmdDATE_FROM", "frameSCHEDULE_PL"},
    {"txtTIME_FROM", "frameSCHEDULE_PL"},
    {"selONCE", "frameSCHEDULE_PL"},
    {"selLOOP", "frameSCHEDULE_PL"},
    {"selLOOP_TILL", "frameSCHEDULE_PL"},
    {"chkDATE_TILL_ENABLE", "frameSCHEDULE_PL"},
    {"txtDATE_TILL", "frameSCHEDULE_PL"},
    {"cmdDATE_TILL", "frameSCHEDULE_PL"},
    {"txtTIME_TILL", "frameSCHEDULE_PL"},
    {"labGAPS", "frameSCHEDULE_PL"},
    {"txtGAPS", "frameSCHEDULE_PL"},
    {"cmdGAP_UP", "frameSCHEDULE_PL"},
    {"cmdGAP_DN", "frameSCHEDULE_PL"},
};

// Named controls shown at once in the same parent that overlap.
QStringList overlapping(QWidget* root) {
  // Gathers the named controls that are visible within root, then compares each pair once, since j
  // starts behind i. The answer is a list of "a/b" names, so a failed comparison with an empty
  // list prints which controls collide.
  QStringList out;
  QList<QWidget*> all;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (named(w) && w->isVisibleTo(root)) all << w;
  }
  for (int i = 0; i < all.size(); ++i) {
    for (int j = i + 1; j < all.size(); ++j) {
      // geometry() is relative to the parent, so rectangles can be compared between siblings only.
      // Controls that merely touch do not count: one at x 0 with width 10 covers pixels 0 to 9 and
      // does not intersect a neighbour that starts at x 10.
      if (all[i]->parentWidget() == all[j]->parentWidget() && all[i]->geometry().intersects(all[j]->geometry())) {
        out << model_name(all[i]) + "/" + model_name(all[j]);
      }
    }
  }
  return out;
}

TEST_F(SchedulingPanelTest, ControlsLieInsideTheirFramesWithoutOverlapping) {
  for (const Placed& c : kControls) {
    QWidget* w = find(c.name);
    ASSERT_NE(w, nullptr);
    // An empty frame name stands for the panel itself. The loop below climbs from the control's
    // parent until it meets that frame or runs out of parents, so a control nested more deeply
    // still counts as inside.
    QWidget* frame = *c.frame == 0 ? window.get() : find(c.frame);
    bool inside = false;
    for (QWidget* p = w->parentWidget(); p != nullptr && !inside; p = p->parentWidget()) inside = p == frame;
    EXPECT_TRUE(inside) << c.name << " outside " << c.frame;
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << c.name;
    EXPECT_GT(w->width() * w->height(), 0) << c.name;
  }
  // Indices 0 to 6 run from Monday to Sunday, and index 7 is a second box for Sunday, hence "Su"
  // twice.
  const char* days[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su", "Su"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(text(QStringLiteral("chkDAY(%1)").arg(i)), days[i]);
    EXPECT_TRUE(find(QStringLiteral("chkDAY(%1)").arg(i))->parentWidget()->objectName() == "frameSCHEDULE_PL");
  }
  // The second Sunday box lies above Monday, the first below Saturday.
  EXPECT_LT(find("chkDAY(7)")->y(), find("chkDAY(0)")->y());
  EXPECT_GT(find("chkDAY(6)")->y(), find("chkDAY(5)")->y());

  promo();
  // Switching the schedule on with an end time brings frameSCHEDULE_PL into view, so that its
  // controls take part in the overlap check as well.
  click("chkSCHEDULE_EV");
  click("selLOOP_TILL");
  EXPECT_EQ(overlapping(window.get()), QStringList());
  // The clicks above left the event unsaved, so the reply is laid ready before the call: a
  // question asked on the way is answered inside it. The assertion after the call makes sure that
  // the second overlap check looks at the scheduling view and not at the editor again.
  replies = {Answer::kOk};
  playlist_panel().tick_scheduling(true);
  ASSERT_TRUE(owner().state().startup.SchedulingEnabled);
  EXPECT_EQ(overlapping(window.get()), QStringList());
}

// Every named control takes what the view model says of it: none is left
// out of the bindings, so none keeps a state the model no longer has.
TEST_F(SchedulingPanelTest, EveryNamedControlIsBoundToItsField) {
  int named_controls = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!named(w)) continue;
    ++named_controls;
    EXPECT_TRUE(window->controls().binds(w)) << model_name(w).toStdString();
  }
  // The 58 entries of kControls and the eight day boxes make 66; the count also takes in one named
  // widget which that table does not list. Adding or removing a named control changes this number.
  EXPECT_EQ(named_controls, 67);
}

TEST_F(SchedulingPanelTest, TheControlsShowThePlaylistItsEventsAndTheOverlaysWithTheirMarks) {
  EXPECT_FALSE(shown("frameEVENT"));
  promo();
  EXPECT_EQ(items_of(find<QComboBox>("lstPLAYLISTS")), (QStringList{"Promo", "Spring"}));
  EXPECT_EQ(find<QComboBox>("lstPLAYLISTS")->currentText(), "Promo");
  EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Evening", "Morning"}));
  pick("lstEVENTS", 1);
  EXPECT_EQ(find<QComboBox>("lstEVENTS")->currentText(), "Morning");
  // A and B are both bound to M1, so both carry the stars; C is alone on M2 and has none. One such
  // clash is enough to show labWARN_CONFLICT.
  EXPECT_EQ(items_of(find<QListWidget>("lstOVERLAYS_EV")), (QStringList{"1. ** A", "2. ** B", "3.     C"}));
  EXPECT_TRUE(shown("labWARN_CONFLICT"));
  EXPECT_TRUE(shown("frameEVENT_PROP"));
  EXPECT_FALSE(shown("frameSCHEDULE_PL"));
  EXPECT_FALSE(shown("imgUPDATE_EV"));
  EXPECT_FALSE(shown("txtEVENT_PROP"));
  EXPECT_FALSE(ticked("chkSCHEDULE_EV"));

  // Picking a line opens the overlay in the tree.
  find<QListWidget>("lstOVERLAYS_EV")->setCurrentRow(2);
  // value() gives an empty string for an index out of range, so if nothing was opened the
  // comparison fails instead of reading past the list.
  EXPECT_EQ(host.opened.value(host.opened.size() - 1), "C");
  EXPECT_TRUE(shown("txtEVENT_PROP"));
  EXPECT_EQ(text("txtEVENT_PROP"), MSG(workspace::msg::kOverlayOk));
  EXPECT_EQ(find<QListWidget>("lstOVERLAYS_EV")->currentRow(), 2);

  // Removing B clears the marks and the warning.
  find<QListWidget>("lstOVERLAYS_EV")->setCurrentRow(1);
  replies = {Answer::kOk};
  click("cmdDEL_OVERLAY_EV");
  // With B gone, A is alone on M1 and loses its stars, and the lines are numbered anew: C moves
  // from 3 to 2.
  EXPECT_EQ(items_of(find<QListWidget>("lstOVERLAYS_EV")), (QStringList{"1.     A", "2.     C"}));
  EXPECT_FALSE(shown("labWARN_CONFLICT"));
  EXPECT_TRUE(shown("imgUPDATE_EV"));
}

TEST_F(SchedulingPanelTest, EditsThroughTheControlsReachTheEventAndItsFile) {
  promo();
  window->show();
  // A widget has the keyboard focus only while its window is active, and the check of hasFocus()
  // below depends on that.
  QApplication::setActiveWindow(window.get());
  click("chkSCHEDULE_EV");
  EXPECT_TRUE(shown("frameSCHEDULE_PL"));
  EXPECT_TRUE(shown("imgUPDATE_EV"));
  EXPECT_TRUE(ticked("selONCE"));
  EXPECT_FALSE(usable("txtGAPS"));
  click("selLOOP");
  EXPECT_TRUE(ticked("selLOOP"));
  EXPECT_FALSE(ticked("selONCE"));
  EXPECT_TRUE(usable("txtGAPS"));
  // Ticking the schedule alone does not open the start fields; they wait for chkDATE_FROM.
  EXPECT_FALSE(usable("txtDATE_FROM"));
  click("chkDATE_FROM");
  EXPECT_TRUE(usable("txtTIME_FROM"));

  // What the operator types stays while a timer refreshes the window, and
  // is taken when the box is left.
  auto* time = find<QLineEdit>("txtTIME_FROM");
  time->setFocus();
  ASSERT_TRUE(time->hasFocus());
  time->selectAll();
  QTest::keyClicks(time, "7:5");
  // The timer's slot is called directly, so the refresh falls exactly between typing and leaving
  // the box. A refresh that wrote the stored time into a box being edited would wipe out the
  // "7:5".
  panel->evaluator().timerSCHEDULE_Timer();
  EXPECT_EQ(time->text(), "7:5");
  QTest::keyClick(time, Qt::Key_Return);
  EXPECT_EQ(time->text(), "07:05:00");

  // Minutes above 59 count on; the box shows the stored value.
  type("txtGAPS", "1:30");
  EXPECT_EQ(text("txtGAPS"), "1:30");
  // 0:90 is 90 minutes, the same value that 1:30 has just stored. The box must therefore be
  // rewritten even though the stored gap does not change, or it would go on showing "0:90".
  type("txtGAPS", "0:90");
  EXPECT_EQ(text("txtGAPS"), "1:30");
  click("cmdGAP_UP");
  EXPECT_EQ(text("txtGAPS"), "1:31");
  // Box index 2 is Wednesday, which the file counts as weekday 3. Unticked it is saved as "3,0",
  // while Thursday, left ticked, is saved as "4,-1".
  click("chkDAY(2)");
  EXPECT_FALSE(ticked("chkDAY(2)"));

  click("cmdSAVE_EV");
  EXPECT_FALSE(shown("imgUPDATE_EV"));
  const QString saved = QString::fromUtf8(read(event_path("Promo", "Evening")));
  // The gap is stored in minutes: 1:31 is 60 + 31 = 91. The line end is part of the searched text,
  // so "gaps = 91" cannot be satisfied by a longer number such as 910.
  for (const char* line : {"enabled = 1", "from_enabled = 1", "from_time = 07:05:00", "till_mode = 1", "gaps = 91",
                           "do_weekday = 3,0", "do_weekday = 4,-1"}) {
    EXPECT_TRUE(saved.contains(QString::fromLatin1(line) + "\r\n")) << line;
  }
}

// Each button of the playlist row and of the event area, clicked with the
// main window's answers ready, does what its handler does.
TEST_F(SchedulingPanelTest, EachButtonRunsItsHandler) {
  // One row of the table: before() lays the answers ready or opens the needed fields, the button
  // is clicked, and check() looks at the outcome. Each row starts from a fresh promo(), so rows do
  // not build on one another.
  struct Case {
    const char* button;
    std::function<void()> before;
    std::function<void()> check;
  };
  // The outer switches come before the ones inside them, because a click on a disabled control has
  // no effect. Afterwards both the start and the end date can be picked from the calendar.
  const auto enableDates = [this] {
    click("chkSCHEDULE_EV");
    click("chkDATE_FROM");
    click("chkDATE_FROM_ENABLE");
    click("selLOOP_TILL");
    click("chkDATE_TILL_ENABLE");
  };
  const std::vector<Case> cases = {
      {"cmdREN_PL", [this] { host.answers = {"Autumn"}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstPLAYLISTS")), (QStringList{"Autumn", "Spring"}));
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Evening", "Morning"}));
       }},
      {"cmdDUP_PL", [this] { host.answers = {"Winter"}; },
       [this] {
         EXPECT_EQ(find<QComboBox>("lstPLAYLISTS")->currentText(), "Winter");
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Evening", "Morning"}));
       }},
      {"cmdDEL_PL", [this] { replies = {Answer::kOk}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstPLAYLISTS")), (QStringList{"Spring"}));
         EXPECT_FALSE(shown("frameEVENT_PROP"));
       }},
      {"cmdADD_EV", [this] { host.answers = {"Night"}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Evening", "Morning", "Night"}));
         EXPECT_EQ(find<QComboBox>("lstEVENTS")->currentText(), "Night");
         EXPECT_TRUE(QFile::exists(event_path("Promo", "Night")));
       }},
      {"cmdREN_EV", [this] { host.answers = {"Dusk"}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Dusk", "Morning"}));
       }},
      {"cmdDUP_EV", [this] { host.answers = {"Late"}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Evening", "Late", "Morning"}));
       }},
      {"cmdDEL_EV", [this] { replies = {Answer::kOk}; },
       [this] {
         EXPECT_EQ(items_of(find<QComboBox>("lstEVENTS")), (QStringList{"Morning"}));
         EXPECT_FALSE(QFile::exists(event_path("Promo", "Evening")));
       }},
      {"cmdEDIT_DESCR_EV", [this] { host.answers = {"Sunset show"}; },
       [this] {
         EXPECT_EQ(text("txtCOMMENT_EV"), "Sunset show");
         EXPECT_TRUE(shown("imgUPDATE_EV"));
       }},
      {"cmdADD_OVERLAY_EV", [this] { host.treeCurrent = "C"; },
       [this] {
         EXPECT_EQ(items_of(find<QListWidget>("lstOVERLAYS_EV")), (QStringList{"1.     C"}));
         EXPECT_TRUE(shown("imgUPDATE_EV"));
       }},
      {"cmdDATE_FROM",
       [&] {
         enableDates();
         host.picked = QDate(2028, 2, 29);
       },
       [this] {
         EXPECT_EQ(text("txtDATE_FROM"), "2028-02-29");
         // No start date was typed, so the calendar opens at the day of the test's clock; the case
         // of the end date below opens at the date typed there.
         EXPECT_EQ(host.calendarOpenedAt, now.date());
       }},
      {"cmdDATE_TILL",
       [&] {
         enableDates();
         // type() ends with Return, so the date is already stored when the button is clicked and
         // the calendar can open at it.
         type("txtDATE_TILL", "2027-12-31");
         host.picked = QDate(2028, 1, 1);
       },
       [this] {
         EXPECT_EQ(host.calendarOpenedAt, QDate(2027, 12, 31));
         EXPECT_EQ(text("txtDATE_TILL"), "2028-01-01");
       }},
      {"cmdGAP_DN",
       [this] {
         click("chkSCHEDULE_EV");
         click("selLOOP");
         type("txtGAPS", "2:00");
       },
       [this] { EXPECT_EQ(text("txtGAPS"), "1:59"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    promo();
    window->show();
    QApplication::setActiveWindow(window.get());
    c.before();
    // Clicking a disabled button would do nothing, and check() would then report a confusing
    // difference; stopping here names the real cause.
    ASSERT_TRUE(usable(c.button));
    click(c.button);
    c.check();
    // The next case starts from the same playlists.
    window->hide();
    host.answers.clear();
    replies.clear();
    host.treeCurrent.clear();
    host.picked = QDate();
    // Several cases leave an edited event behind. Without clearing the marks, promo() in the next
    // round would read playlists over unsaved edits and could raise a question for which no reply
    // is ready.
    edit_schedule([](schedule::ScheduleState& s) {
      for (schedule::ScheduleEvent& e : s.ScheduleEvents) e.Unsaved = false;
    });
    // Renaming and duplicating leave folders such as Autumn or Winter that promo() does not
    // overwrite; they would turn up in the next case's lists.
    for (const QString& name : QDir(playlists()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QDir(playlists() + name).removeRecursively();
    }
  }
}

TEST_F(SchedulingPanelTest, ARefusedClickPutsTheControlBackAsTheModelHasIt) {
  promo();
  // The machines are taken away after the playlist was read, so that switching scheduling on is
  // refused for want of a machine.
  machines({});
  click("chkGLOBAL_SCHEDULE_PL");
  EXPECT_EQ(boxes.value(0),
            MSG(workspace::msg::kGoingMachinesManagement) + "|" + MSG(workspace::msg::kDefineLeastOneMachine));
  // A check box toggles itself before its handler runs, so after a refusal the panel has to write
  // the model's value back, or the tick would stay.
  EXPECT_FALSE(ticked("chkGLOBAL_SCHEDULE_PL"));
  EXPECT_EQ(host.setupModeShown, 1);

  // An unsaved edit: the operator keeps it when asked before another
  // playlist is read.
  machines({"M1"});
  click("chkSCHEDULE_EV");
  replies = {Answer::kCancel};
  pick("lstPLAYLISTS", 1);
  // The combo box had already moved to Spring when the question came up; a cancelled change must
  // bring back Promo and leave the edit unsaved.
  EXPECT_EQ(find<QComboBox>("lstPLAYLISTS")->currentText(), "Promo");
  EXPECT_TRUE(ticked("chkSCHEDULE_EV"));
  EXPECT_TRUE(shown("imgUPDATE_EV"));
}

// An input box lets the message loop run: clicks that arrive meanwhile
// (its own button again, another handler's) are dropped, not run inside it.
TEST_F(SchedulingPanelTest, ClicksWhileAHandlersDialogIsOpenAreDropped) {
  promo();
  // Two names lie ready, but the first click may use one. Had the nested click on cmdADD_PL run,
  // it would have taken "Autumn" and raised the number of inputs to two; instead that name is left
  // for the click after the dialog.
  host.answers = {"Summer", "Autumn"};
  host.whileAsking = [this] {
    host.whileAsking = nullptr;
    click("cmdADD_PL");
    click("cmdADD_EV");
  };
  click("cmdADD_PL");
  EXPECT_EQ(host.inputs.size(), 1);
  EXPECT_EQ(items_of(find<QComboBox>("lstPLAYLISTS")), (QStringList{"Promo", "Spring", "Summer"}));
  // Afterwards the buttons work again.
  click("cmdADD_PL");
  EXPECT_EQ(host.inputs.size(), 2);
  EXPECT_EQ(find<QComboBox>("lstPLAYLISTS")->currentText(), "Autumn");
}

TEST_F(SchedulingPanelTest, ThePlaylistButtonsAndTheSchedulingSwitchLockTheView) {
  promo();
  host.answers = {"Summer"};
  click("cmdADD_PL");
  EXPECT_EQ(items_of(find<QComboBox>("lstPLAYLISTS")), (QStringList{"Promo", "Spring", "Summer"}));
  EXPECT_EQ(find<QComboBox>("lstPLAYLISTS")->currentText(), "Summer");
  EXPECT_FALSE(shown("frameEVENT_PROP"));
  pick("lstPLAYLISTS", 0);
  EXPECT_EQ(find<QComboBox>("lstEVENTS")->currentText(), "Evening");

  // Takes the colour of the middle pixel of the lamp as it is at the moment of the call. The first
  // reading, before scheduling is switched on, is the one the later readings are compared with.
  const auto ledCentre = [this] {
    const QPixmap led = find<QLabel>("ledEXECUTE")->pixmap(Qt::ReturnByValue);
    return led.toImage().pixelColor(led.width() / 2, led.height() / 2);
  };
  const QColor off = ledCentre();
  click("chkGLOBAL_SCHEDULE_PL");
  ASSERT_TRUE(owner().state().startup.SchedulingEnabled);
  EXPECT_TRUE(ticked("chkGLOBAL_SCHEDULE_PL"));
  EXPECT_FALSE(shown("frameEVENT"));
  for (const char* name : {"cmdADD_PL", "cmdDEL_PL", "cmdREN_PL", "cmdDUP_PL"}) EXPECT_FALSE(shown(name)) << name;
  EXPECT_FALSE(usable("lstPLAYLISTS"));
  for (const char* name : {"labNOTE_SCHEDULED1", "labNOTE_SCHEDULED2", "imgSCHEDULED"}) EXPECT_TRUE(shown(name));
  // The slot is called directly in place of waiting for the timer. Promo's events are not
  // scheduled, so the box says that nothing is planned; the lamp is looked at after one more tick.
  for (int tick = 0; tick < 4; ++tick) panel->evaluator().timerSCHEDULE_Timer();
  EXPECT_TRUE(shown("txtNEXT_EV"));
  EXPECT_EQ(text("txtNEXT_EV"), MSG(workspace::msg::kNothingPlannedNext));
  panel->evaluator().timerSCHEDULE_Timer();
  EXPECT_NE(ledCentre(), off);
  EXPECT_TRUE(shown("lstEVENT_LOG"));
  EXPECT_TRUE(shown("cmdEVENT_PLAY"));

  click("chkGLOBAL_SCHEDULE_PL");
  EXPECT_FALSE(owner().state().startup.SchedulingEnabled);
  EXPECT_TRUE(shown("frameEVENT"));
  EXPECT_TRUE(shown("cmdDUP_PL"));
  EXPECT_FALSE(shown("txtNEXT_EV"));
  EXPECT_FALSE(shown("imgSCHEDULED"));
  EXPECT_EQ(ledCentre(), off);
}

TEST_F(SchedulingPanelTest, FiringAnEventLocksTheEditorAndLogsItsRun) {
  promo();
  pick("lstEVENTS", 1);
  click("cmdEVENT_PLAY");
  EXPECT_EQ(text("cmdEVENT_PLAY"), MSG(workspace::msg::kStopFiringEvent));
  EXPECT_TRUE(usable("cmdEVENT_PLAY"));
  // While an event runs, its fire button is the one way to stop it, so it stays usable although
  // the editing controls are locked.
  for (const char* name : kPlaylistEditingControls) EXPECT_FALSE(usable(name)) << name;
  EXPECT_TRUE(shown("labPROG2"));
  EXPECT_TRUE(shown("linePROG2"));
  run_to_end();
  EXPECT_EQ(text("cmdEVENT_PLAY"), "Fire this event");
  EXPECT_TRUE(usable("lstEVENTS"));
  EXPECT_FALSE(shown("labPROG2"));
  const QStringList log = items_of(find<QListWidget>("lstEVENT_LOG"));
  ASSERT_EQ(log.size(), 2);
  // Log lines begin with a time stamp, so their ends are compared.
  EXPECT_TRUE(log[0].endsWith(MSG(workspace::msg::kManual) + " Morning"));
  EXPECT_TRUE(log[1].endsWith(MSG(workspace::msg::kDoneNoErrors)));
  EXPECT_EQ(find<QListWidget>("lstEVENT_LOG")->currentRow(), 1);
  EXPECT_TRUE(text("txtSTATE_EV").startsWith("Rendered 3, errors 0"));
  // The newest line is selected here, so this is the normal colour, against which the older line
  // and the cleared log are compared.
  const QColor normal = find("txtSTATE_EV")->palette().color(QPalette::Window);

  // An older line shows its own summary in the second colour.
  find<QListWidget>("lstEVENT_LOG")->setCurrentRow(0);
  EXPECT_NE(find("txtSTATE_EV")->palette().color(QPalette::Window), normal);
  EXPECT_TRUE(usable("cmdINFO_EVENT"));
  click("cmdINFO_EVENT");
  ASSERT_EQ(host.infos.size(), 1);
  EXPECT_TRUE(host.infos[0].startsWith(MSG(workspace::msg::kSelectedEventResults) + "|"));

  replies = {Answer::kOk};
  click("cmdCLEAR_EVENT_LOG");
  EXPECT_EQ(find<QListWidget>("lstEVENT_LOG")->count(), 0);
  EXPECT_EQ(text("txtSTATE_EV"), MSG(workspace::msg::kEventLogCleared));
  EXPECT_EQ(find("txtSTATE_EV")->palette().color(QPalette::Window), normal);
  EXPECT_FALSE(usable("cmdINFO_EVENT"));

  // The button stops a run; the caption kept after the language file came
  // comes back.
  find<QPushButton>("cmdEVENT_PLAY")->setText("Ereignis starten");
  // The run replaces the button's caption with the stop text. keep_captions() takes over the
  // caption just set, so the end of the run brings back "Ereignis starten" and not the earlier
  // English text.
  window->keep_captions();
  // Holding the job chain keeps the run under way, so that the second click meets a running event
  // and cancels it. The hold is lifted before run_to_end(), which has to reach the end of the run.
  chain.holdUntil = 1000;
  click("cmdEVENT_PLAY");
  player().Timer_PARALLEL_PLAN_Timer();
  click("cmdEVENT_PLAY");
  EXPECT_TRUE(chain.cancelled);
  chain.holdUntil = 0;
  run_to_end();
  EXPECT_EQ(text("cmdEVENT_PLAY"), "Ereignis starten");
  EXPECT_TRUE(
      items_of(find<QListWidget>("lstEVENT_LOG")).last().endsWith(MSG(workspace::msg::kEventStoppedDeliberately)));
}

TEST_F(SchedulingPanelTest, TheNextStartNamesTheDayByTheCaptionOfItsBox) {
  promo();
  write(event_path("Promo", "Morning"),
        workspace_test::crlf(event_lines({"C"}, {"enabled = 1", "from_enabled = 1", "from_time = 09:00:00"})));
  // The clock's Sunday is day 7, which belongs to box index 6. Renaming that box and keeping the
  // captions shows that the day in the text comes from the box, not from a fixed list of names.
  find<QCheckBox>("chkDAY(6)")->setText("So");
  window->keep_captions();
  // Morning's file was rewritten after promo() had read it, so the playlist is read again before
  // scheduling is switched on.
  playlist_panel().list_playlists("Promo");
  playlist_panel().tick_scheduling(true);
  panel->evaluator().evaluate(now);
  // The fixed clock stands on a Sunday morning.
  ASSERT_EQ(now.date().dayOfWeek(), 7);
  EXPECT_EQ(text("txtNEXT_EV"),
            MSG(workspace::msg::kPlanned) + " So " + now.date().toString("yyyy-MM-dd") + " 09:00:00\r\nMorning");
}

// Alone, the panel's gap arrows repeat on a repeat of its own; given
// another (the main window's one auto-repeat) they leave their own, so a
// held arrow steps at once and then once per tick, never twice.
TEST_F(SchedulingPanelTest, AHeldGapArrowStepsOncePerTickOfTheRepeatItIsGiven) {
  promo();
  window->show();
  click("chkSCHEDULE_EV");
  click("selLOOP");
  type("txtGAPS", "1:30");
  ASSERT_NE(window->gap_arrows_repeat(), nullptr);
  EXPECT_EQ(window->gap_arrows_repeat()->objectName(), "gapArrowsRepeat");

  QTimer timer;
  // The repeat works on a timer that the test owns, so its interval and running state can be
  // inspected. The timer is declared first and so outlives the repeat that points to it.
  forms::AutoRepeat shared(nullptr, &timer);
  window->use_auto_repeat(shared);
  window->use_auto_repeat(shared);  // a second call changes nothing
  EXPECT_EQ(window->gap_arrows_repeat(), &shared);
  EXPECT_EQ(window->findChild<QObject*>("gapArrowsRepeat"), nullptr);  // the panel's own has gone

  auto* up = find<QAbstractButton>("cmdGAP_UP");
  auto* down = find<QAbstractButton>("cmdGAP_DN");
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_EQ(text("txtGAPS"), "1:31");  // at once
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), forms::kRepeatFirstMs);
  for (const char* expected : {"1:32", "1:33", "1:34"}) {
    // Ticks are given by hand, which makes the count exact. If the panel's former repeat were
    // still connected to the arrow, a step could be taken twice and 1:33 would appear where 1:32
    // is expected.
    shared.tick();
    EXPECT_EQ(text("txtGAPS"), expected);
  }
  // The first wait after the press lasts kRepeatFirstMs; once ticking has begun, the timer goes on
  // at kRepeatNextMs.
  EXPECT_EQ(timer.interval(), forms::kRepeatNextMs);
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_FALSE(timer.isActive());

  // A short click on the other arrow: one step down.
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(text("txtGAPS"), "1:33");
  EXPECT_FALSE(timer.isActive());
}

// The mode with a playlist, an event of two overlays that share a machine
// and one run in the log, as the program draws it (offscreen grab).
TEST_F(SchedulingPanelTest, Screenshot) {
  // A fixed style and font keep the picture from following the desktop settings. Both apply to the
  // whole application and stay in force after this test.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  machines({"M1", "M2"});
  overlayFolder("News/Lower third", {"M1"});
  overlayFolder("News/Clock", {"M1"});
  host.tree = {"News/Lower third", "News/Clock"};
  playlist("Weekdays", {{"Morning news",
                         event_lines({"News/Lower third", "News/Clock"},
                                     {"description = Lower third and clock for the 7 o'clock news", "enabled = 1",
                                      "from_enabled = 1", "from_time = 06:55:00", "till_mode = 2",
                                      "till_time = 09:00:00", "gaps = 30", "do_weekday = 6,0", "do_weekday = 7,0"})}});
  playlist_panel().list_playlists("Weekdays");
  click("cmdEVENT_PLAY");
  run_to_end();
  window->show();
  const QString folder = testsupport::bin_dir() + "/../screenshots";
  // mkpath also succeeds when the folder is already there, so repeated runs simply write the
  // picture again.
  QDir().mkpath(folder);
  EXPECT_TRUE(window->grab().save(folder + "/scheduling-panel.png"));
}

}  // namespace
