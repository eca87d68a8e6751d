// The image viewer that ZEB-Setup starts: ImageGlass IMAGE.
// Shows the image and steps through the other PNG frames of its folder in
// name order (Left/Right, Page Up/Down, Home/End, or the tool bar). It reads
// the preferences that ZEB-Setup writes under HKEY_CURRENT_USER +
// "Software/PhapSoftware/ImageGlass": WindowsState, IsShowToolBar,
// IsShowCheckedBackground, IsPressESCToQuit and IsWindowAlwaysOnTop.
//
// Scripted runs: with KX_VIEWER_RECORD=FILE set, it quits after
// KX_VIEWER_HOLD_MS milliseconds (default 0) and, just before, writes to FILE
// its arguments, working folder, the shown frame and the preferences taken
// (UTF-8 "name=value" lines). Without a display it then runs offscreen.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include "common/guarded_application.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/registry.h"
#include "setup/workspace/viewer_launch.h"
#include "tools/toolargs/tool_options.h"

namespace {

// The initial values are the defaults: read_preferences replaces one only when the registry holds
// a text it recognises.
struct Preferences {
  QString windowState = QStringLiteral("Normal");
  bool toolBar = true;
  bool checkered = true;
  bool escQuits = true;
  bool onTop = false;
};

// A missing value and a blank one both come back as an empty string, which the callers treat as
// not set.
QString stored_text(const QString& name) {
  const auto value = platform::reg_value(platform::kHkeyCurrentUser, workspace::kViewerSettingsKey, name);
  return value ? value->data.trimmed() : QString();
}

// Accepts "True" and "False" in either case; other text, such as "1", gives the fallback.
bool stored_flag(const QString& name, bool fallback) {
  const QString text = stored_text(name);
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return fallback;
}

// Passes each default as its own fallback, so the defaults are stated only in Preferences.
Preferences read_preferences() {
  Preferences p;
  const QString state = stored_text(QStringLiteral("WindowsState"));
  for (const char* known : {"Normal", "Maximized", "Minimized"}) {
    // Stores the spelling from the list, not the one read: "maximized" becomes "Maximized", which
    // the case-sensitive comparisons in main need.
    if (state.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) p.windowState = QLatin1String(known);
  }
  p.toolBar = stored_flag(QStringLiteral("IsShowToolBar"), p.toolBar);
  p.checkered = stored_flag(QStringLiteral("IsShowCheckedBackground"), p.checkered);
  p.escQuits = stored_flag(QStringLiteral("IsPressESCToQuit"), p.escQuits);
  p.onTop = stored_flag(QStringLiteral("IsWindowAlwaysOnTop"), p.onTop);
  return p;
}

// The PNG files of the image's folder in name order, with the image itself
// among them (also when it is no PNG).
QStringList frames_beside(const QString& image) {
  // The returned paths are built from the folder's absolute path, so the caller can find the image
  // among them only if it passes an absolute path in the same form.
  const QFileInfo info(image);
  const QDir dir = info.absoluteDir();
  QStringList names = platform::list_folder(dir.path(), QStringLiteral("*.png"));
  // The list is sorted again only when the image had to be added; otherwise the order of
  // list_folder is kept.
  if (!names.contains(info.fileName())) {
    names << info.fileName();
    std::sort(names.begin(), names.end(), platform::name_less);
  }
  QStringList paths;
  for (const QString& name : names) paths << dir.filePath(name);
  return paths;
}

// Draws one image centred on its background, or a message in its place. It holds no list of
// frames; ViewerWindow hands it each new image through set_image.
class ImageView : public QWidget {
 public:
  explicit ImageView(bool checkered, QWidget* parent = nullptr) : QWidget(parent), checkered_(checkered) {
    setMinimumSize(160, 120);
  }
  void set_image(const QImage& image, const QString& failure) {
    image_ = image;
    failure_ = failure;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (checkered_) {
      const int cell = 8;
      for (int y = 0; y < height(); y += cell) {
        for (int x = 0; x < width(); x += cell) {
          // The parity of column plus row picks the colour: the cell at x=8, y=0 gives 1 and is
          // grey, the one at x=8, y=8 gives 2 and is white.
          painter.fillRect(x, y, cell, cell, ((x / cell + y / cell) % 2) ? QColor(204, 204, 204) : Qt::white);
        }
      }
    } else {
      painter.fillRect(rect(), palette().window());
    }
    // A null image means that loading failed or that there is none, so the text given with it is
    // shown instead.
    if (image_.isNull()) {
      painter.drawText(rect(), Qt::AlignCenter, failure_);
      return;
    }
    QSize size = image_.size();
    // Only shrinks, never enlarges. A 1600x900 image in an 800x600 view becomes 800x450 and is
    // drawn at (0, 75); a 100x100 one keeps its size.
    if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
  }

