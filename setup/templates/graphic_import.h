#pragma once
// What the import step knows of the five graphic formats, the frames of a
// PNG sequence collected from its folder, and the information text shown
// for a file once it has been analysed.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/templates/templates_state.h"

namespace workspace {
struct MessageTable;
}

namespace templates {

struct GraphicFormat {
  FileTypeToAdd code;
  const char* option;  // the option button
  const char* caption;
  const char* label;  // the description label
  const char* description;
  int title;           // MSG number of the file dialog's title
  const char* filter;  // "description|pattern"
};

// The five formats in the order of their codes.
extern const GraphicFormat kGraphicFormats[5];

// The format of the code; any other value gives PSD.
const GraphicFormat& graphic_format(int code);

// The frames of a PNG sequence as editors write them: the chosen frame's
// name ends in its number before ".png" ("run.0000.png", "run_0001.png",
// "run001.png"); the next frames follow with the numbers after it, in as
// many digits, up to the first number not found (names found without
// regard to case, kept as stored; at most 10000 frames). Every frame
// starts at 100 ms; a single frame keeps delay 0 and total 0. A chosen name
// without a number ("still.png") is a sequence of that one frame.
struct SequenceFrames {
  common::StringList names;
  common::LongList times;
  int32_t total = 0;
  int32_t count = 0;
};
SequenceFrames collect_png_sequence(const QString& firstFrame);

// The name a sequence has in the template, from the name of one of its
// frames: without the frame number and ".png", and without the separator
// before the number, in lower case ("Run_0007.png" and "run.0000.png" give
// "run"); "sequence" when nothing is left.
QString sequence_base(const QString& frameFile);

// The information text of a file analysed as `format`, from `table`.
QString import_information(const workspace::MessageTable& table, int format, int frames, int width, int height,
                           int totalMs);

}  // namespace templates
