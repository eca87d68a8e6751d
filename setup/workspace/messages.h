#pragma once
// The numbered message table MSG: English defaults, overridden by the
// language file; "|" in a text becomes CR LF once the table is filled.

#include <QString>
#include <QStringList>

#include <utility>

// The names of the messages (msg::k...), made from the list by the build.
#include "setup/workspace/message_names.h"
#include "setup/workspace/own_messages.h"

namespace workspace {

class StateOwner;
struct MessageTable;
struct Workspace;
struct WorkspaceSettings;

// Message n of the table (0 to 400 and the own ones, by its name in msg::);
// empty for any other number.
QString MSG(const MessageTable& table, int n);

// A message of the table with the values of its "%1", "%2", ...: what a
// check or a step returns as its reason, so that the caller holding the
// table shows it in the operator's language.
struct MessageText {
  MessageText() = default;
  MessageText(int n, QStringList values = {}) : number(n), args(std::move(values)) {}
  int number = 0;  // 0: no message (nothing to report)
  QStringList args;
  bool empty() const { return number == 0; }
};

// Message `text.number` of the table, "%1", "%2", ... filled with the
// values in one pass (a value holding "%2" stays as it is); empty for no
// message.
QString MSG(const MessageTable& table, const MessageText& text);

// The same from the English defaults: for a text needed before the
// language file is read, and for tests.
QString default_msg(const MessageText& text);

// Fills the table from the defaults through set_MSG (the listed ones, then
// the own ones), computes message 29 and turns every "|" into CR LF;
// announces kSettings.
void load_default_MSG(StateOwner& owner);

// Message 29: "KX-Labels v" (Brand 1) or "Tolsey ZEB Setup v", then the
// major and the revision number ("v3.237" for version 3.0.237).
QString version_message(const Workspace& ws);

// The default of message 30, the about text: the brand's product line, an
// empty line and the maker's notice ("|" not yet turned into CR LF).
QString about_message_default(const WorkspaceSettings& settings);

// One default of the table, the listed ones and the own ones apart; both
// made from the list setup/workspace/messages.txt by the build
// (message_defaults.cpp). The numbers in ascending order, texts in UTF-8
// with "|" for a line break; 29 and 30 are not in it.
struct MessageDefault {
  int number;
  const char* text;
};
extern const MessageDefault kMessageDefaults[];
extern const int kMessageDefaultCount;

struct OwnMessageDefault {
  int number;
  const char* text;
};
extern const OwnMessageDefault kOwnMessageDefaults[];
extern const int kOwnMessageDefaultCount;

}  // namespace workspace
