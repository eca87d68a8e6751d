/*
 * Keeps keys and values in one INI file. A call turns the root number and key path into an id of
 * lower-case, percent-encoded parts, then opens the file afresh. A created key is a marker entry
 * under "keys/", and its values lie under "values/" with the same id. Writing a value needs the
 * key's marker, so reg_create_key comes first; reading looks at the value entry alone. The
 * override path is the only state held between calls.
 */
#include "platform/registry.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/paths.h"

namespace platform {

namespace {

QString& file_override() {
  static QString path;
  return path;
}

// An unknown root gives an empty id, which callers test before they touch the file.
QString root_id(uint32_t root) {
  switch (root) {
    case kHkeyClassesRoot: return QStringLiteral("hkcr");
    case kHkeyCurrentUser: return QStringLiteral("hkcu");
    case kHkeyLocalMachine: return QStringLiteral("hklm");
    case kHkeyUsers: return QStringLiteral("hku");
    default: return QString();
  }
}

// Lower-casing before encoding makes lookups ignore case. Encoding also turns a "/" inside a value
// name into %2F, so a name can't add a level to the id.
QString encoded(const QString& part) { return QString::fromLatin1(QUrl::toPercentEncoding(part.toLower())); }

// The key's components, lower-cased; both separators accepted.
QStringList key_parts(const QString& keyPath) {
  return native_separators(keyPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Root "hkcu" with the parts "Software" and "A B" gives "hkcu/software/a%20b".
QString key_id(const QString& root, const QStringList& parts) {
  QStringList out{root};
  for (const QString& p : parts) out << encoded(p);
  return out.join(QLatin1Char('/'));
}

bool is_documents_query(uint32_t root, const QString& keyPath, const QString& name) {
  if (root != kHkeyCurrentUser || name.compare(QLatin1String("personal"), Qt::CaseInsensitive) != 0) {
    return false;
  }
  const QString key = key_parts(keyPath).join(QLatin1Char('/')).toLower();
  return key == QLatin1String("software/microsoft/windows/currentversion/explorer/user shell folders") ||
         key == QLatin1String("software/microsoft/windows/currentversion/explorer/shell folders");
}

int status_error(const QSettings& settings) {
  return settings.status() == QSettings::NoError ? kRegOk : kRegAccessDenied;
}

}  // namespace

QString registry_file() {
  if (!file_override().isEmpty()) return file_override();
  return join_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                   QStringLiteral("tolsey-zeb/registry.ini"));
}

void set_registry_file(const QString& path) { file_override() = path; }

int reg_create_key(uint32_t root, const QString& keyPath) {
  const QString rootId = root_id(root);
  if (rootId.isEmpty()) return kRegInvalidHandle;
  const QStringList parts = key_parts(keyPath);
  QSettings settings(registry_file(), QSettings::IniFormat);
  // Marks each prefix in turn: "Software/A" under hkcu writes keys/hkcu/software, then
  // keys/hkcu/software/a. An empty path writes nothing.
  for (int i = 1; i <= parts.size(); ++i) {
    settings.setValue(QStringLiteral("keys/") + key_id(rootId, parts.mid(0, i)), 1);
  }
  // Writes to disk now, so that the status read next covers this change.
  settings.sync();
  return status_error(settings);
}

bool reg_key_exists(uint32_t root, const QString& keyPath) {
  const QString rootId = root_id(root);
  if (rootId.isEmpty()) return false;
  const QStringList parts = key_parts(keyPath);
  // An empty path means the root itself, which exists without a marker.
  if (parts.isEmpty()) return true;
  QSettings settings(registry_file(), QSettings::IniFormat);
  return settings.contains(QStringLiteral("keys/") + key_id(rootId, parts));
}

int reg_set_value(uint32_t root, const QString& keyPath, const QString& name, const RegValue& value) {
  const QString rootId = root_id(root);
  if (rootId.isEmpty()) return kRegInvalidHandle;
  if (!reg_key_exists(root, keyPath)) return kRegNotFound;
  QSettings settings(registry_file(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("values/") + key_id(rootId, key_parts(keyPath)) + QLatin1Char('/') + encoded(name),
                    QStringLiteral("%1:%2").arg(value.type).arg(value.data));
  settings.sync();
  return status_error(settings);
}

std::optional<RegValue> reg_value(uint32_t root, const QString& keyPath, const QString& name) {
  const QString rootId = root_id(root);
  if (rootId.isEmpty()) return std::nullopt;
  QSettings settings(registry_file(), QSettings::IniFormat);
  const QVariant stored =
      settings.value(QStringLiteral("values/") + key_id(rootId, key_parts(keyPath)) + QLatin1Char('/') + encoded(name));
  if (stored.isValid()) {
    const QString text = stored.toString();
    // Only the first colon separates type from data, so "1:a:b" reads back as type 1 and data
    // "a:b".
    const int colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int type = text.left(colon).toInt(&ok);
    if (colon < 0 || !ok) return std::nullopt;
    return RegValue{type, text.mid(colon + 1)};
  }
  // Reached only when nothing is stored, so a value that was set wins over this default.
  if (is_documents_query(root, keyPath, name)) {
    return RegValue{kRegExpandSz, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
  }
  return std::nullopt;
}

}  // namespace platform
