// ZEB-Setup's icon as the build writes it for the icon theme: every size the
// desktops ask for at its own size, the badge on a transparent ground with
// white initials, and the scalable one an SVG of the same square whose
// initials are outlines (no font needed where it is shown).

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString icon(const QString& size, const char* suffix) {
  return QStringLiteral(KX_ICONS_DIR "/%1/apps/tolsey-zeb-setup.").arg(size) + QLatin1String(suffix);
}

TEST(ProgramIcons, EverySizeShowsTheBadgeOnATransparentGround) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage image(icon(QStringLiteral("%1x%1").arg(size), "png"));
    ASSERT_FALSE(image.isNull()) << size;
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0) << size;
    int white = 0;
    int blue = 0;
    for (int y = size / 8; y < size - size / 8; ++y) {
      for (int x = size / 8; x < size - size / 8; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) < 255) continue;
        if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) ++white;
        if (qBlue(p) > 100 && qRed(p) < 60) ++blue;
      }
    }
    EXPECT_GT(blue, white) << size;
    EXPECT_GT(white, 0) << size << ": no initials";
  }
}

TEST(ProgramIcons, TheScalableIconIsAnSvgOfTheSameSquareWithOutlinedInitials) {
  QFile file(icon(QStringLiteral("scalable"), "svg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader svg(&file);
  QString viewBox;
  int rects = 0;
  int paths = 0;
  int texts = 0;
  qsizetype outline = 0;
  while (!svg.atEnd()) {
    if (svg.readNext() != QXmlStreamReader::StartElement) continue;
    const auto name = svg.name();
    if (name == QLatin1String("svg")) viewBox = svg.attributes().value(QLatin1String("viewBox")).toString();
    if (name == QLatin1String("rect")) ++rects;
    if (name == QLatin1String("text")) ++texts;
    if (name == QLatin1String("path")) {
      ++paths;
      outline += svg.attributes().value(QLatin1String("d")).size();
    }
  }
  ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  EXPECT_EQ(viewBox, QStringLiteral("0 0 256.00 256.00"));
  EXPECT_EQ(rects, 1);
  EXPECT_EQ(paths, 1);
  EXPECT_EQ(texts, 0);
  EXPECT_GT(outline, 200) << "the initials' outline";
}

}  // namespace
