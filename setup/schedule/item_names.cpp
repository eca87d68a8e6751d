/*
 * Refuses unusable names and numbers proposed ones until the caller's check accepts.
 */
#include "setup/schedule/item_names.h"

#include "common/pathnames.h"

namespace schedule {

bool unsafe_item_name(const QString& name) {
  return common::SafeFileName(name) != name || name.startsWith(QLatin1Char('.'));
}

QString propose_item_name(const QString& name, const std::function<bool(const QString&)>& taken) {
  QString candidate = name;
  for (int n = 1; taken(candidate); ++n) {
    // Numbered from the original name each time: News, News(1), News(2), not News(1)(2).
    candidate = name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
  }
  return candidate;
}

}  // namespace schedule
