// The template wizard in the whole program under a real X server (the
// test's own Xvfb), opened by "++" of the main window: PNG sequences named
// as editors name their frames, each one animated graphic, and gone with
// its times file when deleted; the frame-rate dialog's limits; the finish
// step's sample picture transparent where the graphic is; the image editor
// driven by the mouse (rotate, mirror, the crop handles, the resize slider)
// with size texts that agree; a PSD whose font is missing added by the
// ways the step offers (the font installed for the user, a font file given
// for it); a field that no layer holds said in the fields step.
// Screenshots go to the build folder's "screenshots".

#include <QApplication>
#include <QDialogButtonBox>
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

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/fonts.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/caption_fit.h"
#include "tests/support/font_fixture.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::shot;
using templates::frmTEMPL_WIZARD;

using testsupport::when_modal;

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
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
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
        ASSERT_EQ(wizard->wizard().step(), templates::WizardStep::kGraphics);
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
    ASSERT_EQ(wizard.wizard().step(), templates::WizardStep::kAddGraphic);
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

  // The label template's PSD with its type layer in `font`.
  QString psd_in_font(const QString& name, const std::u16string& font) {
    const QString path = sources + name;
    EXPECT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(320, 120, 3, font),
                                          QFile::encodeName(path).toStdString()));
    return path;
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
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kFrameTimes; }, 20000));
    EXPECT_EQ(wizard.lstPNG_SEQ->count(), 4);
    shot(&wizard, "template-wizard-sequence-frames");
    press(&wizard, "cmdNEXT_EDIT4_ADD");
    ASSERT_EQ(w.step(), templates::WizardStep::kGraphics);
    ASSERT_EQ(wizard.lstGRAPHIC->count(), 1);

    // Three digits from 1: not refused, and its frame rate can go down to
    // what the dialog shows.
    add_graphic(wizard, wizard.optPNG_A, sources + "wave_001.png");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kFrameTimes; }, 20000))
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
    ASSERT_EQ(w.step(), templates::WizardStep::kGraphics);
    ASSERT_EQ(wizard.lstGRAPHIC->count(), 2);
    EXPECT_EQ(w.wizard_state().TemplateGraphics[1].Kind, templates::kGraphicPngSequence);
    EXPECT_EQ(w.wizard_state().TemplateGraphics[1].Frames, 4);
    EXPECT_EQ(w.wizard_state().TemplateGraphics[2].Frames, 3);
    shot(&wizard, "template-wizard-two-sequences");

    // The first one deleted: its frames and times file go with it.
    answer = workspace::Answer::kOk;
    const int seq = w.wizard_state().TemplateGraphics[1].BaseName == "seq" ? 0 : 1;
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
    ASSERT_EQ(w.step(), templates::WizardStep::kProgramme);
    QStringList offered;
    when_modal("frmPROGRAMME", [&](QWidget* modal) {
      auto* editor = dynamic_cast<programmes::frmPROGRAMME*>(modal);
      ASSERT_NE(editor, nullptr);
      offered = lines(editor->lstFILES);
      editor->reject();
    });
    press(&wizard, "cmdPROGRAMME_EDITOR");
    EXPECT_EQ(offered, QStringList{"wave"});

    // The finish step's sample picture, made from the sequence's first
    // frame: transparent where the frame is.
    press(&wizard, "cmdNEXT_EDIT11");
    ASSERT_EQ(w.step(), templates::WizardStep::kFinish);
    shot(&wizard, "template-wizard-finish-sample");
    const QImage sample(templ + "sample.gif");
    ASSERT_EQ(sample.size(), QSize(400, 200));
    EXPECT_EQ(qAlpha(sample.pixel(100, 100)), 0);
    EXPECT_EQ(qAlpha(sample.pixel(300, 100)), 255);
  });
}

// A photo of four coloured quarters (red, green over blue, yellow), 400 x 200.
QColor quarter(int x, int y) {
  if (y < 100) return x < 200 ? QColor(220, 30, 30) : QColor(30, 200, 30);
  return x < 200 ? QColor(30, 30, 220) : QColor(230, 220, 30);
}

