/*
 * Turns, mirrors, crops, colour-keys and scales a still image on FreeImage bitmaps, starting from
 * a picture file each time. The preview and the final picture share the same opening chain of
 * load, quarter turns and mirror, and source_pixel runs that chain backwards to find the source
 * pixel under a click. Crop values are in the coordinates of the turned and mirrored picture, so
 * cropping has to follow both. A failed stage ends the chain early, with an empty bitmap, false or
 * an outcome left at kFailed.
 */
#include "setup/templates/image_edit.h"

#include <FreeImage.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

void report(const Progress& progress, int percent) {
  // Calling an empty std::function throws, so the test lets a caller pass none.
  if (progress) progress(percent);
}

// Calls `f(pixel)` for the pixels of a 24- or 32-bit bitmap, rows from the
// top, a pixel's bytes in FreeImage's order.
template <typename F>
void for_each_pixel(const Bitmap& b, F f) {
  const int bytes = b.bits_per_pixel() / 8;
  const int w = b.width();
  const int h = b.height();
  for (int y = 0; y < h; ++y) {
    // FreeImage stores the bottom row first, so row 0 from the top is scan line h - 1. Asking for
    // each line's address also steps over the padding between lines.
    BYTE* line = FreeImage_GetScanLine(b.get(), h - 1 - y);
    for (int x = 0; x < w; ++x) f(x, y, line + static_cast<ptrdiff_t>(x) * bytes);
  }
}

bool keyed(const ColourKey& key, const BYTE* p) {
  return key.matches(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]);
}

// One entry per pixel, rows from the top: 1 where the key matches.
std::vector<char> key_mask(const Bitmap& b, const ColourKey& key) {
  std::vector<char> mask(static_cast<size_t>(b.width()) * static_cast<size_t>(b.height()));
  const int w = b.width();
  // The index is row times width plus column: in a picture 4 wide, pixel (1, 2) is entry 9. The
  // mask fits the bitmap only until that is turned or cropped.
  for_each_pixel(b, [&](int x, int y, const BYTE* p) { mask[static_cast<size_t>(y) * w + x] = keyed(key, p) ? 1 : 0; });
  return mask;
}

// The mirror of the picture as it is shown, in place.
void mirror_shown(Bitmap& bitmap, Mirror mirror) {
  if (mirror == Mirror::kLeftRight) FreeImage_FlipHorizontal(bitmap.get());
  if (mirror == Mirror::kTopBottom) FreeImage_FlipVertical(bitmap.get());
}

bool crop_inside(const ImageEditSettings& e, const Bitmap& b) {
  // The crop may touch the right and bottom edges but not pass them. The sums are made in 64 bits,
  // because two large int values could overflow.
  return e.CropLeft >= 0 && e.CropTop >= 0 && e.CropWidth >= 1 && e.CropHeight >= 1 &&
         static_cast<int64_t>(e.CropLeft) + e.CropWidth <= b.width() &&
         static_cast<int64_t>(e.CropTop) + e.CropHeight <= b.height();
}

}  // namespace

bool ColourKey::matches(int red, int green, int blue) const {
  return low[0] <= red && red <= high[0] && low[1] <= green && green <= high[1] && low[2] <= blue && blue <= high[2];
}

ColourKey colour_key(const ImageEditSettings& e) {
  ColourKey k;
  const int key[3] = {e.KeyRed, e.KeyGreen, e.KeyBlue};
  for (int c = 0; c < 3; ++c) {
    // With a fuzz of 10, a channel of 250 gives 240 to 255 and a channel of 5 gives 0 to 15.
    k.low[c] = std::max(0, key[c] - e.KeyFuzz);
    k.high[c] = std::min(255, key[c] + e.KeyFuzz);
  }
  return k;
}

Mirror next_mirror(Mirror mirror) {
  switch (mirror) {
    case Mirror::kNone: return Mirror::kLeftRight;
    case Mirror::kLeftRight: return Mirror::kTopBottom;
    case Mirror::kTopBottom: break;
  }
  return Mirror::kNone;
}

bool orient(Bitmap& bitmap, Mirror mirror, int turns) {
  if (!bitmap || !turn_clockwise(bitmap, turns)) return false;
  mirror_shown(bitmap, mirror);
  return true;
}

// The remainder is compared with 0, not 1, because it is -1 for a negative odd count.
QSize turned_size(const QSize& source, int turns) { return (turns % 2) != 0 ? source.transposed() : source; }

