#pragma once
// Reading and writing the workspace's line files, each through a line file
// of its own (so a handler that runs meanwhile may read other files), and the
// number rules of their values.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace workspace {

// Opens the file in the given line-file mode and calls `apply` with the
// lower-cased key and the value, both trimmed of blanks (tabs stay), of every usable line
// (common::LineFile::read_ini_line), in file order, until the end of the file
// or an error. False when the file could not be opened (nothing is called).
bool read_ini_lines(const QString& path, int mode,
                    const std::function<void(const QString& key, const QString& value)>& apply);

// The same, `apply` also given the line's number in the file (from 1).
bool read_numbered_ini_lines(const QString& path, int mode,
                             const std::function<void(const QString& key, const QString& value, int line)>& apply);

// Calls `apply` with every line of the file, decoded, in file order, until
// the end of the file, an error or `apply` returning false. False when the
// file could not be opened (nothing is called).
bool read_text_lines(const QString& path, int mode, const std::function<bool(const QString& line)>& apply);

// Writes the lines, each followed by CR LF, in UTF-8 with a byte-order mark.
// The old file is replaced only by a complete new one. True when the file
// was written.
[[nodiscard]] bool write_line_file(const QString& path, const QStringList& lines);

// A value as written on one line: it ends at a NUL, and every CR and every
// LF becomes a blank, so a value can never add, shift or damage lines of the
// file.
QString one_line_value(const QString& value);

// The value's leading number taken to the nearest whole number, halves to
// the even one.
int32_t whole_number(const QString& value);
// whole_number clamped to low..high.
int32_t clamped_number(const QString& value, int32_t low, int32_t high);
// A switch is on when its whole number is not 0.
bool switch_on(const QString& value);
// Switches are written as -1 and 0.
QString switch_text(bool on);

}  // namespace workspace
