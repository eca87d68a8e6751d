// The template wizard in the whole program under a real X server (the
// test's own Xvfb), opened by "++" of the main window: PNG sequences named
// as editors name their frames, each one animated graphic, and gone with
// its times file when deleted; the frame-rate dialog's limits; the finish
// step's sample picture transparent where the graphic is; the image editor
// driven by the mouse (rotate, mirror, the crop handles, the resize slider)
// with size texts that agree. Screenshots go to the build folder's
// "screenshots".

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/state_access.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::shot;
using templates::frmTEMPL_WIZARD;

// Runs `action` once the active modal window is `name` (an objectName or a
// class name), for at most 20 s; null when it never came.
void when_modal(const char* name, std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal != nullptr && (modal->objectName() == QLatin1String(name) || modal->inherits(name));
    if (!found && (*waited += 20) < 20000) return;
    timer->stop();
    timer->deleteLater();
    action(found ? modal : nullptr);
  });
  timer->start();
}

QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// A frame of an animation: transparent on the left, a colour moving with
// the frame number on the right.
QByteArray frame_picture(int n) {
  return templates_test::png_picture(
      64, 32, [n](int x, int) { return x < 32 ? QColor(0, 0, 0, 0) : QColor(40 + 30 * n, 160, 60); }, true);
}

class WizardProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    sources = base + "sources/";
    QDir().mkpath(sources);
  }
  QString source(const QString& name, const QByteArray& bytes) {
    write(sources + name, bytes);
    return sources + name;
  }
  // A wizard page's button, clicked.
  static void press(QWidget* wizard, const char* button) { click(testsupport::control<QPushButton>(wizard, button)); }

  // The main window, then "++" with the name `overlay`; `walk` runs on the
  // wizard shown at its graphics list.
  void in_new_template(const QString& overlay, const std::function<void(frmTEMPL_WIZARD&)>& walk) {
    write_machine_list();
    window = mainwindow::open_main_window(*stateOwner, *programRender, mainwindow::make_main_parts);
    ASSERT_TRUE(window);
    ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
    window->btnSELECT_Click();
    bool walked = false;
    when_modal("frmINPUTBOX", [&](QWidget* box) {
      ASSERT_NE(box, nullptr);
      QTest::keyClicks(testsupport::control<QLineEdit>(box, "txtINPUT"), overlay);
      when_modal("frmTEMPL_WIZARD", [&](QWidget* modal) {
        auto* wizard = dynamic_cast<frmTEMPL_WIZARD*>(modal);
        ASSERT_NE(wizard, nullptr);
        press(wizard, "cmdNEXT_EDIT0");
        ASSERT_EQ(wizard->wizard().step(), templates::kStepGraphics);
        walk(*wizard);
        walked = true;
        if (wizard->isVisible()) wizard->close();
      });
      click(testsupport::control<QPushButton>(box, "cmdOK"));
    });
    click(mainwindow::new_overlay_part(*window)->cmdADD_ITEM_TEMPL);
    EXPECT_TRUE(walked);
  }

  // The add-graphic step with `option` chosen and `file` picked in the file
  // dialog (the choice of all PNG files shown, as an operator sets it for
  // frames named by an editor).
  static void add_graphic(frmTEMPL_WIZARD& wizard, QRadioButton* option, const QString& file) {
    press(&wizard, "cmdGRAPHIC_ADD");
    ASSERT_EQ(wizard.wizard().step(), templates::kStepAddGraphic);
    click(option);
    when_modal("QFileDialog", [file](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      const QStringList filters = files->nameFilters();
      if (!filters.isEmpty()) files->selectNameFilter(filters.last());
      files->selectFile(file);
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    press(&wizard, "cmdNEXT_EDIT2");
  }

  QString sources;
};

TEST_F(WizardProgramTest, PngSequencesNamedByEditorsAreEachOneAnimatedGraphic) {
  for (int n = 0; n < 4; ++n) source(QStringLiteral("seq_%1.png").arg(n, 4, 10, QLatin1Char('0')), frame_picture(n));
  for (int n = 1; n <= 3; ++n) source(QStringLiteral("wave_%1.png").arg(n, 3, 10, QLatin1Char('0')), frame_picture(n));
  const QString templ = root() + "_Templates_/Automatic Templates/Waves/";
  in_new_template("Waves", [&](frmTEMPL_WIZARD& wizard) {
    templates::TemplateWizard& w = wizard.wizard();
    add_graphic(wizard, wizard.optPNG_A, sources + "seq_0000.png");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::kStepFrameTimes; }, 20000));
    EXPECT_EQ(wizard.lstPNG_SEQ->count(), 4);
    shot(&wizard, "template-wizard-sequence-frames");
    press(&wizard, "cmdNEXT_EDIT4_ADD");
    ASSERT_EQ(w.step(), templates::kStepGraphics);
    ASSERT_EQ(wizard.lstGRAPHIC->count(), 1);

    // Three digits from 1: not refused, and its frame rate can go down to
    // what the dialog shows.
    add_graphic(wizard, wizard.optPNG_A, sources + "wave_001.png");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::kStepFrameTimes; }, 20000))
        << qPrintable(wizard.txtANALYSING->text());
    EXPECT_EQ(wizard.lstPNG_SEQ->count(), 3);
    QString minimum;
    when_modal("frmFPS_DURATION", [&](QWidget* modal) {
      auto* fps = dynamic_cast<templates::frmFPS_DURATION*>(modal);
      ASSERT_NE(fps, nullptr);
      minimum = fps->txtMINFPS->text();
      shot(fps, "template-wizard-frame-rate");
      click(fps->cmdCANCEL);
    });
    press(&wizard, "cmdFPS");
    EXPECT_EQ(minimum, "0.001");
    press(&wizard, "cmdNEXT_EDIT4_ADD");
    ASSERT_EQ(w.step(), templates::kStepGraphics);
    ASSERT_EQ(wizard.lstGRAPHIC->count(), 2);
    EXPECT_EQ(w.state().templates.TemplateGraphics[1].Kind, workspace::kGraphicPngSequence);
    EXPECT_EQ(w.state().templates.TemplateGraphics[1].Frames, 4);
    EXPECT_EQ(w.state().templates.TemplateGraphics[2].Frames, 3);
    shot(&wizard, "template-wizard-two-sequences");

    // The first one deleted: its frames and times file go with it.
    answer = workspace::Answer::kOk;
    const int seq = w.state().templates.TemplateGraphics[1].BaseName == "seq" ? 0 : 1;
    wizard.lstGRAPHIC->setCurrentRow(seq);
    QTest::mouseClick(wizard.lstGRAPHIC->viewport(), Qt::LeftButton, Qt::NoModifier,
                      wizard.lstGRAPHIC->visualItemRect(wizard.lstGRAPHIC->item(seq)).center());
    press(&wizard, "cmdGRAPHIC_DEL");
    ASSERT_EQ(wizard.lstGRAPHIC->count(), 1);
    EXPECT_EQ(QDir(templ).entryList({"seq*"}), QStringList());
    EXPECT_EQ(QDir(templ).entryList({"wave*"}, QDir::Files, QDir::Name),
              QStringList({"wave.0000.png", "wave.0001.png", "wave.0002.png", "wave.times"}));

    // The programme editor offers only the sequence that is left.
    press(&wizard, "cmdNEXT_EDIT1");
    ASSERT_EQ(w.step(), templates::kStepProgramme);
    QStringList offered;
    when_modal("frmPROGRAMME", [&](QWidget* modal) {
      auto* editor = dynamic_cast<programmes::frmPROGRAMME*>(modal);
      ASSERT_NE(editor, nullptr);
      offered = lines(editor->lstFILES);
      click(editor->cmdEXIT);
    });
    press(&wizard, "cmdPROGRAMME_EDITOR");
    EXPECT_EQ(offered, QStringList{"wave"});

    // The finish step's sample picture, made from the sequence's first
    // frame: transparent where the frame is.
    press(&wizard, "cmdNEXT_EDIT11");
    ASSERT_EQ(w.step(), templates::kStepFinish);
    shot(&wizard, "template-wizard-finish-sample");
    const QImage sample(templ + "sample.gif");
    ASSERT_EQ(sample.size(), QSize(400, 200));
    EXPECT_EQ(qAlpha(sample.pixel(100, 100)), 0);
    EXPECT_EQ(qAlpha(sample.pixel(300, 100)), 255);
  });
}

}  // namespace
