#include "setup/templates/template_names.h"

#include <QDir>
#include <QFileInfo>

#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace templates {

namespace {

// The absolute, cleaned path with its longest existing head replaced by the
// head's canonical form.
QString realPath(const QString& path) {
  QString head = QDir::cleanPath(QDir(path).absolutePath());
  QString tail;
  while (!head.isEmpty() && !QFileInfo::exists(head)) {
    const int cut = head.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0) return QDir::cleanPath(head + tail);
    tail = head.mid(cut) + tail;
    head = head.left(cut);
  }
  const QString canonical = QFileInfo(head).canonicalFilePath();
  return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

}  // namespace

bool acceptable_name(const QString& name) {
  if (name.isEmpty() || common::SafeFileName(name) != name) return false;
  for (const QChar c : name) {
    if (c != QLatin1Char('.')) return true;
  }
  return false;
}

bool folder_is_free(const QString& folder) {
  const QString existing = platform::resolveCase(platform::withoutTrailingSeparator(folder));
  if (existing.isEmpty() || !platform::isFolder(existing)) return true;
  return QDir(existing).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

QString first_free_name(const QString& base, const std::function<bool(const QString&)>& taken) {
  QString name = base;
  for (int n = 1; taken(name); ++n) name = base + QStringLiteral("(%1)").arg(n);
  return name;
}

bool lies_inside(const QString& path, const QString& root) {
  if (path.isEmpty() || root.isEmpty()) return false;
  const QString r = realPath(root);
  const QString p = realPath(path);
  return p.startsWith(r == QLatin1String("/") ? r : r + QLatin1Char('/')) && p.size() > r.size() + 1;
}

}  // namespace templates