// Undoes the orientation in reverse order: the mirror first, then one turn at a time. For a 4 x 3
// source turned once, shown (0, 0) becomes (0, 2), the source's bottom left corner; with a
// left-right mirror x first becomes 2 and the result is (0, 0). A point outside the picture is not
// held inside here.
QPoint source_pixel(const QPoint& shown, const QSize& source, Mirror mirror, int turns) {
  int x = shown.x();
  int y = shown.y();
  // Brings a negative count into 0 to 3 as well: -1 becomes 3.
  const int k = ((turns % 4) + 4) % 4;
  const QSize turned = turned_size(source, k);
  if (mirror == Mirror::kLeftRight) x = turned.width() - 1 - x;
  if (mirror == Mirror::kTopBottom) y = turned.height() - 1 - y;
  for (int i = k; i >= 1; --i) {
    // Undo one clockwise turn of a picture whose height before it was h.
    const int h = turned_size(source, i - 1).height();
    const int before = x;
    x = y;
    y = h - 1 - before;
  }
  return QPoint(x, y);
}

// The result starts as kFailed, so the plain early returns report a failure. The crop is not
// applied here: the preview shows the whole picture.
EditPreview make_edit_preview(const QString& source, const ImageEditSettings& e, const QString& previewFile,
                              const Progress& progress) {
  EditPreview result;
  const int type = image_file_type(source);
  if (type == kImageUnknown) {
    result.outcome = EditPreview::kUnknownType;
    return result;
  }
  result.jpeg = type == kImageJpeg;
  Bitmap b = load_image_24(type, source);
  if (!b) return result;
  report(progress, 10);
  if (!turn_clockwise(b, e.QuarterTurns)) return result;
  report(progress, 20);
  mirror_shown(b, e.MirrorMode);
  report(progress, 30);
  result.width = b.width();
  result.height = b.height();
  if (e.UseTransparency != 0 && result.jpeg) {
    const std::vector<char> mask = key_mask(b, colour_key(e));
    report(progress, 50);
    if (!quantise_with_mask(b, mask)) return result;
    report(progress, 70);
  } else {
    if (!b.replace(FreeImage_ColorQuantize(b.get(), FIQ_WUQUANT))) return result;
    FreeImage_SetTransparent(b.get(), FALSE);
  }
  report(progress, 90);
  // A preview that cannot be written only leaves the picture box without
  // it: the graphic itself is made from the source.
  QDir().mkpath(platform::parent_folder(previewFile));
  static_cast<void>(save_image(kImageGif, b, previewFile));
  result.outcome = EditPreview::kShown;
  return result;
}

bool pick_key_colour(const QString& source, ImageEditSettings& e, const QPoint& shown) {
  const Bitmap b = load_image_24(kImageJpeg, source);
  if (!b || b.bits_per_pixel() < 24) return false;
  const QSize size(b.width(), b.height());
  QPoint p = source_pixel(shown, size, e.MirrorMode, e.QuarterTurns);
  // A click near the edge can round to one past the last pixel: 399 of 400 on a view 100 wide
  // gives 100.
  p.setX(std::clamp(p.x(), 0, size.width() - 1));
  p.setY(std::clamp(p.y(), 0, size.height() - 1));
  RGBQUAD colour;
  // FreeImage counts y from the bottom row, while p counts from the top.
  if (!FreeImage_GetPixelColor(b.get(), static_cast<unsigned>(p.x()), static_cast<unsigned>(size.height() - 1 - p.y()),
                               &colour)) {
    return false;
  }
  e.KeyRed = colour.rgbRed;
  e.KeyGreen = colour.rgbGreen;
  e.KeyBlue = colour.rgbBlue;
  return true;
}

Bitmap make_template_picture(const QString& source, const ImageEditSettings& e, const Progress& progress,
                             bool& keyedPicture) {
  const int type = image_file_type(source);
  // Set before any stage can fail, so the caller gets a defined value even with an empty bitmap.
  keyedPicture = e.UseTransparency != 0 && type == kImageJpeg;
  Bitmap b = load_image_24(type, source);
  if (!b) return Bitmap();
  report(progress, 10);
  if (!turn_clockwise(b, e.QuarterTurns)) return Bitmap();
  report(progress, 20);
  mirror_shown(b, e.MirrorMode);
  report(progress, 30);
  if (!crop_inside(e, b) ||
      !b.replace(FreeImage_Copy(b.get(), e.CropLeft, e.CropTop, e.CropLeft + e.CropWidth, e.CropTop + e.CropHeight))) {
    return Bitmap();
  }
  report(progress, 40);
  // The key below writes a fourth byte per pixel; in a 24-bit picture that byte would belong to
  // the next pixel.
  if (b.bits_per_pixel() != 32 && !b.replace(FreeImage_ConvertTo32Bits(b.get()))) return Bitmap();
  if (keyedPicture) {
    const ColourKey key = colour_key(e);
    // Keyed before the resize, while pixels still have the source's colours. Scaling blends
    // neighbours, and a blended colour could miss the key.
    for_each_pixel(b, [&](int, int, BYTE* p) { p[FI_RGBA_ALPHA] = keyed(key, p) ? 0 : 255; });
    FreeImage_SetTransparent(b.get(), TRUE);
  }
  report(progress, 80);
  if (e.ResizePercent != 100) {
    // The same product as in resized_size, so the size told beforehand is the size made. A side
    // that rounds to 0, such as 1 pixel at 40 %, gives an empty bitmap.
    const int w = common::round_long(static_cast<double>(b.width()) * e.ResizePercent / 100);
    const int h = common::round_long(static_cast<double>(b.height()) * e.ResizePercent / 100);
    if (w < 1 || h < 1 || !b.replace(FreeImage_Rescale(b.get(), w, h, FILTER_CATMULLROM))) return Bitmap();
  }
  report(progress, 95);
  return b;
}

