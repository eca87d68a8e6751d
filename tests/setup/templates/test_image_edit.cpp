#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "setup/templates/crop_frame.h"
#include "setup/templates/image_edit.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates::ImageEditSettings;
using templates_test::GraphicsTest;
using workspace::MSG;
namespace msg = workspace::msg;

// Every pixel of the 4 x 3 picture has its own colour.
QColor marked(int x, int y) { return QColor(20 + 60 * x, 30 + 80 * y, 90); }

QColor pixel_at(const Bitmap& b, int x, int y) {
  RGBQUAD c;
  EXPECT_TRUE(
      FreeImage_GetPixelColor(b.get(), static_cast<unsigned>(x), static_cast<unsigned>(b.height() - 1 - y), &c));
  return QColor(c.rgbRed, c.rgbGreen, c.rgbBlue, b.bits_per_pixel() == 32 ? c.rgbReserved : 255);
}

// The colour of a palette picture's pixel (rows from the top).
QColor palette_colour(const Bitmap& b, int x, int y) {
  BYTE index = 0;
  EXPECT_TRUE(
      FreeImage_GetPixelIndex(b.get(), static_cast<unsigned>(x), static_cast<unsigned>(b.height() - 1 - y), &index));
  const RGBQUAD c = FreeImage_GetPalette(b.get())[index];
  return QColor(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

ImageEditSettings whole_picture(int w, int h, Mirror mirror = Mirror::kNone, int turns = 0) {
  ImageEditSettings e;
  e.MirrorMode = mirror;
  e.QuarterTurns = turns;
  const QSize shown = turned_size(QSize(w, h), turns);
  e.ViewWidth = e.CropWidth = shown.width();
  e.ViewHeight = e.CropHeight = shown.height();
  return e;
}

class ImageEditTest : public GraphicsTest {
 protected:
  Bitmap edited(const QString& file, const ImageEditSettings& e, bool* keyed = nullptr) {
    bool k = false;
    Bitmap b = make_template_picture(file, e, Progress(), k);
    if (keyed != nullptr) *keyed = k;
    return b;
  }
};

TEST_F(ImageEditTest, EachMirrorAndTurnShowsTheSourceAsExpected) {
  const QString file = source("marked.png", templates_test::png_picture(4, 3, marked));
  // What the top-left and the top-right corner of the result show of the
  // source: the clockwise turns first, then the mirror of the picture as
  // they show it.
  struct Case {
    Mirror mirror;
    int turns;
    QPoint topLeft;
    QPoint topRight;
  };
  const Case cases[] = {
      {Mirror::kNone, 0, {0, 0}, {3, 0}},      {Mirror::kNone, 1, {0, 2}, {0, 0}},
      {Mirror::kNone, 2, {3, 2}, {0, 2}},      {Mirror::kNone, 3, {3, 0}, {3, 2}},
      {Mirror::kLeftRight, 0, {3, 0}, {0, 0}}, {Mirror::kLeftRight, 1, {0, 0}, {0, 2}},
      {Mirror::kTopBottom, 0, {0, 2}, {3, 2}}, {Mirror::kTopBottom, 1, {3, 2}, {3, 0}},
      {Mirror::kTopBottom, 3, {0, 0}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("mirror %1 turns %2").arg(static_cast<int>(c.mirror)).arg(c.turns).toStdString());
    const ImageEditSettings e = whole_picture(4, 3, c.mirror, c.turns);
    const Bitmap b = edited(file, e);
    ASSERT_TRUE(b);
    const QSize shown = turned_size(QSize(4, 3), c.turns);
    ASSERT_EQ(QSize(b.width(), b.height()), shown);
    EXPECT_EQ(b.bits_per_pixel(), 32);
    EXPECT_EQ(pixel_at(b, 0, 0), marked(c.topLeft.x(), c.topLeft.y()));
    EXPECT_EQ(pixel_at(b, shown.width() - 1, 0), marked(c.topRight.x(), c.topRight.y()));
    // The colour pick finds the pixel the picture shows, everywhere.
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QPoint s = source_pixel(QPoint(x, y), QSize(4, 3), c.mirror, c.turns);
        EXPECT_EQ(pixel_at(b, x, y), marked(s.x(), s.y())) << x << "," << y;
      }
    }
    // The preview shows the picture in the same orientation.
    const QString preview = workspace::owner().state().settings.TempFolder + "marked.gif";
    EXPECT_EQ(make_edit_preview(file, e, preview, Progress()).outcome, EditPreview::kShown);
    const Bitmap p = load_image(preview);
    EXPECT_EQ(QSize(p.width(), p.height()), shown);
  }
}

