/*
 * Builds what the programme editor shows for a frame set: texts, a GIF of the first frame and the
 * rectangle it fits in. frame_preview asks preview_gif for the picture, which reuses the GIF
 * beside the frames or makes it anew from the PNG that first_frame finds. A failure on the way
 * becomes an empty path, and then an error text.
 */
#include "setup/programmes/frame_preview.h"

#include <QFileInfo>
#include <QImageReader>

#include "common/pathnames.h"
#include "common/times_file.h"
#include "platform/names.h"
#include "setup/programmes/programme_info.h"
#include "setup/templates/image_bitmap.h"
#include "setup/workspace/messages.h"

namespace programmes {

namespace {

// Ends in the dot, so callers append just "gif" or the frame's number and ending.
QString base_of(const QString& folder, const workspace::FrameSet& set) {
  return common::AddSlash(folder) + common::GetBaseName(set.TimesFile) + QLatin1Char('.');
}

// The GIF form of the PNG: its colours reduced to a palette of 256, its
// transparent parts transparent (a rendered frame is mostly transparent).
bool write_gif(const QString& png, const QString& gif) {
  templates::Bitmap b = templates::load_image(templates::kImagePng, png);
  // A failed reduction returns before anything is written, so a GIF already there stays untouched.
  if (!templates::quantise_keeping_alpha(b)) return false;
  return templates::save_image(templates::kImageGif, b, gif);
}

}  // namespace

QString first_frame(const QString& folder, const workspace::FrameSet& set) {
  return platform::existing_file(common::numbered_frame(base_of(folder, set), 0));
}

QString preview_gif(const QString& folder, const workspace::FrameSet& set) {
  const QString png = first_frame(folder, set);
  if (png.isEmpty()) return QString();
  const QString existing = platform::existing_file(base_of(folder, set) + QStringLiteral("gif"));
  // Equal times count as up to date.
  if (!existing.isEmpty() && QFileInfo(existing).lastModified() >= QFileInfo(png).lastModified()) return existing;
  const QString gif = existing.isEmpty() ? base_of(folder, set) + QStringLiteral("gif") : existing;
  return write_gif(png, gif) ? gif : QString();
}

FramePreview frame_preview(const workspace::MessageTable& table, const QString& folder, const workspace::FrameSet& set,
                           const QRect& box) {
  FramePreview p;
  const int w = set.frames.Width;
  const int h = set.frames.Height;
  if (w <= 0) return p;
  // Set before the picture is tried, so size and length appear even beside an error.
  p.shown = true;
  p.size = QString::number(w) + QStringLiteral(" x ") + QString::number(h);
  p.info =
      set.frames.Duration > 0
          ? workspace::MSG(table, {workspace::msg::kPreviewAnimation,
                                   {one_decimal(set.frames.Duration / 1000.0), QString::number(set.frames.FrameCount)}})
          : workspace::MSG(table, workspace::msg::kPreviewStaticImage);
  p.pictureRect = box;
  const QString gif = preview_gif(folder, set);
  const bool loads = !gif.isEmpty() && QImageReader(gif).canRead();
  // A side of 4096 still passes, 4097 does not. On this path the picture stays empty and the full
  // view off.
  if (!loads || w > kLargestPicture || h > kLargestPicture) {
    p.error = loads ? workspace::MSG(table, workspace::msg::kPictureSizeInvalid)
                    : workspace::MSG(table, workspace::msg::kNoPreviewAvailableUse);
    return p;
  }
  p.picture = gif;
  // The picture fills the box one way and is centred the other. In the default box of 3525 by 2805
  // (about 1.257), 800 x 600 is wider: full width, height 2643, top 4881. 300 x 600 is narrower:
  // full height, width 1402, left 4781.
  const float aspect = static_cast<float>(box.width()) / static_cast<float>(box.height());
  if (static_cast<float>(w) / static_cast<float>(h) > aspect) {
    const int height = static_cast<int>(box.height() * aspect * h / w);
    p.pictureRect = QRect(box.left(), box.top() + box.height() / 2 - height / 2, box.width(), height);
  } else {
    const int width = static_cast<int>(box.width() / (aspect * h / w));
    p.pictureRect = QRect(box.left() + box.width() / 2 - width / 2, box.top(), width, box.height());
  }
  p.fullView = true;
  return p;
}

}  // namespace programmes
