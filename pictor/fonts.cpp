#include "pictor/fonts.h"

#include <QFile>

#include "common/pathnames.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace pictor {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// Replaces the file (a name of another case included) through the atomic writer.
bool writeLinesFile(const QString& path, const std::string& text) {
  return platform::writeFileReplacing(platform::resolveForWrite(path),
                                      QByteArray(text.data(), static_cast<int>(text.size()))) == platform::kFileOk;
}

// The dictionary file of the folder, found without regard to case.
QString dictionaryIn(const QString& folder) {
  const QString path = withSeparator(folder) + QStringLiteral("fonts-dic.ini");
  const QString found = platform::existingFile(path);
  return found.isEmpty() ? path : found;
}

// True when a template dictionary's value names a file inside the template
// folder, links resolved.
bool staysInFolder(const QString& folder, const std::string& value) {
  const QString relative = QString::fromStdString(value);
  if (!common::StaysBelow(relative)) return false;
  return platform::liesInside(folder + relative, folder);
}

}  // namespace

QString withSeparator(const QString& folder) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

FontDictionary readFontDictionary(const QString& path) {
  FontDictionary dict;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return dict;
  QByteArray bytes = file.readAll();
  if (bytes.startsWith(kBom)) bytes.remove(0, 3);
  std::string all = bytes.toStdString();
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    const auto comment = line.find(';');
    if (comment != std::string::npos) line.resize(comment);
    const auto eq = line.find('=');
    if (eq == std::string::npos || line.find('=', eq + 1) != std::string::npos) continue;
    dict[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return dict;
}

void FontDictionaries::load(const QString& systemFolder, const QString& templateFolder) {
  used_.clear();
  templateFolder_ = withSeparator(templateFolder);
  system_ = readFontDictionary(dictionaryIn(systemFolder));
  local_ = readFontDictionary(dictionaryIn(templateFolder_));
}

std::string FontDictionaries::lookup(const std::string& fontName) {
  std::string value;
  std::string result;
  const auto local = local_.find(fontName);
  if (local != local_.end() && !local->second.empty() && staysInFolder(templateFolder_, local->second)) {
    value = local->second;
    result = templateFolder_.toStdString() + value;
  } else {
    const auto sys = system_.find(fontName);
    if (sys != system_.end()) value = sys->second;
    result = value;
  }
  used_[fontName] = value;
  return result;
}

std::string usedFontsText(const FontDictionary& used) {
  std::string text = std::string(kBom) + ";fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n";
  for (const auto& [name, value] : used) text += name + "=" + value + "\r\n";
  return text;
}

std::string usedKeysText(const QStringList& keys) {
  std::string text = std::string(kBom) + ";keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n";
  for (const QString& k : keys) text += k.toUtf8().toStdString() + "\r\n";
  return text;
}

bool writeUsedFonts(const QString& templateFolder, const FontDictionary& used) {
  return writeLinesFile(withSeparator(templateFolder) + QStringLiteral("fonts-dic.used"), usedFontsText(used));
}

bool writeUsedKeys(const QString& templateFolder, const QStringList& keys) {
  return writeLinesFile(withSeparator(templateFolder) + QStringLiteral("keys.used"), usedKeysText(keys));
}

}  // namespace pictor