TEST_F(ImageEditTest, CropsAtTheEdgesAndOutsideThePicture) {
  const QString file = source("marked.png", templates_test::png_picture(4, 3, marked));
  struct Case {
    int left, top, width, height;
    bool made;
    QPoint first;  // the source pixel at the result's top-left
  };
  const Case cases[] = {
      {0, 0, 4, 3, true, {0, 0}}, {3, 2, 1, 1, true, {3, 2}}, {1, 1, 3, 2, true, {1, 1}}, {0, 0, 5, 3, false, {}},
      {3, 0, 2, 1, false, {}},    {0, 2, 1, 2, false, {}},    {-1, 0, 2, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.left).arg(c.top).arg(c.width).arg(c.height).toStdString());
    ImageEditSettings e = whole_picture(4, 3);
    e.CropLeft = c.left;
    e.CropTop = c.top;
    e.CropWidth = c.width;
    e.CropHeight = c.height;
    const Bitmap b = edited(file, e);
    ASSERT_EQ(static_cast<bool>(b), c.made);
    if (!c.made) continue;
    EXPECT_EQ(QSize(b.width(), b.height()), QSize(c.width, c.height));
    EXPECT_EQ(pixel_at(b, 0, 0), marked(c.first.x(), c.first.y()));
  }
}

TEST_F(ImageEditTest, TheColourKeyClearsTheMatchingPixelsOfAJpegOnly) {
  // A dark left half and a red right half, in whole blocks of the JPEG.
  const auto halves = [](int x, int) { return x < 16 ? QColor(12, 12, 12) : QColor(200, 40, 40); };
  const QString jpg = source("halves.jpg", templates_test::jpg_picture(32, 16, halves));
  const QString png = source("halves.png", templates_test::png_picture(32, 16, halves));
  struct Case {
    QString file;
    int use;
    int fuzz;
    QColor key;
    int leftAlpha;
    int rightAlpha;
    bool keyed;
  };
  const Case cases[] = {
      {jpg, 0, 25, QColor(0, 0, 0), 255, 255, false},
      {jpg, 1, 25, QColor(0, 0, 0), 0, 255, true},   // the key never picked: black within 25
      {jpg, 1, 5, QColor(0, 0, 0), 255, 255, true},  // too far from black
      {jpg, 1, 30, QColor(200, 40, 40), 255, 0, true},
      {png, 1, 25, QColor(0, 0, 0), 255, 255, false},  // never for a PNG
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 use %2 fuzz %3").arg(c.file).arg(c.use).arg(c.fuzz).toStdString());
    ImageEditSettings e = whole_picture(32, 16);
    e.UseTransparency = c.use;
    e.KeyFuzz = c.fuzz;
    e.KeyRed = c.key.red();
    e.KeyGreen = c.key.green();
    e.KeyBlue = c.key.blue();
    bool keyed = false;
    const Bitmap b = edited(c.file, e, &keyed);
    ASSERT_TRUE(b);
    EXPECT_EQ(keyed, c.keyed);
    EXPECT_EQ(pixel_at(b, 4, 8).alpha(), c.leftAlpha);
    EXPECT_EQ(pixel_at(b, 27, 8).alpha(), c.rightAlpha);
  }
  ImageEditSettings e;
  e.KeyRed = 250;
  e.KeyGreen = 0;
  e.KeyBlue = 100;
  e.KeyFuzz = 25;
  const ColourKey k = colour_key(e);
  EXPECT_EQ(k.low[0], 225);
  EXPECT_EQ(k.high[0], 255);
  EXPECT_EQ(k.low[1], 0);
  EXPECT_EQ(k.high[2], 125);
  e.KeyFuzz = 0;
  EXPECT_TRUE(colour_key(e).matches(250, 0, 100));
  EXPECT_FALSE(colour_key(e).matches(250, 1, 100));
}

