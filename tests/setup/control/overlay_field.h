#pragma once
// An overlay field of a type with its texts (a list's options), each text
// without a comment: for the control tests and the control fuzz target.

#include <QStringList>

#include <cstdint>

#include "setup/workspace/state.h"

namespace control_test {

inline workspace::OverlayField overlay_field(workspace::FieldType type, const QStringList& texts) {
  workspace::OverlayField f;
  f.Field = QStringLiteral("f");
  f.Type = type;
  for (const QString& t : texts) {
    f.Texts.append(t);
    f.TextComments.append(QString());
  }
  f.Count = texts.size();
  return f;
}

}  // namespace control_test
