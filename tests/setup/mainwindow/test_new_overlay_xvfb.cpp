// New overlays in the whole program under a real X server: "++" asks for
// the name, walks the template wizard over a PSD made by our PSD writer
// (a type layer filled from a field) with the real analysis, and leaves
// the new template and the overlay made from it on disk. Screenshots of
// each of the wizard's pages go to the build folder's "screenshots".

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/names.h"
#include "platform/process.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/render_command.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/support/current_owner.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using templates::frmTEMPL_WIZARD;

using testsupport::when_modal;

class NewOverlayProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  }
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  static void shot(QWidget* w, const QString& name) {
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(w, name).isEmpty()) << qPrintable(name);
  }
  // A wizard page's button, clicked.
  static void press(QWidget* wizard, const char* button) { click(testsupport::control<QPushButton>(wizard, button)); }
};

// The wizard is finished without opening "Movement && Trasparency"; the
// overlay made from the new template then renders and loads into a
// simulated machine from the window's button.
TEST_F(NewOverlayProgramTest, PlusPlusMakesATemplateFromAPsdAndTheOverlayOfItRendersAndLoads) {
  const QString psd = base + "sources/Promo title.psd";
  ASSERT_TRUE(QDir().mkpath(base + "sources"));
  ASSERT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(), QFile::encodeName(psd).toStdString()));
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = promo-sim", "Comment = Simulated KX machine", "Group = kx_1",
                              QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim->port())}));
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_TRUE(window);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  window->btnSELECT_Click();

  bool named = false;
  int walked = 0;
  when_modal("frmINPUTBOX", [&](QWidget* box) {
    ASSERT_NE(box, nullptr);
    auto* input = testsupport::control<QLineEdit>(box, "txtINPUT");
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "Promo");
    shot(box, "new-overlay-name");
    named = true;
    when_modal("frmTEMPL_WIZARD", [&](QWidget* modal) {
      auto* wizard = dynamic_cast<frmTEMPL_WIZARD*>(modal);
      ASSERT_NE(wizard, nullptr);
      templates::TemplateWizard& w = wizard->wizard();
      ASSERT_EQ(w.step(), templates::WizardStep::kResolution);
      shot(wizard, "new-overlay-wizard-1-resolution");
      press(wizard, "cmdNEXT_EDIT0");
      ASSERT_EQ(w.step(), templates::WizardStep::kGraphics);
      press(wizard, "cmdGRAPHIC_ADD");
      ASSERT_EQ(w.step(), templates::WizardStep::kAddGraphic);
      click(wizard->optPSD);
      shot(wizard, "new-overlay-wizard-2-format");
      when_modal("QFileDialog", [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(psd);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      });
      press(wizard, "cmdNEXT_EDIT2");  // the file dialog, then the analysis
      ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kNameFonts; }, 60000));
      shot(wizard, "new-overlay-wizard-3-name");
      press(wizard, "cmdNEXT_EDIT3");
      ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kGraphics; }, 60000));
      shot(wizard, "new-overlay-wizard-4-graphics");
      press(wizard, "cmdNEXT_EDIT1");
      ASSERT_EQ(w.step(), templates::WizardStep::kFields);  // the PSD's field
      shot(wizard, "new-overlay-wizard-5-fields");
      // A field of the operator's own, then Esc: it closes the fields'
      // drop-down, and on the wizard it does nothing; the template with its
      // graphic stays.
      when_modal("QInputDialog", [&](QWidget* fieldBox) {  // the system's simple text-input dialog
        ASSERT_NE(fieldBox, nullptr);
        QTest::keyClicks(fieldBox->findChild<QLineEdit*>(), "Subtitle");
        shot(fieldBox, "new-overlay-wizard-5-field-name");
        click(fieldBox->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
      });
      press(wizard, "cmdPSD_FIELD_ADD");
      ASSERT_GE(wizard->lstPSD_FIELDS->count(), 1);
      wizard->lstPSD_FIELDS->showPopup();
      ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
      ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
      QTest::keyClick(wizard->lstPSD_FIELDS, Qt::Key_Escape);
      QTest::keyClick(wizard, Qt::Key_Escape);
      testsupport::pump_for(100);
      ASSERT_TRUE(wizard->isVisible());
      ASSERT_EQ(w.step(), templates::WizardStep::kFields);
      ASSERT_FALSE(w.closed());
      shot(wizard, "new-overlay-wizard-5-fields-after-esc");
      // "Close Wizard" asks first; Cancel keeps it open.
      answer = workspace::Answer::kCancel;
      asked.clear();
      press(wizard, "cmdCANCEL");
      answer = workspace::Answer::kOk;
      ASSERT_EQ(asked.size(), 1);
      EXPECT_TRUE(asked[0].startsWith("The new template \"Automatic Templates/Promo\"")) << qPrintable(asked[0]);
      ASSERT_TRUE(wizard->isVisible());
      ASSERT_FALSE(w.closed());
      EXPECT_TRUE(QFile::exists(root() + "_Templates_/Automatic Templates/Promo/promo title.psd"));
      press(wizard, "cmdNEXT_EDIT10");
      ASSERT_EQ(w.step(), templates::WizardStep::kProgramme);
      shot(wizard, "new-overlay-wizard-6-programme");
      press(wizard, "cmdNEXT_EDIT11");
      ASSERT_EQ(w.step(), templates::WizardStep::kFinish);
      shot(wizard, "new-overlay-wizard-7-finish");
      press(wizard, "cmdNEXT_EDIT12");
      walked = 1;
    });
    click(testsupport::control<QPushButton>(box, "cmdOK"));
  });
  // A folder made empty since the start (as "Create folder" leaves one):
  // the new overlay joins the tree without a rebuild, so it stays.
  ASSERT_TRUE(QDir().mkpath(labels() + "Later"));
  click(mainwindow::new_overlay_part(*window)->cmdADD_ITEM_TEMPL);
  ASSERT_TRUE(named);
  ASSERT_EQ(walked, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  const QString templ = root() + "_Templates_/Automatic Templates/Promo/";
  for (const char* file : {"programme.ini", "fields.ini", "readme.txt", "sample.gif", "promo title.psd"}) {
    EXPECT_TRUE(QFile::exists(templ + file)) << file;
  }
  const QString overlay = labels() + "Promo/";
  for (const char* file : {"programme.ini", "fields.ini", "tv_descr.ini"})
    EXPECT_TRUE(QFile::exists(overlay + file)) << file;
  EXPECT_EQ(read(overlay + "programme.ini"), read(templ + "programme.ini"));
  EXPECT_TRUE(read(templ + "fonts-dic.ini").contains("\r\nArialMT="));  // the type layer's font
  const QString stub = QString::fromUtf8(read(overlay + "tv_descr.ini"));
  EXPECT_TRUE(stub.endsWith("\r\nTemplate = Automatic Templates/Promo\r\n")) << qPrintable(stub);
  EXPECT_TRUE(stub.contains(QRegularExpression("\r\nTemplateTID = [^\r\n]+\\.tid\r\n"))) << qPrintable(stub);
  EXPECT_FALSE(QFileInfo::exists(overlay + "bind.ini"));
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, overlay);
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  EXPECT_EQ(tree.current_node_path(), "Promo");
  EXPECT_TRUE(tree.current_node_is_overlay());
  EXPECT_TRUE(QFileInfo::exists(labels() + "Later"));
  shot(window.get(), "new-overlay-made");

  // Bound to the machine and opened again, it renders and loads.
  write(overlay + "bind.ini", workspace_test::crlf({";binding", "", "Product = Promo", "", "Machine = promo-sim"}));
  mainwindow::tree_part(*window)->reopen_current_node();
  mainwindow::LoadPart& load = *mainwindow::load_part(*window);
  ASSERT_TRUE(testsupport::pump_until([&] { return load.cmdLOAD->isEnabled(); }, 20000));
  asked.clear();
  click(load.cmdLOAD);
  for (const QString& a : asked) {
    EXPECT_FALSE(a.startsWith(workspace::MSG(workspace::msg::kCannotRenderDataError))) << qPrintable(a);
  }
  EXPECT_EQ(load.render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  EXPECT_TRUE(workspace::owner().state().runs.render.RenderErrors.is_empty());
  EXPECT_FALSE(platform::list_folder(overlay, "*.png").isEmpty());
  // The field of the operator's own reaches no layer, and the PSD's TITLE
  // has no field: the render says both first, and its frames are good.
  QListWidget* rendered = load.lstRENDERED;
  ASSERT_GE(rendered->count(), 3);
  EXPECT_TRUE(rendered->item(0)->text().startsWith("Fields that no layer of the template holds: Subtitle."))
      << qPrintable(rendered->item(0)->text());
  EXPECT_EQ(rendered->item(1)->text(),
            "Used by the template's layers but defined by no field: {TITLE}. Those layers get no value.");
  EXPECT_TRUE(rendered->item(2)->text().endsWith("Images rendered:")) << qPrintable(rendered->item(2)->text());
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", overlay + "temp/");
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 1);
  const common::StringList& errors = workspace::owner().state().results.ResultErrors;
  EXPECT_EQ(QStringList(errors.begin(), errors.end()), QStringList({""}));
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        return mainwindow::devices_part(*window)->txtONLINE->text() ==
               workspace::MSG(workspace::msg::kMachinesOnlineOk);
      },
      20000));
  shot(window.get(), "new-overlay-rendered-and-loaded");
  sim->stop();
}

}  // namespace