TEST_F(ImageEditTest, AlphaSurvivesAndPalettePicturesBecomeOpaque) {
  const auto half = [](int x, int) { return x < 8 ? QColor(0, 200, 0, 0) : QColor(0, 0, 200, 255); };
  const QString rgba = source("alpha.png", templates_test::png_picture(16, 8, half, true));
  ImageEditSettings e = whole_picture(16, 8, Mirror::kLeftRight, 1);  // a quarter turn, then left-right: 8 x 16
  e.UseTransparency = 1;
  e.ResizePercent = 200;
  const Bitmap b = edited(rgba, e);
  ASSERT_TRUE(b);
  EXPECT_EQ(QSize(b.width(), b.height()), QSize(16, 32));
  // Turned: the transparent half goes to the top, where the mirror keeps it.
  EXPECT_EQ(pixel_at(b, 8, 4).alpha(), 0);
  EXPECT_EQ(pixel_at(b, 8, 28).alpha(), 255);

  // An 8-bit picture with a transparent palette entry is made 24 bits first.
  FIBITMAP* dib = FreeImage_Allocate(6, 4, 8);
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  palette[0] = RGBQUAD{0, 0, 255, 0};
  palette[1] = RGBQUAD{255, 0, 0, 0};
  BYTE table[2] = {0, 255};
  FreeImage_SetTransparencyTable(dib, table, 2);
  for (unsigned y = 0; y < 4; ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, static_cast<int>(y));
    for (unsigned x = 0; x < 6; ++x) line[x] = x < 3 ? 0 : 1;
  }
  const Bitmap indexed(dib);
  const QString pal = sources + "palette.png";
  ASSERT_TRUE(save_image(kImagePng, indexed, pal));
  const Bitmap opaque = edited(pal, whole_picture(6, 4));
  ASSERT_TRUE(opaque);
  EXPECT_EQ(pixel_at(opaque, 0, 0), QColor(255, 0, 0, 255));
  EXPECT_EQ(pixel_at(opaque, 5, 0), QColor(0, 0, 255, 255));
}

TEST(ImageEdit, RotateTurnsTheCropAndFourTurnsGiveItBack) {
  ImageEditSettings e;
  e.ViewWidth = 400;
  e.ViewHeight = 300;
  e.CropLeft = 10;
  e.CropTop = 20;
  e.CropWidth = 100;
  e.CropHeight = 50;
  turn_crop_clockwise(e);
  EXPECT_EQ(e.QuarterTurns, 1);
  EXPECT_EQ(QSize(e.ViewWidth, e.ViewHeight), QSize(300, 400));
  EXPECT_EQ(QRect(e.CropLeft, e.CropTop, e.CropWidth, e.CropHeight), QRect(230, 10, 50, 100));
  for (int i = 0; i < 3; ++i) turn_crop_clockwise(e);
  EXPECT_EQ(e.QuarterTurns, 0);
  EXPECT_EQ(QRect(e.CropLeft, e.CropTop, e.CropWidth, e.CropHeight), QRect(10, 20, 100, 50));
  EXPECT_EQ(QSize(e.ViewWidth, e.ViewHeight), QSize(400, 300));
}