// The colour name of the quarter a pixel shows ("red" ... "yellow", "?").
QString colour_at(const QImage& image, double fx, double fy) {
  const QColor c = image.pixelColor(static_cast<int>(fx * image.width()), static_cast<int>(fy * image.height()));
  const struct {
    const char* name;
    QColor colour;
  } known[] = {{"red", QColor(220, 30, 30)},
               {"green", QColor(30, 200, 30)},
               {"blue", QColor(30, 30, 220)},
               {"yellow", QColor(230, 220, 30)}};
  for (const auto& k : known) {
    if (std::abs(c.red() - k.colour.red()) + std::abs(c.green() - k.colour.green()) +
            std::abs(c.blue() - k.colour.blue()) <
        60)
      return QString::fromLatin1(k.name);
  }
  return QStringLiteral("?");
}

// The four quarters of a picture, top left, top right, bottom left, bottom right.
QStringList quarters(const QImage& image) {
  return {colour_at(image, 0.25, 0.25), colour_at(image, 0.75, 0.25), colour_at(image, 0.25, 0.75),
          colour_at(image, 0.75, 0.75)};
}

// A drag with the left button held, in steps, as a hand makes it: `from`
// and `to` on the screen, each step where the pointer is over the widget
// then (a dragged handle moves under the pointer).
void drag(QWidget* w, const QPoint& from, const QPoint& to) {
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(from));
  for (int i = 1; i <= 8; ++i) {
    const QPoint global = from + (to - from) * i / 8;
    const QPoint at = w->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QApplication::processEvents();
  }
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(to));
  testsupport::pump_for(50);
}
QPoint centre_of(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

TEST_F(WizardProgramTest, TheImageEditorTurnsMirrorsCropsAndResizesAsShown) {
  const QString photo = source("Photo.jpg", templates_test::jpg_picture(400, 200, quarter));
  const QString templ = root() + "_Templates_/Automatic Templates/Photos/";
  in_new_template("Photos", [&](frmTEMPL_WIZARD& wizard) {
    templates::TemplateWizard& w = wizard.wizard();
    add_graphic(wizard, wizard.optJPG, photo);
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kImageEdit; }, 20000));
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT5->isEnabled(); }, 20000));
    shot(&wizard, "template-wizard-image-edit");
    const auto preview = [&] { return QImage(w.image_edit().shown().previewFile); };
    EXPECT_EQ(quarters(preview()), QStringList({"red", "green", "blue", "yellow"}));

    // Rotate turns the picture as shown clockwise; Mirror then flips it
    // left to right on the screen, as its picture shows.
    click(wizard.cmdEDIT_IMG_ROT);
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT5->isEnabled(); }, 20000));
    EXPECT_EQ(quarters(preview()), QStringList({"blue", "red", "yellow", "green"}));
    click(wizard.cmdEDIT_IMG_MIRROR);
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT5->isEnabled(); }, 20000));
    EXPECT_EQ(quarters(preview()), QStringList({"red", "blue", "green", "yellow"}));
    click(wizard.cmdEDIT_IMG_ROT);  // and turning goes on clockwise, mirrored
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT5->isEnabled(); }, 20000));
    EXPECT_EQ(quarters(preview()), QStringList({"green", "red", "yellow", "blue"}));
    shot(&wizard, "template-wizard-image-turned-mirrored");

    // Each handle sits on its edge of the picture.
    const QRect picture = wizard.pictPREVIEWJ->geometry();
    const QRect left = wizard.imgHANDLE[0]->geometry();
    const QRect right = wizard.imgHANDLE[1]->geometry();
    const QRect top = wizard.imgHANDLE[2]->geometry();
    const QRect bottom = wizard.imgHANDLE[3]->geometry();
    EXPECT_NEAR(left.center().x(), picture.left(), 2);
    EXPECT_NEAR(right.center().x(), picture.right(), 2);
    EXPECT_NEAR(top.center().y(), picture.top(), 2);
    EXPECT_NEAR(bottom.center().y(), picture.bottom(), 2);
    for (const QRect& h : {left, right})
      EXPECT_TRUE(picture.contains(QPoint(picture.center().x(), h.center().y()))) << h.y();
    for (const QRect& h : {top, bottom})
      EXPECT_TRUE(picture.contains(QPoint(h.center().x(), picture.center().y()))) << h.x();

    // The right handle dragged a quarter of the way in, the bottom one too.
    drag(wizard.imgHANDLE[1], centre_of(wizard.imgHANDLE[1]),
         centre_of(wizard.imgHANDLE[1]) - QPoint(picture.width() / 4, 0));
    drag(wizard.imgHANDLE[3], centre_of(wizard.imgHANDLE[3]),
         centre_of(wizard.imgHANDLE[3]) - QPoint(0, picture.height() / 4));
    const templates::ImageEditSettings& e = w.wizard_state().edit;
    EXPECT_EQ(e.ViewWidth, 400);  // turned twice
    EXPECT_EQ(e.ViewHeight, 200);
    EXPECT_NEAR(e.CropWidth, 300, 6);
    EXPECT_NEAR(e.CropHeight, 150, 6);
    EXPECT_NEAR(wizard.imgHANDLE[1]->geometry().center().x(), picture.left() + picture.width() * 3 / 4, 3);
    shot(&wizard, "template-wizard-image-cropped");
    const QSize crop(e.CropWidth, e.CropHeight);

    // The resize slider follows the mouse and keeps where it was let go.
    press(&wizard, "cmdNEXT_EDIT5");
    ASSERT_EQ(w.step(), templates::WizardStep::kResize);
    QSlider* slider = wizard.scrollRESIZE;
    const int before = slider->value();
    EXPECT_EQ(before, 100);
    const QPoint grip(static_cast<int>((before - slider->minimum()) * 1.0 / (slider->maximum() - slider->minimum()) *
                                       slider->width()),
                      slider->height() / 2);
    drag(slider, slider->mapToGlobal(grip), slider->mapToGlobal(QPoint(slider->width() / 4, slider->height() / 2)));
    const int after = slider->value();
    EXPECT_NE(after, before);
    EXPECT_EQ(e.ResizePercent, after);
    testsupport::pump_for(200);
    EXPECT_EQ(slider->value(), after);
    const QSize resized(qRound(crop.width() * after / 100.0), qRound(crop.height() * after / 100.0));
    const QString text = wizard.labEDITING6_CURRENT->text();
    // The sizes agree: the graphic as cropped, and as it will be added.
    EXPECT_TRUE(text.contains(QStringLiteral("%1 x %2").arg(crop.width()).arg(crop.height()))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("%1 x %2").arg(resized.width()).arg(resized.height())))
        << qPrintable(text);
    shot(&wizard, "template-wizard-image-resize");

    press(&wizard, "cmdNEXT_EDIT6");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kGraphics; }, 20000));
    const QImage added(templ + "photo.0000.png");
    EXPECT_EQ(added.size(), resized);
    // As the preview showed it (green, red over yellow, blue), cropped to
    // its top left: all of the green quarter, a third of the blue one.
    EXPECT_EQ(colour_at(added, 0.1, 0.1), "green");
    EXPECT_EQ(colour_at(added, 0.9, 0.1), "red");
    EXPECT_EQ(colour_at(added, 0.1, 0.9), "yellow");
    EXPECT_EQ(colour_at(added, 0.9, 0.9), "blue");
  });
}

