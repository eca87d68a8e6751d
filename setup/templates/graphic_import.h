#pragma once
// What the import step knows of the five graphic formats, the frames of a
// PNG sequence collected from its folder, and the information text shown
// for a file once it has been analysed.

#include <QString>

#include <cstdint>

#include "common/lists.h"

namespace workspace {
struct MessageTable;
}

namespace templates {

struct GraphicFormat {
  int code;                 // workspace::FileTypeToAdd
  const char* option;       // the option button
  const char* caption;
  const char* label;        // the description label
  const char* description;
  int title;                // MSG number of the file dialog's title
  const char* filter;       // "description|pattern"
};

// The five formats in the order of their codes.
extern const GraphicFormat kGraphicFormats[5];

// The format of the code; any other value gives PSD.
const GraphicFormat& graphic_format(int code);

// The frames of a PNG sequence: the first frame, then stem + "0001.png",
// stem + "0002.png" ... up to the first number not found (names found
// without regard to case, kept as stored). Every frame starts at 100 ms; a
// single frame keeps delay 0 and total 0. Empty names when `firstFrame`
// does not end in "0000.png".
struct SequenceFrames {
  common::StringList names;
  common::LongList times;
  int32_t total = 0;
  int32_t count = 0;
};
SequenceFrames collect_png_sequence(const QString& firstFrame);

// The information text of a file analysed as `format`, from `table`.
QString import_information(const workspace::MessageTable& table, int format, int frames, int width, int height,
                           int totalMs);

}  // namespace templates