// "Rotate" on a mirrored picture turns the picture as shown a quarter
// clockwise: the mirror swaps, so Mirror then Rotate and Rotate then the
// other Mirror give the same picture.
TEST_F(ImageEditTest, RotateTurnsAMirroredPictureAsShown) {
  const QString file = source("marked.png", templates_test::png_picture(4, 3, marked));
  for (const Mirror mirror : {Mirror::kLeftRight, Mirror::kTopBottom}) {
    SCOPED_TRACE(static_cast<int>(mirror));
    ImageEditSettings e = whole_picture(4, 3, mirror, 0);
    const Bitmap before = edited(file, e);
    turn_crop_clockwise(e);
    EXPECT_EQ(e.QuarterTurns, 1);
    EXPECT_EQ(e.MirrorMode, mirror == Mirror::kLeftRight ? Mirror::kTopBottom : Mirror::kLeftRight);
    const Bitmap after = edited(file, e);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(QSize(after.width(), after.height()), QSize(3, 4));
    // Shown (x, y) after the turn is (y, 2 - x) of what was shown before.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel_at(after, x, y), pixel_at(before, y, 2 - x)) << x << "," << y;
  }
}

TEST(ImageEdit, TheStartingPercentageFitsTheCropIntoTheDesignSize) {
  struct Case {
    int w, h, percent, maximum;
  };
  const Case cases[] = {
      {3000, 1000, 64, 128}, {960, 540, 100, 400}, {1920, 1080, 100, 200}, {0, 0, 100, 32000}, {2000, 2160, 50, 100}};
  for (const Case& c : cases) {
    ImageEditSettings e;
    e.CropWidth = c.w;
    e.CropHeight = c.h;
    EXPECT_EQ(resize_slider_maximum(e, 1920, 1080), c.maximum) << c.w << "x" << c.h;
    EXPECT_EQ(e.ResizePercent, c.percent) << c.w << "x" << c.h;
  }
  ImageEditSettings e;
  e.CropWidth = 301;
  e.CropHeight = 201;
  e.ResizePercent = 50;
  EXPECT_EQ(resized_size(e), QSize(150, 100));  // halves to even
}

// Preview 400 x 300 at (16, 16); handles 12 x 12.
class CropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.set_preview(QRect(16, 16, 400, 300), QSize(12, 12));
    e.ViewWidth = 400;
    e.ViewHeight = 300;
    e.CropLeft = 10;
    e.CropWidth = 100;
    e.CropTop = 20;
    e.CropHeight = 50;
    frame.layout(e);
  }
  // Drags a handle by `travel` window units with the given button held.
  void drag(CropHandle h, double travel, bool left = true) {
    frame.mouse_down(h, 6);
    frame.mouse_move(h, left, 6 + travel);
    frame.mouse_up(h, e);
  }
  QRect crop() const { return QRect(e.CropLeft, e.CropTop, e.CropWidth, e.CropHeight); }
  CropFrame frame;
  ImageEditSettings e;
};

TEST_F(CropTest, HandlesSitOnTheCropEdgesAndShadesCoverTheRest) {
  EXPECT_TRUE(frame.visible());
  // Each on the middle of its crop edge.
  EXPECT_EQ(frame.handle(CropHandle::kLeft), QRect(16 + 10 - 6, 16 + 20 + 25 - 6, 12, 12));
  EXPECT_EQ(frame.handle(CropHandle::kRight), QRect(16 + 110 - 6, 16 + 20 + 25 - 6, 12, 12));
  EXPECT_EQ(frame.handle(CropHandle::kTop), QRect(16 + 10 + 50 - 6, 16 + 20 - 6, 12, 12));
  EXPECT_EQ(frame.handle(CropHandle::kBottom), QRect(16 + 10 + 50 - 6, 16 + 70 - 6, 12, 12));
  EXPECT_EQ(frame.shade(CropHandle::kLeft), QRect(15, 15, 11, 302));
  EXPECT_EQ(frame.shade(CropHandle::kRight), QRect(126, 15, 291, 302));
  EXPECT_EQ(frame.shade(CropHandle::kTop), QRect(15, 15, 402, 21));
  EXPECT_EQ(frame.shade(CropHandle::kBottom), QRect(15, 86, 402, 231));
  // Reset: the whole picture, each shade a strip along one edge.
  e.CropLeft = e.CropTop = e.CropWidth = e.CropHeight = 0;
  frame.layout(e);
  EXPECT_EQ(crop(), QRect(0, 0, 400, 300));
  EXPECT_EQ(frame.shade(CropHandle::kLeft).width(), 1);
  EXPECT_EQ(frame.shade(CropHandle::kBottom).height(), 1);
  EXPECT_EQ(frame.handle(CropHandle::kRight).left(), 16 + 400 - 6);
}