// Two PSDs in fonts this computer lacks: the step says which font is
// missing and what to do, "ADD THIS FILE>" stays off; the first font
// installed for the user is found by "Look again", the second gets the font
// file the operator picks for it; both PSDs and their font files join the
// template.
TEST_F(WizardProgramTest, APsdWhoseFontIsMissingIsAddedByTheWaysTheStepOffers) {
  const QString userFonts = platform::user_font_folder() + "/kx-wizard-tests/";
  const QByteArray sans = testsupport::font_no_computer_has("Kx Screen Sans", "KxScreenSans-Regular");
  const QString serif =
      source("Screen Serif Bold.ttf", testsupport::font_no_computer_has("Kx Screen Serif", "KxScreenSerif-Bold"));
  ASSERT_FALSE(sans.isEmpty());
  const QString first = psd_in_font("Lower Third.psd", u"KxScreenSans-Regular");
  const QString second = psd_in_font("Headline.psd", u"KxScreenSerif-Bold");
  const QString templ = root() + "_Templates_/Automatic Templates/Fonts/";
  in_new_template("Fonts", [&](frmTEMPL_WIZARD& wizard) {
    templates::TemplateWizard& w = wizard.wizard();
    add_graphic(wizard, wizard.optPSD, first);
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kNameFonts; }, 60000));
    EXPECT_TRUE(wizard.labEDIT3_FONTS_ALERT->isVisible());
    EXPECT_TRUE(wizard.labEDIT3_FONTS_WAY_OUT->isVisible());
    EXPECT_TRUE(wizard.labEDIT3_FONTS_WAY_OUT->text().contains("KxScreenSans-Regular"));
    EXPECT_TRUE(wizard.labEDIT3_FONTS_WAY_OUT->text().contains(platform::user_font_folder()));
    EXPECT_FALSE(wizard.cmdNEXT_EDIT3->isEnabled());
    shot(&wizard, "template-wizard-font-missing");

    ASSERT_TRUE(QDir().mkpath(userFonts));
    ASSERT_TRUE(write(userFonts + "KxScreenSans.ttf", sans));
    press(&wizard, "cmdEDIT3_FONTS_AGAIN");
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT3->isEnabled(); }, 60000));
    EXPECT_FALSE(wizard.labEDIT3_FONTS_ALERT->isVisible());
    EXPECT_FALSE(wizard.cmdEDIT3_FONTS_AGAIN->isVisible());
    EXPECT_EQ(lines(wizard.lstEDIT3_FONTS), QStringList{"      KxScreenSans-Regular"});
    shot(&wizard, "template-wizard-font-found-again");
    press(&wizard, "cmdNEXT_EDIT3");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kGraphics; }, 60000));

    add_graphic(wizard, wizard.optPSD, second);
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kNameFonts; }, 60000));
    ASSERT_FALSE(wizard.cmdNEXT_EDIT3->isEnabled());
    QListWidget* fonts = wizard.lstEDIT3_FONTS;
    ASSERT_EQ(fonts->count(), 1);
    QTest::mouseClick(fonts->viewport(), Qt::LeftButton, Qt::NoModifier,
                      fonts->visualItemRect(fonts->item(0)).center());
    QString title;
    when_modal("QFileDialog", [&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      title = files->windowTitle();
      files->selectFile(serif);
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    press(&wizard, "cmdEDIT3_FONT_FILE");
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT3->isEnabled(); }, 60000));
    EXPECT_EQ(title, "The font file for KxScreenSerif-Bold");
    EXPECT_EQ(lines(fonts), QStringList{"      KxScreenSerif-Bold"});
    shot(&wizard, "template-wizard-font-file-given");
    press(&wizard, "cmdNEXT_EDIT3");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kGraphics; }, 60000));
    QStringList fontLines = lines(wizard.lstFONTS);
    fontLines.sort();
    EXPECT_EQ(fontLines, QStringList({"++\tKxScreenSans-Regular", "++\tKxScreenSerif-Bold"}));
    shot(&wizard, "template-wizard-fonts-in-template");
    for (const char* file : {"lower third.psd", "headline.psd", "KxScreenSans.ttf", "Screen Serif Bold.ttf"}) {
      EXPECT_TRUE(QFile::exists(templ + file)) << file;
    }
    const QByteArray dictionary = read(templ + "fonts-dic.ini");
    EXPECT_TRUE(dictionary.contains("\r\nKxScreenSans-Regular=KxScreenSans.ttf\r\n")) << dictionary.constData();
    EXPECT_TRUE(dictionary.contains("\r\nKxScreenSerif-Bold=Screen Serif Bold.ttf\r\n")) << dictionary.constData();
  });
  QDir(userFonts).removeRecursively();
}

