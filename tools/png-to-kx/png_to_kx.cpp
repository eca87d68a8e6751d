/*
 * Turns a text list of PNG files into one bank image and a text index that numbers the same
 * frames. parse_options fills the three paths; convert then reads the list through parse_list,
 * loads the pixels with load_frame and hands them all to kximage::encode. Index lines and frames
 * come from the same loop, so a number in the index is the frame's position in the vector given to
 * the encoder. Writing starts only once all frames have loaded and the encoding has given a
 * result. Failures come back as false with the reason in error.
 */
#include "tools/png-to-kx/png_to_kx.h"

#include <QFile>
#include <QImage>
#include <QThread>

#include <csignal>

#include "common/linefiles.h"
#include "platform/files.h"
#include "platform/names.h"
#include "tools/kx-image/kx_image.h"

namespace pngtokx {

namespace {

// Compared with the file's size before readAll, so an oversized list is refused without being read
// into memory.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// Turns "art\bg.png" into "art/bg.png" before looking for the real spelling on disk. When the
// lookup finds nothing, the slashed path is returned, so the failure shows up when the caller
// opens it.
QString local_path(QString listed) {
  listed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString found = platform::resolve_case(listed);
  return found.isEmpty() ? listed : found;
}

bool load_frame(const ListedFrame& listed, kximage::Frame& frame, QString& error) {
  QImage image;
  if (!image.load(local_path(listed.file), "PNG")) {
    error = QStringLiteral("cannot read ") + listed.file;
    return false;
  }
  // The cast to QRgb below needs 32-bit pixels; a palette or 24-bit PNG would be misread without
  // this conversion.
  image = image.convertToFormat(QImage::Format_ARGB32);
  frame.width = image.width();
  frame.height = image.height();
  frame.rle = listed.rle;
  frame.pixels.reserve(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    frame.pixels.insert(frame.pixels.end(), row, row + image.width());
  }
  return true;
}

// An unset or non-numeric variable leaves the bytes as they are; 0 counts as a size and empties
// them.
QByteArray sized(QByteArray bytes) {
  bool ok = false;
  const qint64 size = qEnvironmentVariable("PNGTOKX_IMAGE_SIZE").toLongLong(&ok);
  if (ok && size >= 0) bytes.resize(static_cast<int>(size));
  return bytes;
}

}  // namespace

bool parse_options(const QStringList& args, Options& options, QString& error) {
  for (int i = 0; i < args.size(); ++i) {
    const QString key = args[i].toLower();
    QString* target = key == QLatin1String("/i")   ? &options.list
                      : key == QLatin1String("/o") ? &options.image
                      : key == QLatin1String("/s") ? &options.index
                                                   : nullptr;
    // An option in last place has no value and is refused like an unknown one. The next argument
    // is taken as the value whatever it looks like: "/i /o x" sets the list to "/o" and then fails
    // on "x".
    if (target == nullptr || i + 1 >= args.size()) {
      error = QStringLiteral("unknown or incomplete option ") + args[i];
      return false;
    }
    *target = args[++i];
  }
  if (options.list.isEmpty() || options.image.isEmpty() || options.index.isEmpty()) {
    error = QStringLiteral("/i, /o and /s are all needed");
    return false;
  }
  return true;
}

std::vector<ListedFrame> parse_list(const QByteArray& whole) {
  // The list ends at its first NUL: a torn write leaves zeros behind it.
  const QByteArray bytes = common::text_before_nul(whole);
  // A byte-order mark left in place would keep a "File=" on the first line from matching.
  const QString text = common::Utf8Decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
  std::vector<ListedFrame> frames;
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1String("File="), Qt::CaseInsensitive)) {
      frames.push_back({line.mid(5).trimmed(), false});
    } else if (line.startsWith(QLatin1String("RLE="), Qt::CaseInsensitive) && !frames.empty()) {
      // Applies to the latest "File=" line; an "RLE=" before the first one is ignored.
      frames.back().rle = line.mid(4).trimmed() == QLatin1String("1");
    }
  }
  return frames;
}

bool convert(const Options& options, QString& error) {
  const int delay = qEnvironmentVariableIntValue("PNGTOKX_DELAY_MS");
  if (delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
  if (qEnvironmentVariableIntValue("PNGTOKX_KILLED") != 0) ::raise(SIGKILL);
  if (qEnvironmentVariableIntValue("PNGTOKX_FAIL") != 0) {
    error = QStringLiteral("failing as asked");
    return false;
  }
  QFile list(local_path(options.list));
  if (!list.open(QIODevice::ReadOnly) || list.size() > kMaxListBytes) {
    error = QStringLiteral("cannot read the list ") + options.list;
    return false;
  }
  const std::vector<ListedFrame> listed = parse_list(list.readAll());
  std::vector<kximage::Frame> frames(listed.size());
  QByteArray index;
  for (size_t n = 0; n < listed.size(); ++n) {
    if (!load_frame(listed[n], frames[n], error)) return false;
    // Keeps the name as listed, not the path found on disk: a second entry "art\bg.png" gives "1
    // art\bg.png".
    index += QByteArray::number(static_cast<qulonglong>(n)) + ' ' + listed[n].file.toUtf8() + "\r\n";
  }
  const std::string image = kximage::encode(frames);
  if (image.empty()) {
    error = QStringLiteral("too many frames for one bank image");
    return false;
  }
  // Resized after the check for an empty result, so a requested size of 0 is not taken for an
  // encoder failure.
  const QByteArray bytes = sized(QByteArray(image.data(), static_cast<int>(image.size())));
  if (platform::write_file_replacing(platform::resolve_for_write(options.image), bytes) != platform::kFileOk ||
      platform::write_file_replacing(platform::resolve_for_write(options.index), index) != platform::kFileOk) {
    error = QStringLiteral("cannot write the bank files");
    return false;
  }
  return true;
}

}  // namespace pngtokx