TEST_F(CropTest, DragsChangeTheCropAtTheRelease) {
  struct Case {
    CropHandle h;
    double travel;
    bool left;
    QRect after;
  };
  const Case cases[] = {
      {CropHandle::kLeft, 0, true, {10, 20, 100, 50}},
      {CropHandle::kLeft, 30, true, {40, 20, 70, 50}},
      {CropHandle::kLeft, 250, true, {260, 20, 1, 50}},      // past the right edge: one column wide
      {CropHandle::kRight, -150, true, {10, 20, 100, 50}},   // past the left edge: the width stays
      {CropHandle::kRight, 1000, true, {10, 20, 390, 50}},   // held at the picture's edge
      {CropHandle::kBottom, 500, true, {10, 20, 100, 280}},  // below the picture
      {CropHandle::kTop, -40, true, {10, 0, 100, 70}},
      {CropHandle::kLeft, 30, false, {10, 20, 100, 50}},  // another button: no move
  };
  for (const Case& c : cases) {
    SetUp();
    drag(c.h, c.travel, c.left);
    EXPECT_EQ(crop(), c.after) << static_cast<int>(c.h) << " " << c.travel;
    // The released handle sits on its edge again.
    if (c.h == CropHandle::kLeft) {
      EXPECT_EQ(frame.handle(c.h).left(), 16 + e.CropLeft - 6);
    }
  }
}

TEST_F(CropTest, ADragBeyondTheLeftEdgeWidensTheCropOfALargePicture) {
  // 2000 x 1500 pixels on the 400 x 300 preview: five pixels per unit.
  e.ViewWidth = 2000;
  e.ViewHeight = 1500;
  e.CropLeft = 50;
  e.CropWidth = 500;
  frame.layout(e);
  drag(CropHandle::kLeft, -40);  // the handle stops at the preview's edge: 10 units, 50 pixels
  EXPECT_EQ(e.CropLeft, 0);
  EXPECT_EQ(e.CropWidth, 550);
}

class EditStepsTest : public ImageEditTest {
 protected:
  TemplateWizard& import_still(const QString& file, int format = templates::kAddPng) {
    TemplateWizard& w = editTemplate();
    w.graphics().cmdGRAPHIC_ADD_Click();
    w.add_graphic().optFORMAT_Click(format);
    chosen.push_back(file);
    w.add_graphic().cmdNEXT_EDIT2_Click();
    return w;
  }
};

