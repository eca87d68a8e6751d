// The programme editor in the whole program under a real X server: the
// first run's example overlay rendered from the main window, the editor
// opened as its button opens it, the entry dragged with the mouse and its
// position typed, a screenshot, Save && Exit; then the management dialog
// (a copy and a new programme, each with an id of its own).

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/names.h"
#include "platform/process.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/programmes/widgets/frm_manage_programs.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/programme_file.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/support/current_owner.h"
#include "tests/support/xvfb.h"

namespace {

using mainwindow_test::click;
using workspace::owner;

class ProgrammeWindowTest : public mainwindow_test::MainWindowTest {
 protected:
  template <typename W>
  static W* control(QWidget* window, const char* name) {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void type_into(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
};

TEST_F(ProgrammeWindowTest, MovesTheExampleOverlaysEntryAndSavesIt) {
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  write_machine_list();  // the overlays mode
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  const QString example = labels() + "Example/";
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = example; });
  workspace::load_overlay(*stateOwner, *programRender);
  window->show_overlay_frames(true);
  window->show_overlay_properties();
  click(mainwindow::load_part(*window)->cmdREBUILDLABEL);  // the frames the editor offers
  ASSERT_FALSE(platform::list_folder(example, "*.png").isEmpty());
  ASSERT_NE(mainwindow::fields_part(*window), nullptr);

  bool edited = false;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    ASSERT_EQ(modal->objectName(), "frmPROGRAMME");
    auto* editor = static_cast<programmes::frmPROGRAMME*>(modal);
    auto* entries = control<QListWidget>(modal, "lstPROGR");
    ASSERT_EQ(entries->count(), 1);
    EXPECT_EQ(entries->item(0)->text(), "example");
    EXPECT_EQ(entries->currentRow(), 0);
    EXPECT_FALSE(editor->imgUPDATE_PROG->isVisible());
    EXPECT_TRUE(editor->cmdRESTOREPROG->isVisible());
    EXPECT_TRUE(control<QComboBox>(modal, "listRESOLUTION")->currentText().startsWith("1920 x 1080"));
    QLabel* image = editor->labPREVIEWIMAGE;
    ASSERT_TRUE(image->isVisible());
    EXPECT_FALSE(editor->pictPREVIEW->pixmap(Qt::ReturnByValue).isNull());
    // The rendered frame is transparent around the lower third, and so is
    // its preview (not black).
    const QImage frame(example + "example.0000.png");
    const QImage preview = editor->pictPREVIEW->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, 2)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(preview.width() / 2, 2)), 0);

    // Dragged by 40 pixels to the right and 20 up.
    const QPoint grab = image->rect().center();
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint to = grab + QPoint(40, -20);
    QMouseEvent move(QEvent::MouseMove, to, image->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, -20));
    const workspace::ProgrammeEntry& e = owner().state().programmes.Programmes[1].Entries[1];
    const int dx = e.X - 640;
    const int dy = e.Y - 900;
    EXPECT_NEAR(dx, 40 * 15 * 1920 / 4995, 6);
    EXPECT_NEAR(dy, -20 * 15 * 1080 / 2805, 6);
    EXPECT_EQ(editor->txtLEFT->text(), QString::number(e.X));
    EXPECT_TRUE(editor->imgUPDATE_PROG->isVisible());
    // The left edge typed.
    type_into(editor->txtLEFT, "700");
    EXPECT_EQ(e.X, 700);
    EXPECT_TRUE(editor->labPROGRINFO->text().contains("x,y=700,"));
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(modal, QStringLiteral("zeb-setup-programme-editor")).isEmpty());

    // The management dialog: a second programme.
    testsupport::on_next_modal([&](QWidget* manage) {
      ASSERT_NE(manage, nullptr);
      ASSERT_EQ(manage->objectName(), "frmMANAGE_PROGRAMS");
      click(control<QPushButton>(manage, "cmdDUP"));  // nothing selected: nothing
      EXPECT_EQ(control<QListWidget>(manage, "lstPROGRAMS")->count(), 1);
      control<QListWidget>(manage, "lstPROGRAMS")->setCurrentRow(0);
      click(control<QPushButton>(manage, "cmdDUP"));
      EXPECT_EQ(control<QListWidget>(manage, "lstPROGRAMS")->count(), 2);
      click(control<QPushButton>(manage, "cmdNEW"));
      EXPECT_EQ(control<QListWidget>(manage, "lstPROGRAMS")->count(), 3);
      testsupport::pump_for(100);
      EXPECT_FALSE(testsupport::save_window_shot(manage, QStringLiteral("zeb-setup-manage-programs")).isEmpty());
      click(control<QPushButton>(manage, "cmdOK"));
    });
    click(editor->cmdMANAGE_PROGRAMS);
    EXPECT_EQ(control<QComboBox>(modal, "lstPROGRAMS")->count(), 3);
    click(editor->cmdSAVEPROGR_EXIT);
    edited = true;
  });
  mainwindow::fields_part(*window)->show_programme_editor();
  ASSERT_TRUE(edited);
  EXPECT_TRUE(
      asked.contains(workspace::MSG(stateOwner->state().messages, workspace::msg::kRebuildingOverlayImagesTemplate)));
  EXPECT_FALSE(asked.contains(
      workspace::MSG(stateOwner->state().messages, workspace::msg::kProgrammeNotSavedYet)));  // saved: no question
  const workspace::ProgrammesFile saved = workspace::read_programme_ini(example);
  ASSERT_EQ(saved.Programmes.count(), 3);
  EXPECT_EQ(saved.Programmes[1].Entries[1].X, 700);
  EXPECT_EQ(saved.Programmes[2].Entries[1].X, 700);
  // The copy and the new one, each with an id of its own.
  EXPECT_NE(saved.Programmes[2].ProgramID, saved.Programmes[1].ProgramID);
  EXPECT_NE(saved.Programmes[3].ProgramID, saved.Programmes[1].ProgramID);
  EXPECT_NE(saved.Programmes[3].ProgramID, saved.Programmes[2].ProgramID);
}

}  // namespace