SampleGif make_sample_gif(const QString& picture, const QString& templateFolder) {
  const QString sample = platform::join_path(templateFolder, QStringLiteral("sample.gif"));
  const int type = image_file_type(picture);
  SampleGif made;
  if (type == kImageUnknown) {
    const QString existing = platform::resolve_case(sample);
    if (!existing.isEmpty()) QFile::remove(existing);
    return made;
  }
  Bitmap b = load_image_24(type, picture);
  if (!b) return made;
  const int w = b.width();
  const int h = b.height();
  made.source = QSize(w, h);
  int newW = 400;
  int newH = 400;
  // The factor is a single-precision value.
  if (w > h) {
    // 1600 x 900 gives a factor of 0.25 and a height of 225; 200 x 100 is scaled up to 400 x 200.
    // A square takes the other branch and becomes 400 x 400.
    const float factor = 400.0f / static_cast<float>(w);
    newH = common::round_long(static_cast<double>(factor * static_cast<float>(h)));
  } else {
    const float factor = 400.0f / static_cast<float>(h);
    newW = common::round_long(static_cast<double>(factor * static_cast<float>(w)));
  }
  if (newW < 1 || newH < 1 || !b.replace(FreeImage_Rescale(b.get(), newW, newH, FILTER_CATMULLROM))) return made;
  // The picture's transparent parts stay transparent in the GIF (a graphic
  // keyed from a JPG, a PNG with alpha), not black.
  if (!quantise_keeping_alpha(b)) return made;
  made.written = save_image(kImageGif, b, sample);
  return made;
}

void turn_crop_clockwise(ImageEditSettings& e) {
  e.QuarterTurns = (e.QuarterTurns + 1) % 4;
  // The mirror comes after the turns: a picture mirrored left to right and
  // turned a quarter more is the turned picture mirrored top to bottom.
  if (e.MirrorMode == Mirror::kLeftRight) {
    e.MirrorMode = Mirror::kTopBottom;
  } else if (e.MirrorMode == Mirror::kTopBottom) {
    e.MirrorMode = Mirror::kLeftRight;
  }
  // The crop's distance from the bottom becomes its distance from the left. In a 200 x 100 view, a
  // 50 x 30 crop at (20, 10) gets left 100 - 10 - 30 = 60 and top 20, and ends as 30 x 50 in a 100
  // x 200 view. Both values need the old sides, so they are taken before the swaps.
  const int left = e.ViewHeight - e.CropTop - e.CropHeight;
  const int top = e.CropLeft;
  std::swap(e.CropWidth, e.CropHeight);
  e.CropLeft = left;
  e.CropTop = top;
  std::swap(e.ViewWidth, e.ViewHeight);
}

int resize_slider_maximum(ImageEditSettings& e, int designWidth, int designHeight) {
  if (e.CropWidth == 0) e.CropWidth = 1;
  if (e.CropHeight == 0) e.CropHeight = 1;
  // An earlier percentage is discarded. A 3840 x 2700 crop for a 1920 x 1080 design fits at 50 %
  // by width and 40 % by height; the smaller one is kept, and the maximum is twice that, 80.
  e.ResizePercent = 100;
  if (e.CropWidth > designWidth) e.ResizePercent = common::round_long(designWidth * 100.0 / e.CropWidth);
  if (e.CropHeight > designHeight) {
    const int t = common::round_long(designHeight * 100.0 / e.CropHeight);
    if (t < e.ResizePercent) e.ResizePercent = t;
  }
  int maximum = 2 * e.ResizePercent;
  // A crop that already fits stays at 100 % and may grow to twice the size at which it first
  // reaches a design side: 960 x 540 in 1920 x 1080 gives 400.
  if (e.CropWidth <= designWidth && e.CropHeight <= designHeight) {
    maximum = std::min(common::round_long(static_cast<double>(designWidth) / e.CropWidth * 200),
                       common::round_long(static_cast<double>(designHeight) / e.CropHeight * 200));
  }
  return common::ClampLong(1, 32000, maximum);
}

QSize resized_size(const ImageEditSettings& e) {
  return QSize(common::round_long(e.CropWidth * e.ResizePercent / 100.0),
               common::round_long(e.CropHeight * e.ResizePercent / 100.0));
}

}  // namespace templates