TEST_F(EditStepsTest, AnImageGoesThroughEditingAndResizeIntoTheTemplate) {
  TemplateWizard& w = import_still(source("Logo.png", templates_test::flat_png(301, 201)));
  ASSERT_EQ(w.step(), WizardStep::kImageEdit);
  EXPECT_TRUE(w.image_edit().shown().nextEnabled);
  EXPECT_TRUE(w.image_edit().shown().previewVisible);
  EXPECT_FALSE(w.image_edit().shown().keyGroupVisible);
  EXPECT_FALSE(w.progress().visible);
  EXPECT_TRUE(w.image_edit().crop_frame().visible());
  EXPECT_TRUE(QFile::exists(workspace::owner().state().settings.TempFolder + "Logo.gif"));
  EXPECT_EQ(w.image_edit().shown().preview.height(),
            w.image_edit().edit_preview_area().height());  // relatively taller: full height
  EXPECT_TRUE(w.image_edit().edit_preview_area().contains(w.image_edit().shown().preview));
  w.image_edit().cmdNEXT_EDIT5_Click();
  ASSERT_EQ(w.step(), WizardStep::kResize);
  EXPECT_EQ(w.resize().shown().name, "logo");
  EXPECT_EQ(w.resize().shown().factor, "100%");
  w.resize().scrollRESIZE_Change(50);
  EXPECT_EQ(w.resize().shown().factor, "50%");
  EXPECT_EQ(
      w.resize().shown().current,
      "Current screen resolution 1920 x 1080\r\nCurrent graphics size 301 x 201\r\nResized graphics will be 150 x 100");
  w.resize().cmdNEXT_EDIT6_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics);
  const QString t = templateFolder();
  EXPECT_EQ(read(t + "logo.times"), QByteArray("150 100\r\n0\r\n"));
  const Bitmap saved = load_image(t + "logo.0000.png");
  ASSERT_TRUE(saved);
  EXPECT_EQ(QSize(saved.width(), saved.height()), QSize(150, 100));
  EXPECT_EQ(pixel_at(saved, 149, 99).alpha(), 255);  // FreeImage writes an opaque picture as RGB
  ASSERT_EQ(state().TemplateGraphics.count(), 1);
  EXPECT_EQ(state().TemplateGraphics[1].FileName, "logo.0000.png");
  EXPECT_EQ(state().TemplateGraphics[1].Width, 150);
}

TEST_F(EditStepsTest, TheResizeDrawingAndTextsFollowThePercentage) {
  TemplateWizard& w = import_still(source("photo.png", templates_test::flat_png(800, 600)));
  wizardState.change([](templates::TemplatesState& t) {
    t.edit.CropWidth = 400;
    t.edit.CropHeight = 300;
  });
  const templates::ImageEditSettings& e = state().edit;
  w.image_edit().cmdNEXT_EDIT5_Click();
  EXPECT_EQ(w.resize().shown().maximum, 720);
  w.resize().scrollRESIZE_Change(200);
  EXPECT_EQ(
      w.resize().shown().current,
      "Current screen resolution 1920 x 1080\r\nCurrent graphics size 400 x 300\r\nResized graphics will be 800 x 600");
  EXPECT_EQ(w.resize().shown().imageText, "200%");
  w.resize().scrollRESIZE_Change(400);
  EXPECT_EQ(w.resize().shown().imageText, QString());
  // 800 x 600 of 1920 x 1080 in the 320 x 180 outline, centred.
  w.resize().scrollRESIZE_Change(200);
  EXPECT_EQ(w.resize().shown().image, QRect(94, 40, 133, 100));
  w.resize().scrollRESIZE_Scroll(300);
  EXPECT_EQ(w.resize().shown().factor, "300%");
  EXPECT_EQ(e.ResizePercent, 200);
  w.resize().cmdBACK_EDIT6_Click();
  EXPECT_EQ(w.step(), WizardStep::kImageEdit);
  EXPECT_EQ(e.CropWidth, 400);
}

TEST_F(EditStepsTest, TheNameIsCheckedBeforeAnythingIsWritten) {
  TemplateWizard& w = import_still(source("mark.png", templates_test::flat_png(8, 8)));
  w.image_edit().cmdNEXT_EDIT5_Click();
  write(templateFolder() + "taken.0000.png", "old");
  const auto before = snapshot(templateFolder());
  struct Case {
    QString typed;
    int message;
    QString after;
  };
  const Case cases[] = {{"  ", 143, "mark"}, {"../../x", 61, ".._.._x"}, {"a\\b", 61, "a_b"}, {"TAKEN", 145, "TAKEN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    boxes.clear();
    w.resize().txtEDIT6_CHOOSEN_RENAME_Change(c.typed);
    w.resize().cmdNEXT_EDIT6_Click();  // the question about "taken" is cancelled
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(MSG(messages(), c.message).left(8)));
    EXPECT_EQ(w.resize().shown().name, c.after);
    EXPECT_EQ(w.step(), WizardStep::kResize);
  }
  EXPECT_EQ(snapshot(templateFolder()), before);
  EXPECT_FALSE(QFileInfo::exists(base + "x.0000.png"));
  // A resize to nothing is refused.
  w.resize().txtEDIT6_CHOOSEN_RENAME_Change("tiny");
  w.resize().scrollRESIZE_Change(1);
  boxes.clear();
  w.resize().cmdNEXT_EDIT6_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MSG(messages(), msg::kPictureSizeInvalid));
  EXPECT_EQ(snapshot(templateFolder()), before);
}

