#pragma once
// Framesplit: every GIF animation that a pattern names becomes its frames
// "<base>.0000.png", "<base>.0001.png", ... (8-bit RGBA, each frame drawn
// over the ones before it as the animation shows it) and its times file
// "<base>.times" in the output folder: the canvas width and height, then one
// delay in milliseconds per frame, or the single line "0" for one frame;
// CR LF after every line.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace framesplit {

struct Options {
  QString pattern;       // "/i": folder + a wildcard ("tpl/*.gif")
  QString outputFolder;  // "/o"
  bool times = false;    // "/t": times files are written in both modes
};

// Reads the arguments; false (with the reason) for a missing or unknown one.
bool parse_options(const QStringList& args, Options& options, QString& error);

// The delay of a GIF frame in milliseconds: hundredths × 10; a frame without
// a delay shows for 100 ms, as viewers show it.
int frame_delay_ms(int hundredths);

// Splits one GIF (its bytes) into the output folder under `base`. False
// (with the reason) when it cannot be read or a file cannot be written.
bool split_gif(const QByteArray& gif, const QString& outputFolder, const QString& base, QString& error);

// Every file the pattern matches, without regard to case, in name order.
// The number of files that failed (their reasons go to `errors`).
int split_all(const Options& options, QStringList& errors);

}  // namespace framesplit
