#pragma once
// Command-line switches of Pellam and ZEB-Setup: "/" + name + value, with a
// switch starting at a "/" at the start of the line or after a blank, so a
// "/" inside a value (a path) belongs to the value.

#include <QString>
#include <QStringList>

#include <vector>

namespace common {

// The text cut at every switch start; the text before the first switch is a
// token of its own (empty when the text starts with "/").
QStringList split_options(const QString& text);

// One switch: its name is the first two characters after the "/" (one for
// a one-letter switch at the end), lower-cased, as "a", "i:" or "qu"; its
// value is the rest up to the next switch, case kept.
struct CommandSwitch {
  QString name;
  QString value;
};

// The switches of the text in order, each token trimmed of blanks (a tab is
// part of the token);
// empty tokens (and an empty text before the first switch) are left out.
std::vector<CommandSwitch> parse_switches(const QString& text);

}  // namespace common