// The fields step of a template whose PSD holds {TITLE}: the token without
// a field is said, then the field "Price" that no layer holds, until the
// fields match.
TEST_F(WizardProgramTest, AFieldThatNoLayerHoldsIsSaidInTheFieldsStep) {
  const QString psd = psd_in_font("Promo.psd", u"ArialMT");
  in_new_template("Fielded", [&](frmTEMPL_WIZARD& wizard) {
    templates::TemplateWizard& w = wizard.wizard();
    add_graphic(wizard, wizard.optPSD, psd);
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kNameFonts; }, 60000));
    press(&wizard, "cmdNEXT_EDIT3");
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kGraphics; }, 60000));
    press(&wizard, "cmdNEXT_EDIT1");
    ASSERT_EQ(w.step(), templates::WizardStep::kFields);
    QLabel* check = wizard.labPSD_FIELDS_CHECK;
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->text(),
              "Used by the template's layers but defined by no field: {TITLE}. Those layers get no value.");
    const auto add_field = [&](const QString& name) {
      when_modal("QInputDialog", [&](QWidget* box) {  // the system's simple text-input dialog
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box->findChild<QLineEdit*>(), name);
        click(box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
      });
      press(&wizard, "cmdPSD_FIELD_ADD");
    };
    add_field("Price");
    EXPECT_TRUE(
        check->text().startsWith("Fields that no layer of the template holds: Price. Their values never "
                                 "reach the frames."))
        << qPrintable(check->text());
    EXPECT_TRUE(check->text().contains("{TITLE}")) << qPrintable(check->text());
    shot(&wizard, "template-wizard-field-reaches-no-layer");
    add_field("Title");
    EXPECT_TRUE(check->text().startsWith("Fields that no layer of the template holds: Price."))
        << qPrintable(check->text());
    EXPECT_FALSE(check->text().contains("{TITLE}")) << qPrintable(check->text());
  });
}