TEST_F(EditStepsTest, TheJpegKeyIsPickedFromThePreviewAndASourceGoneBadReturnsToTheImport) {
  const auto quarters = [](int x, int y) {
    return y < 16 ? (x < 16 ? QColor(250, 250, 250) : QColor(200, 40, 40))
                  : (x < 16 ? QColor(40, 200, 40) : QColor(40, 40, 200));
  };
  TemplateWizard& w =
      import_still(source("quad.jpg", templates_test::jpg_picture(32, 32, quarters)), templates::kAddJpg);
  ASSERT_EQ(w.step(), WizardStep::kImageEdit);
  EXPECT_TRUE(w.image_edit().shown().keyGroupVisible);
  w.image_edit().cmdEDIT_IMG_ROT_Click();  // the bottom-left quarter is now at the top left
  const QRect p = w.image_edit().shown().preview;
  w.image_edit().pictPREVIEWJ_MouseDown(p.width() / 8, p.height() / 8);
  const templates::ImageEditSettings& e = state().edit;
  EXPECT_NEAR(e.KeyRed, 40, 3);
  EXPECT_NEAR(e.KeyGreen, 200, 3);
  EXPECT_NEAR(e.KeyBlue, 40, 3);
  w.image_edit().chkUSE_TRANSP_Click(true);
  EXPECT_EQ(e.UseTransparency, 1);
  EXPECT_TRUE(w.image_edit().shown().nextEnabled);

  // The source damaged after the import: the message, then the import step.
  write(state().ChosenFile, templates_test::truncated(templates_test::flat_png(32, 32)));
  w.image_edit().cmdEDIT_IMG_MIRROR_Click();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, MSG(messages(), msg::kSorryFailedPrepareImage));
  EXPECT_EQ(boxes.back().title, MSG(messages(), msg::kCantLoadImage));
  EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
  EXPECT_FALSE(w.progress().visible);
  EXPECT_FALSE(w.suppress_events());

  // A source of no known type: nothing shown and only "< BACK" leads on.
  TemplateWizard& again = import_still(source("other.jpg", templates_test::flat_jpg(16, 16)), templates::kAddJpg);
  write(state().ChosenFile, "no picture now");
  again.image_edit().cmdEDIT_IMG_ROT_Click();
  EXPECT_EQ(again.step(), WizardStep::kImageEdit);
  EXPECT_FALSE(again.image_edit().shown().nextEnabled);
  EXPECT_TRUE(again.image_edit().shown().previewFile.isEmpty());
  EXPECT_TRUE(again.progress().visible);
  EXPECT_EQ(again.progress().percent, 0);
  EXPECT_TRUE(again.suppress_events());  // the step's own handlers stay quiet
  again.image_edit().cmdBACK_EDIT5_Click();
  EXPECT_EQ(again.step(), WizardStep::kAddGraphic);
  EXPECT_FALSE(again.suppress_events());
}

