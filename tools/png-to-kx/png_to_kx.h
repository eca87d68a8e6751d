#pragma once
// PNG-to-KX stand-in: PNG-to-KX /i LIST /o IMAGE /s INDEX
// Packs the frames that the list names into the bank image (kx_image.h)
// and writes the index: one line "<frame number> <name as listed>" per frame,
// numbered from 0 in list order.
//
// The list is UTF-8 (a byte-order mark is allowed), lines ending in CR LF or
// LF; ";" starts a comment line; "File=" + a path relative to the working
// folder ("\" or "/" between folders), followed by "RLE=1" or "RLE=0" for
// that frame.
//
// Test switches (environment): PNGTOKX_FAIL=1 writes nothing and ends with
// 1; PNGTOKX_IMAGE_SIZE=N pads or cuts the image to N bytes;
// PNGTOKX_DELAY_MS=N waits before it starts; PNGTOKX_KILLED=1 then ends by
// SIGKILL, as a program killed from outside does.

#include <QString>
#include <QStringList>

#include <vector>

namespace pngtokx {

struct ListedFrame {
  QString file;  // as listed (trimmed)
  bool rle = false;
};

struct Options {
  QString list;
  QString image;
  QString index;
};

bool parse_options(const QStringList& args, Options& options, QString& error);

// The frames of a list file's text.
std::vector<ListedFrame> parse_list(const QByteArray& bytes);

// Runs the conversion in the working folder; false with a reason.
bool convert(const Options& options, QString& error);

}  // namespace pngtokx