 private:
  bool checkered_;
  QImage image_;
  QString failure_;
};

// Keeps the list of frames and the index of the shown one. The tool bar, the keys and the
// constructor all go through show_frame, which keeps the index in range and updates view and title
// together.
class ViewerWindow : public QMainWindow {
 public:
  ViewerWindow(const QString& image, const Preferences& prefs) : prefs_(prefs) {
    view_ = new ImageView(prefs.checkered, this);
    setCentralWidget(view_);
    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    // The actions may ask for an index outside the list; show_frame clamps it.
    bar->addAction(QStringLiteral("First"), this, [this] { show_frame(0); });
    bar->addAction(QStringLiteral("Previous"), this, [this] { show_frame(index_ - 1); });
    bar->addAction(QStringLiteral("Next"), this, [this] { show_frame(index_ + 1); });
    bar->addAction(QStringLiteral("Last"), this, [this] { show_frame(frames_.size() - 1); });
    bar->setVisible(prefs.toolBar);
    // Set before main shows the window, because changing window flags on a visible Qt window hides
    // it.
    if (prefs.onTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(800, 600);

    if (!image.isEmpty()) {
      // A short form is a link to the file: step through the real folder.
      const QFileInfo info(image);
      // canonicalFilePath is empty for a file that does not exist, so the absolute path stands in;
      // the frame then still has a name to show in the failure message.
      const QString real = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
      frames_ = frames_beside(real);
      index_ = frames_.indexOf(real);
    }
    // Without an image the list is empty and the index still -1; show_frame then shows "No image".
    show_frame(index_);
  }

  QString current_frame() const { return index_ >= 0 && index_ < frames_.size() ? frames_[index_] : QString(); }
  // Counts from 1, and gives 0 while no frame is shown.
  int frame_number() const { return index_ + 1; }
  int frameCount() const { return frames_.size(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Escape:
        if (prefs_.escQuits) close();
        // Escape is consumed here even when the preference keeps the window open.
        return;
      case Qt::Key_Left:
      case Qt::Key_PageUp: show_frame(index_ - 1); return;
      case Qt::Key_Right:
      case Qt::Key_PageDown:
      case Qt::Key_Space: show_frame(index_ + 1); return;
      case Qt::Key_Home: show_frame(0); return;
      case Qt::Key_End: show_frame(frames_.size() - 1); return;
      default: QMainWindow::keyPressEvent(event);
    }
  }

 private:
  // Shows frame i, or the nearest end of the list. With three frames, Next on the last one asks
  // for 3 and gets 2, so stepping stops at the ends and does not wrap.
  void show_frame(int i) {
    // Must come before the clamp, whose upper bound would be -1 for an empty list.
    if (frames_.isEmpty()) {
      setWindowTitle(QStringLiteral("ImageGlass"));
      view_->set_image(QImage(), QStringLiteral("No image"));
      return;
    }
    index_ = qBound(0, i, frames_.size() - 1);
    const QString path = frames_[index_];
    const QImage image(path);
    const QString name = QFileInfo(path).fileName();
    // The failure text is passed each time but drawn only if the image is null. A file that cannot
    // be read still becomes the current frame, so one can step past it.
    view_->set_image(image, QStringLiteral("Cannot open ") + name);
    setWindowTitle(QStringLiteral("%1 (%2/%3) - ImageGlass").arg(name).arg(index_ + 1).arg(frames_.size()));
  }

  Preferences prefs_;
  ImageView* view_ = nullptr;
  QStringList frames_;
  int index_ = -1;
};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes one "name=value" line per fact, with an "arg" line for each argument. The state and flags
// are the preferences as read, not the window's state at this moment. Returns false when the file
// could not be written.
bool write_record(const QString& file, const QStringList& args, const ViewerWindow& window, const Preferences& prefs) {
  QStringList lines;
  lines << QStringLiteral("argc=%1").arg(args.size());
  for (const QString& arg : args) lines << QStringLiteral("arg=") + arg;
  lines << QStringLiteral("cwd=") + QDir::currentPath();
  lines << QStringLiteral("frame=") + window.current_frame();
  // The second of three frames gives "2/3"; no image gives "0/0".
  lines << QStringLiteral("position=%1/%2").arg(window.frame_number()).arg(window.frameCount());
  lines << QStringLiteral("state=") + prefs.windowState;
  lines << QStringLiteral("toolbar=") + flag(prefs.toolBar);
  lines << QStringLiteral("checkered=") + flag(prefs.checkered);
  lines << QStringLiteral("escquits=") + flag(prefs.escQuits);
  lines << QStringLiteral("ontop=") + flag(prefs.onTop);
  return platform::write_file_replacing(file, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) ==
         platform::kFileOk;
}

}  // namespace

// Objects Qt's offscreen platform keeps until the process ends (sanitizer
// builds).
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by its C name, hence extern "C"; each line names a library whose
  // leaks are not reported.
  return "leak:libqoffscreen.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

int main(int argc, char** argv) {
  // No options of its own are passed, so leading ones other than help and "--" end the program
  // here with code 2, before Qt sees them.
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, "usage: ImageGlass [IMAGE]\n");
  if (lead.exitCode >= 0) return lead.exitCode;
  const QString record = qEnvironmentVariable("KX_VIEWER_RECORD");
  if (!record.isEmpty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
    // Has to be set before the application object is built, since Qt chooses its platform plugin
    // there. A platform already chosen in the environment is left alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  common::GuardedApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const Preferences prefs = read_preferences();

  // value(0) gives an empty string when there is no argument, which the window takes as no image.
  ViewerWindow window(args.value(0), prefs);
  if (prefs.windowState == QLatin1String("Maximized")) {
    window.showMaximized();
  } else if (prefs.windowState == QLatin1String("Minimized")) {
    window.showMinimized();
  } else {
    window.showNormal();
  }

  if (!record.isEmpty()) {
    bool ok = false;
    const int hold = qEnvironmentVariableIntValue("KX_VIEWER_HOLD_MS", &ok);
    // A missing, malformed or negative hold time counts as 0. The timer fires only once exec runs,
    // after the window was shown. The lambda refers to main's locals, which live until exec has
    // returned. A failed write becomes exit code 1.
    QTimer::singleShot(ok && hold > 0 ? hold : 0, &app, [&] {
      const bool written = write_record(record, args, window, prefs);
      app.exit(written ? 0 : 1);
    });
  }
  return app.exec();
}
