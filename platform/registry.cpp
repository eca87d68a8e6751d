#include "platform/registry.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/paths.h"

namespace platform {

namespace {

QString& fileOverride() {
  static QString path;
  return path;
}

QString rootName(uint32_t root) {
  switch (root) {
    case kHkeyClassesRoot:
      return QStringLiteral("hkcr");
    case kHkeyCurrentUser:
      return QStringLiteral("hkcu");
    case kHkeyLocalMachine:
      return QStringLiteral("hklm");
    case kHkeyUsers:
      return QStringLiteral("hku");
    default:
      return QString();
  }
}

QString encoded(const QString& part) {
  return QString::fromLatin1(QUrl::toPercentEncoding(part.toLower()));
}

// The key's components, lower-cased; both separators accepted.
QStringList keyParts(const QString& keyPath) {
  return nativeSeparators(keyPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString keyId(const QString& root, const QStringList& parts) {
  QStringList out{root};
  for (const QString& p : parts) out << encoded(p);
  return out.join(QLatin1Char('/'));
}

bool isDocumentsQuery(uint32_t root, const QString& keyPath, const QString& name) {
  if (root != kHkeyCurrentUser || name.compare(QLatin1String("personal"), Qt::CaseInsensitive) != 0) {
    return false;
  }
  const QString key = keyParts(keyPath).join(QLatin1Char('/')).toLower();
  return key == QLatin1String("software/microsoft/windows/currentversion/explorer/user shell folders") ||
         key == QLatin1String("software/microsoft/windows/currentversion/explorer/shell folders");
}

int statusError(const QSettings& settings) {
  return settings.status() == QSettings::NoError ? kRegOk : kRegAccessDenied;
}

}  // namespace

QString registryFile() {
  if (!fileOverride().isEmpty()) return fileOverride();
  return joinPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                  QStringLiteral("tolsey-zeb/registry.ini"));
}

void setRegistryFile(const QString& path) { fileOverride() = path; }

int regCreateKey(uint32_t root, const QString& keyPath) {
  const QString rootId = rootName(root);
  if (rootId.isEmpty()) return kRegInvalidHandle;
  const QStringList parts = keyParts(keyPath);
  QSettings settings(registryFile(), QSettings::IniFormat);
  for (int i = 1; i <= parts.size(); ++i) {
    settings.setValue(QStringLiteral("keys/") + keyId(rootId, parts.mid(0, i)), 1);
  }
  settings.sync();
  return statusError(settings);
}

bool regKeyExists(uint32_t root, const QString& keyPath) {
  const QString rootId = rootName(root);
  if (rootId.isEmpty()) return false;
  const QStringList parts = keyParts(keyPath);
  if (parts.isEmpty()) return true;
  QSettings settings(registryFile(), QSettings::IniFormat);
  return settings.contains(QStringLiteral("keys/") + keyId(rootId, parts));
}

int regSetValue(uint32_t root, const QString& keyPath, const QString& name, const RegValue& value) {
  const QString rootId = rootName(root);
  if (rootId.isEmpty()) return kRegInvalidHandle;
  if (!regKeyExists(root, keyPath)) return kRegNotFound;
  QSettings settings(registryFile(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("values/") + keyId(rootId, keyParts(keyPath)) + QLatin1Char('/') +
                        encoded(name),
                    QStringLiteral("%1:%2").arg(value.type).arg(value.data));
  settings.sync();
  return statusError(settings);
}

std::optional<RegValue> regValue(uint32_t root, const QString& keyPath, const QString& name) {
  const QString rootId = rootName(root);
  if (rootId.isEmpty()) return std::nullopt;
  QSettings settings(registryFile(), QSettings::IniFormat);
  const QVariant stored = settings.value(QStringLiteral("values/") + keyId(rootId, keyParts(keyPath)) +
                                         QLatin1Char('/') + encoded(name));
  if (stored.isValid()) {
    const QString text = stored.toString();
    const int colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int type = text.left(colon).toInt(&ok);
    if (colon < 0 || !ok) return std::nullopt;
    return RegValue{type, text.mid(colon + 1)};
  }
  if (isDocumentsQuery(root, keyPath, name)) {
    return RegValue{kRegExpandSz, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
  }
  return std::nullopt;
}

}  // namespace platform
