#pragma once
// ZEB-Setup's own command line.

#include <QString>
#include <QStringList>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// Cuts the argument text into option tokens (common::SplitOptions): an
// option begins at a "/" at the start of the text or after a blank; a "/"
// inside a value belongs to the value. Text before the first option is a
// token of its own.
QStringList option_tokens(const QString& text);

// The options of an argument text.
CommandLineOptions read_command_line(const QString& text);

// CommandLineOptions = read_command_line of the environment's argument text;
// announces kOptions.
void parse_command_line(StateOwner& owner);

}  // namespace workspace
