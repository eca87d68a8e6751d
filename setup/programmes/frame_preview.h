#pragma once
// The preview of a frame set in the programme editor: its first frame as a
// GIF beside the frames, fitted into the preview box, with its pixel size
// and animation length.

#include <QRect>
#include <QString>

#include "setup/workspace/tables.h"

namespace programmes {

// The window's preview box (form units).
inline constexpr int kPreviewBoxLeft = 3720;
inline constexpr int kPreviewBoxTop = 4800;
inline constexpr int kPreviewBoxWidth = 3525;
inline constexpr int kPreviewBoxHeight = 2805;
inline constexpr int kLargestPicture = 4096;

// folder + base name + ".gif", made from base name + ".0000.png" when it is
// missing or older than that PNG; "" when there is no first frame or the
// GIF could not be made (an older one is not used then).
QString preview_gif(const QString& folder, const workspace::FrameSet& set);

struct FramePreview {
  bool shown = false;     // labPREVIEW and the texts
  QString picture;        // the file shown in pictPREVIEW; "" none
  QRect pictureRect;      // where it is shown (form units)
  QString error;          // labPICTUREERROR; "" hidden
  QString size;           // labPARAM
  QString info;           // labIMGINFO
  bool fullView = false;  // cmdFULLVIEW shown and enabled
};

// The preview of the set in the folder within the box (nothing for a set
// without width); its error texts come from `table`.
FramePreview frame_preview(const workspace::MessageTable& table, const QString& folder, const workspace::FrameSet& set,
                           const QRect& box = QRect(kPreviewBoxLeft, kPreviewBoxTop, kPreviewBoxWidth,
                                                    kPreviewBoxHeight));

// The first frame of the set for the full view; "" when it is missing.
QString first_frame(const QString& folder, const workspace::FrameSet& set);

}  // namespace programmes
