#pragma once
// The edit of one still image before it joins a template, on FreeImage
// bitmaps: orientation (the quarter turns first, then the mirror of the
// picture as they show it, in the preview, the colour pick and the save
// alike), the colour key, the preview GIF of the editing step and the 32-bit
// picture the resize step saves; the crop rectangle's turn with the picture
// and the resize step's starting percentage.

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

#include "setup/templates/image_bitmap.h"
#include "setup/templates/templates_state.h"

namespace templates {

// The mirror after `mirror` as the Mirror button steps through them: none,
// left-right, top-bottom, none again.
Mirror next_mirror(Mirror mirror);

// The progress of a chain, in percent.
using Progress = std::function<void(int percent)>;

// The channel bounds of the colour key: key ± KeyFuzz, held to 0 ... 255.
struct ColourKey {
  int low[3] = {0, 0, 0};  // red, green, blue
  int high[3] = {0, 0, 0};
  bool matches(int red, int green, int blue) const;
};
ColourKey colour_key(const templates::ImageEditSettings& e);

// The picture turned `turns` quarter turns clockwise, then mirrored by
// `mirror` as it is then shown; false and empty when FreeImage gives no
// bitmap.
bool orient(Bitmap& bitmap, Mirror mirror, int turns);

// The size of a picture of `source` size once turned.
QSize turned_size(const QSize& source, int turns);

// The pixel of the source picture (top-down rows) that the oriented picture
// shows at `shown`.
QPoint source_pixel(const QPoint& shown, const QSize& source, Mirror mirror, int turns);

// The editing step's preview: the source oriented, colour-keyed (index 255
// transparent) or quantised to 256 colours, written as a GIF. A GIF that
// cannot be written is no failure: the preview is then shown without it.
struct EditPreview {
  enum Outcome { kShown, kUnknownType, kFailed };
  Outcome outcome = kFailed;
  bool jpeg = false;  // the colour key applies to the source
  int width = 0;      // the picture as shown (after the turns)
  int height = 0;
};
EditPreview make_edit_preview(const QString& source, const templates::ImageEditSettings& e, const QString& previewFile,
                              const Progress& progress);

// The colour of the JPEG source's pixel that the preview of the settings
// shows at `shown` becomes the key colour; false when the source cannot be
// read as a JPEG.
bool pick_key_colour(const QString& source, templates::ImageEditSettings& e, const QPoint& shown);

// The picture the resize step saves: the source oriented, cropped, made
// 32 bits, colour-keyed into its alpha (JPEG sources with UseTransparency
// only) and resized (Catmull-Rom) when ResizePercent is not 100. Empty when
// any stage fails (a crop outside the picture among them). `keyed` tells
// whether the colour key applied.
Bitmap make_template_picture(const QString& source, const templates::ImageEditSettings& e, const Progress& progress,
                             bool& keyed);

// The template's preview picture made from `picture`: its longer side
// scaled to exactly 400 pixels (Catmull-Rom), quantised to 256 colours and
// written as "sample.gif" into the template folder. A picture of no known
// type removes an existing "sample.gif"; one that cannot be read or written
// leaves it as it was.
struct SampleGif {
  bool written = false;  // a new one was written
  QSize source;          // the picture's size; empty when it could not be read
};
SampleGif make_sample_gif(const QString& picture, const QString& templateFolder);

// "Rotate": the shown picture turns a quarter clockwise, the crop
// rectangle and the view size with it; a mirror of the picture as it was
// shown becomes the other mirror of the turned one (left-right and
// top-bottom swap), so the picture is the one shown before, turned.
void turn_crop_clockwise(templates::ImageEditSettings& e);

// "NEXT SETTINGS>": a crop side of 0 becomes 1, the percentage that fits the
// crop into the design size, and the slider's maximum (held to 1 ... 32000).
int resize_slider_maximum(templates::ImageEditSettings& e, int designWidth, int designHeight);

// The crop size at the percentage (sides rounded, halves to even).
QSize resized_size(const templates::ImageEditSettings& e);

}  // namespace templates
