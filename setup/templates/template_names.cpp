/*
 * Checks names and folders for the template commands and finds a free name by trying numbered
 * variants against a test the caller supplies.
 */
#include "setup/templates/template_names.h"

#include <QDir>
#include <QFileInfo>

#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/programme_file.h"

namespace templates {

bool acceptable_name(const QString& name) {
  if (name.isEmpty() || common::SafeFileName(name) != name) return false;
  for (const QChar c : name) {
    // One character other than a dot is enough: "a." passes, "..." does not.
    if (c != QLatin1Char('.')) return true;
  }
  return false;
}

bool folder_is_free(const QString& folder) {
  const QString existing = platform::resolve_case(platform::without_trailing_separator(folder));
  if (existing.isEmpty() || !platform::is_folder(existing)) return true;
  // QDir leaves out hidden and system entries unless asked for them.
  return QDir(existing).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

bool is_item_folder(const QString& folder) {
  return platform::is_file(platform::resolve_case(platform::join_path(folder, workspace::kProgrammeFileName)));
}

QString first_free_name(const QString& base, const std::function<bool(const QString&)>& taken) {
  QString name = base;
  // With "News" and "News(1)" taken the result is "News(2)"; the loop ends only when `taken`
  // returns false.
  for (int n = 1; taken(name); ++n) name = base + QStringLiteral("(%1)").arg(n);
  return name;
}

}  // namespace templates
