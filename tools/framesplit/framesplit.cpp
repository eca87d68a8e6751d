/*
 * Turns each GIF that a wildcard matches into numbered PNG frames and a times file. parse_options
 * fills the Options that split_all reads; split_all finds the files and passes their bytes one by
 * one to split_gif, which decodes and writes. Failures come back as text, and a GIF that fails
 * does not stop the ones after it.
 */
#include "tools/framesplit/framesplit.h"

#include <Magick++.h>

#include <QFile>

#include <cstdio>
#include <vector>

#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace framesplit {

namespace {

constexpr int kDefaultDelayMs = 100;
constexpr qint64 kMaxGifBytes = 256LL * 1024 * 1024;

// Takes the image by value because the settings change it. PNG32 forces RGBA output even for an
// opaque frame, which PNG might otherwise store with a palette.
QByteArray png_of(Magick::Image frame) {
  frame.depth(8);
  frame.matte(true);
  frame.magick("PNG32");
  Magick::Blob blob;
  frame.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), static_cast<int>(blob.length()));
}

}  // namespace

// Option names ignore case, and a repeated option overwrites the earlier value. /i and /o take the
// next argument whatever it is: "/i /o x" sets the pattern to "/o" and then fails on "x".
bool parse_options(const QStringList& args, Options& options, QString& error) {
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i].toLower();
    if (a == QLatin1String("/t")) {
      options.times = true;
    } else if ((a == QLatin1String("/i") || a == QLatin1String("/o")) && i + 1 < args.size()) {
      (a == QLatin1String("/i") ? options.pattern : options.outputFolder) = args[++i];
    } else {
      error = QStringLiteral("unknown or incomplete option: ") + args[i];
      return false;
    }
  }
  if (options.pattern.isEmpty() || options.outputFolder.isEmpty()) {
    error = QStringLiteral("both /i and /o are needed");
    return false;
  }
  return true;
}

// 4 hundredths give 40 ms; 0 gives 100 ms.
int frame_delay_ms(int hundredths) { return hundredths > 0 ? hundredths * 10 : kDefaultDelayMs; }

bool split_gif(const QByteArray& gif, const QString& outputFolder, const QString& base, QString& error) {
  try {
    std::vector<Magick::Image> layers;
    if (!gif.startsWith("GIF8")) {
      error = QStringLiteral("not a GIF file");
      return false;
    }
    Magick::readImages(&layers, Magick::Blob(gif.constData(), static_cast<size_t>(gif.size())));
    if (layers.empty()) {
      error = QStringLiteral("no frames");
      return false;
    }
    std::vector<Magick::Image> frames;
    // GIF frames may hold only the changed area; coalescing makes each one a full canvas, so the
    // first frame's size below holds for all.
    Magick::coalesceImages(&frames, layers.begin(), layers.end());
    std::vector<int> delays;
    for (size_t i = 0; i < frames.size(); ++i) {
      delays.push_back(frame_delay_ms(static_cast<int>(frames[i].animationDelay())));
      const QString frame = common::frame_file_name(base, static_cast<int>(i));
      const QString path = platform::resolve_for_write(platform::join_path(outputFolder, frame));
      if (platform::write_file_replacing(path, png_of(frames[i])) != platform::kFileOk) {
        error = QStringLiteral("cannot write ") + path;
        return false;
      }
    }
    const int width = static_cast<int>(frames.front().columns());
    const int height = static_cast<int>(frames.front().rows());
    // Written after the frames, so a failed frame write returns before this and leaves the earlier
    // PNGs in place.
    const QString times =
        platform::resolve_for_write(platform::join_path(outputFolder, base + common::kTimesExtension));
    const QByteArray text = common::times_file_bytes(width, height, delays, common::kPlainTimes);
    if (platform::write_file_replacing(times, text) != platform::kFileOk) {
      error = QStringLiteral("cannot write ") + times;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
    return false;
  }
}

int split_all(const Options& options, QStringList& errors) {
  const QString pattern = platform::native_separators(options.pattern);
  const QString folder = platform::parent_folder(pattern);
  // A bare pattern such as "*.gif" has no folder part and searches the current folder.
  const QString realFolder = folder.isEmpty() ? QStringLiteral(".") : platform::resolve_case(folder);
  const QString output = platform::resolve_case(platform::native_separators(options.outputFolder));
  if (output.isEmpty() || !platform::is_folder(output)) {
    errors << QStringLiteral("no output folder ") + options.outputFolder;
    return 1;
  }
  int failed = 0;
  for (const QString& name : platform::list_folder(realFolder, platform::last_component(pattern))) {
    const QString path = platform::join_path(realFolder, name);
    QFile file(path);
    QString error;
    // The size is checked before readAll, so an oversized file is never loaded; exactly 256 MiB
    // still passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxGifBytes) {
      error = QStringLiteral("cannot read");
    } else {
      const QByteArray bytes = file.readAll();
      // "a.b.gif" gives "a.b"; ".gif" has its dot at 0 and keeps its whole name.
      const int dot = name.lastIndexOf(QLatin1Char('.'));
      // The result is not looked at: a non-empty error is what counts the file as failed below.
      split_gif(bytes, output, dot > 0 ? name.left(dot) : name, error);
    }
    if (!error.isEmpty()) {
      errors << name + QStringLiteral(": ") + error;
      ++failed;
    }
  }
  return failed;
}

}  // namespace framesplit