// A small graphic's rectangle on the resize step's screen is too small for
// its percentage: the percentage shows whole just below it, on a ground of
// its own, and no caption of the step is cut; a larger one holds it again.
TEST_F(WizardProgramTest, TheResizePreviewShowsTheStillSmallGraphicsPercentageWhole) {
  const QString logo = source("Logo.jpg", templates_test::jpg_picture(150, 24, quarter));
  in_new_template("Logos", [&](frmTEMPL_WIZARD& wizard) {
    templates::TemplateWizard& w = wizard.wizard();
    add_graphic(wizard, wizard.optJPG, logo);
    ASSERT_TRUE(testsupport::pump_until([&] { return w.step() == templates::WizardStep::kImageEdit; }, 20000));
    ASSERT_TRUE(testsupport::pump_until([&] { return wizard.cmdNEXT_EDIT5->isEnabled(); }, 20000));
    press(&wizard, "cmdNEXT_EDIT5");
    ASSERT_EQ(w.step(), templates::WizardStep::kResize);
    testsupport::pump_for(100);
    EXPECT_EQ(wizard.txtRESIZE_FACTOR->text(), "100%");
    QLabel* image = wizard.labPREVIEWIMAGE;
    QLabel* factor = wizard.labPREVIEWFACTOR;
    EXPECT_LT(image->height(), image->fontMetrics().height());
    EXPECT_EQ(image->text(), QString());
    EXPECT_TRUE(factor->isVisible());
    EXPECT_EQ(factor->text(), "100%");
    EXPECT_FALSE(factor->geometry().intersects(image->geometry()));
    EXPECT_TRUE(factor->parentWidget()->rect().contains(factor->geometry()));
    const QStringList cut = testsupport::clipped_captions(&wizard);
    EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join('\n'));
    shot(&wizard, "template-wizard-small-graphic-resize");

    wizard.scrollRESIZE->setValue(900);
    testsupport::pump_for(100);
    EXPECT_EQ(image->text(), "900%");
    EXPECT_FALSE(factor->isVisible());
    EXPECT_TRUE(testsupport::clipped_captions(&wizard).isEmpty());
  });
}

}  // namespace
