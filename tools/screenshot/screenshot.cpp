// screenshot FILE.png [DELAY_MS]: after the delay, saves what the X display
// of $DISPLAY shows as a PNG file: the part of the screen its windows cover
// (a bare X server's background is black). Used by the example run on a
// machine without a display of its own.
// screenshot --close TITLE [WAIT_MS]: waits up to WAIT_MS (default 30000)
// for a shown window titled TITLE and asks it to close, as a window
// manager's close box does, again every second until it has gone (a
// request that comes while a modal window blocks it is dropped); exit code
// 1 when none appeared or it was still shown after WAIT_MS in all.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/toolargs/tool_options.h"
#include "tools/xwindows/other_windows.h"

namespace {

// The smallest rectangle holding every pixel that is not black.
QRect drawn_part(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? image.rect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int close_window(const char* title, long waitMs) {
  xwindows::OtherWindows display;
  const QString wanted = QString::fromUtf8(title);
  for (long waited = 0;; waited += 100) {
    const xcb_window_t window = display.find(wanted);
    if (window != 0) {
      const auto sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
      if (display.close_until_gone(window, std::max(waitMs - waited, 0L), sleep)) return 0;
      std::fprintf(stderr, "screenshot: the window titled %s did not close\n", title);
      return 1;
    }
    if (waited >= waitMs) break;
    QThread::msleep(100);
  }
  std::fprintf(stderr, "screenshot: no window titled %s\n", title);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: screenshot FILE.png [DELAY_MS]\n       screenshot --close TITLE [WAIT_MS]\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage, {"--close"});
  if (lead.exitCode >= 0) return lead.exitCode;
  const int count = argc - lead.first;
  if (lead.first > 1) {  // --close
    if (count < 1 || count > 2) return toolargs::refuse_arguments(kUsage);
    return close_window(argv[lead.first], count == 2 ? std::atol(argv[lead.first + 1]) : 30000);
  }
  if (count < 1 || count > 2) return toolargs::refuse_arguments(kUsage);
  const char* file = argv[lead.first];
  const long delayMs = count == 2 ? std::atol(argv[lead.first + 1]) : 0;
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (delayMs > 0) QThread::msleep(static_cast<unsigned long>(delayMs));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    std::fputs("screenshot: no screen\n", stderr);
    return 1;
  }
  const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  if (!image.copy(drawn_part(image)).save(QString::fromLocal8Bit(file), "PNG")) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", file);
    return 1;
  }
  return 0;
}