// The preview reports each stage (load, turns, mirror, key mask, key
// indices, quantised) and a 32-bit picture is quantised as it is; the save
// reports load, turns, mirror, crop, key and resize.
TEST_F(ImageEditTest, ThePreviewAndTheSaveReportEachStage) {
  const auto halves = [](int x, int) { return x < 8 ? QColor(10, 10, 10) : QColor(220, 180, 40, x < 12 ? 255 : 0); };
  struct Case {
    const char* name;
    QByteArray picture;
    bool key;
    std::vector<int> stages;
  };
  const Case cases[] = {
      {"opaque.png", templates_test::png_picture(16, 8, halves), false, {10, 20, 30, 90}},
      {"alpha.png", templates_test::png_picture(16, 8, halves, true), false, {10, 20, 30, 90}},
      {"keyed.jpg", templates_test::jpg_picture(16, 8, halves), true, {10, 20, 30, 50, 70, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageEditSettings e = whole_picture(16, 8, Mirror::kTopBottom, 1);
    e.UseTransparency = c.key ? 1 : 0;
    e.KeyFuzz = 25;
    std::vector<int> stages;
    const QString preview = base + "preview.gif";
    const QString file = source(c.name, c.picture);
    const EditPreview p = make_edit_preview(file, e, preview, [&](int pc) { stages.push_back(pc); });
    EXPECT_EQ(p.outcome, EditPreview::kShown);
    EXPECT_EQ(stages, c.stages);
    EXPECT_EQ(QSize(p.width, p.height), QSize(8, 16));
    const Bitmap gif = load_image(preview);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif.bits_per_pixel(), 8);
    EXPECT_EQ(FreeImage_IsTransparent(gif.get()) != 0, c.key);
    // Turned a quarter (the left side on top), then mirrored top to bottom:
    // the dark half is at the bottom, the opaque yellow above it.
    const QColor bottom = palette_colour(gif, 4, 12);
    EXPECT_LT(bottom.red() + bottom.green() + bottom.blue(), 60);
    const QColor yellow = palette_colour(gif, 4, 5);
    EXPECT_NEAR(yellow.red(), 220, 12);
    EXPECT_NEAR(yellow.green(), 180, 12);

    std::vector<int> saveStages;
    bool keyed = false;
    e.ResizePercent = 50;
    EXPECT_TRUE(make_template_picture(
        file, e, [&](int pc) { saveStages.push_back(pc); }, keyed));
    EXPECT_EQ(saveStages, (std::vector<int>{10, 20, 30, 40, 80, 95}));
    EXPECT_EQ(keyed, c.key);
  }
}

// A times file that cannot be written is said, naming it.
TEST_F(EditStepsTest, ATimesFileThatCannotBeWrittenIsSaid) {
  TemplateWizard& w = import_still(source("mark.png", templates_test::flat_png(8, 8)));
  w.image_edit().cmdNEXT_EDIT5_Click();
  ASSERT_TRUE(QDir().mkpath(templateFolder() + "mark.times"));  // a folder in the file's place
  testsupport::fake_services().informed.clear();
  w.resize().cmdNEXT_EDIT6_Click();
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(templateFolder() + "mark.times")) << qPrintable(told[0]);
}

// A preview GIF that cannot be written leaves the step open: the graphic
// is made from the source, not from the preview.
TEST_F(EditStepsTest, APreviewThatCannotBeWrittenStillLeadsOn) {
  ASSERT_TRUE(QDir().mkpath(workspace::owner().state().settings.TempFolder +
                            "blocked.gif"));  // a folder in the preview's place
  TemplateWizard& w = import_still(source("blocked.png", templates_test::flat_png(40, 20)));
  EXPECT_EQ(w.step(), WizardStep::kImageEdit);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(w.image_edit().shown().nextEnabled);
  EXPECT_FALSE(w.progress().visible);
  EXPECT_FALSE(w.suppress_events());
  w.image_edit().cmdNEXT_EDIT5_Click();
  w.resize().cmdNEXT_EDIT6_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  const Bitmap saved = load_image(templateFolder() + "blocked.0000.png");
  ASSERT_TRUE(saved);
  EXPECT_EQ(QSize(saved.width(), saved.height()), QSize(40, 20));
}

}  // namespace
