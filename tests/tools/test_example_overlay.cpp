// make-example-overlay: the example overlay renders with its field-driven
// title and badge, and the tool refuses what it does not understand.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_support.h"

using testsupport::run_program;

namespace {

// Opaque pixels of the title's colour (230, 180, 30) inside the rectangle.
int title_pixels(const QImage& frame, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (c.alpha() > 200 && std::abs(c.red() - 230) < 8 && std::abs(c.green() - 180) < 8 &&
          std::abs(c.blue() - 30) < 8) {
        ++n;
      }
    }
  }
  return n;
}

}  // namespace

TEST(ExampleOverlay, RendersItsFieldsInKxPictor) {
  QTemporaryDir dir;
  const auto made = run_program("make-example-overlay", {dir.path()}, dir.path());
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const QString overlay = dir.filePath("overlay");
  EXPECT_TRUE(testsupport::read_file(overlay + "/tv_descr.ini").contains("\r\nTITLE = Evening news\r\n"));

  const auto rendered = run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay);
  ASSERT_EQ(rendered.exitCode, 0) << rendered.out.toStdString();
  // the console's last line is ended, so what follows starts on its own line
  EXPECT_TRUE(rendered.out.endsWith("\n")) << rendered.out.toStdString();
  EXPECT_FALSE(rendered.out.endsWith("\n\n")) << rendered.out.toStdString();
  const QString state = QString::fromUtf8(testsupport::read_file(overlay + "/pictor.end.state"));
  EXPECT_FALSE(state.contains("ERROR")) << state.toStdString();
  EXPECT_FALSE(state.contains("WARNING")) << state.toStdString();

  for (const char* name : {"example.0000.png", "example.0001.png", "example.0002.png"}) {
    SCOPED_TRACE(name);
    const QImage frame(overlay + "/" + name);
    ASSERT_EQ(frame.size(), QSize(320, 120));
    // the title's letters above the panel, and nothing else of theirs
    // outside their box (the bar of the same colour lies on the panel)
    EXPECT_GT(title_pixels(frame, QRect(10, 18, 260, 38)), 60);
    EXPECT_EQ(title_pixels(frame, QRect(0, 0, 320, 17)), 0);
    // the badge: BADGE is "new"
    EXPECT_EQ(frame.pixelColor(295, 25), QColor(200, 30, 30));
  }
}

TEST(ExampleOverlay, RefusesWhatItDoesNotKnow) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    int exitCode;
    bool usageOnStdout;
  } cases[] = {
      {{"--help"}, 0, true},        {{"-h"}, 0, true}, {{"--bogus"}, 2, false},
      {{"-x", "folder"}, 2, false}, {{}, 2, false},    {{"one", "two"}, 2, false},
  };
  for (const Case& c : cases) {
    const std::string what = c.args.join(' ').toStdString();
    const auto r = run_program("make-example-overlay", c.args, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << what;
    EXPECT_TRUE((c.usageOnStdout ? r.out : r.err).contains("usage: make-example-overlay DIR")) << what;
    // nothing is made: no folder named after the option, no overlay
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) << what;
  }
  // a folder whose name begins with "-" is given after "--"
  const auto named = run_program("make-example-overlay", {"--", "-dash"}, dir.path());
  EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("-dash/overlay/tv_descr.ini")).isFile());
}
