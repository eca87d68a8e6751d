/*
 * Reads the system and template font dictionaries, answers lookups from them and writes the
 * analysis files. load must run before the first lookup, because it sets the template folder and
 * both maps. Each lookup prefers the template's entry over the system's and notes the name in the
 * used map, which a caller can hand to writeUsedFonts. The writers build the whole text in memory
 * and then replace the file in one go.
 */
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
bool write_lines_file(const QString& path, const std::string& text) {
  return platform::write_file_replacing(platform::resolve_for_write(path),
                                        QByteArray(text.data(), static_cast<int>(text.size()))) == platform::kFileOk;
}

// The dictionary file of the folder, found without regard to case.
QString dictionary_in(const QString& folder) {
  const QString path = with_separator(folder) + QStringLiteral("fonts-dic.ini");
  const QString found = platform::existing_file(path);
  return found.isEmpty() ? path : found;
}

// True when a template dictionary's value names a file inside the template
// folder, links resolved.
bool stays_in_folder(const QString& folder, const std::string& value) {
  const QString relative = QString::fromStdString(value);
  // The check on the text comes first; only a path that passes is compared with links resolved.
  // The folder must already end with a separator, as the two are simply joined.
  if (!common::stays_below(relative)) return false;
  return platform::lies_inside(folder + relative, folder);
}

}  // namespace

QString with_separator(const QString& folder) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

FontDictionary read_font_dictionary(const QString& path) {
  FontDictionary dict;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return dict;
  QByteArray bytes = file.readAll();
  // Left in place, the mark would become part of the first line's name and that entry would never
  // be found.
  if (bytes.startsWith(kBom)) bytes.remove(0, 3);
  std::string all = bytes.toStdString();
  std::size_t start = 0;
  while (start < all.size()) {
    // Either character ends a line, so CR LF yields an extra empty line, which is dropped below
    // for having no "=".
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    // The comment is cut before "=" is counted: "A=b;c=d" gives A the value "b", while "A=b=c" is
    // skipped. Blanks are kept, so "A =b" defines the name "A ".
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
  templateFolder_ = with_separator(templateFolder);
  system_ = read_font_dictionary(dictionary_in(systemFolder));
  local_ = read_font_dictionary(dictionary_in(templateFolder_));
}

std::string FontDictionaries::lookup(const std::string& fontName) {
  std::string value;
  std::string result;
  const auto local = local_.find(fontName);
  if (local != local_.end() && !local->second.empty() && stays_in_folder(templateFolder_, local->second)) {
    value = local->second;
    // With the folder "/t/" and the value "a.ttf" the result is "/t/a.ttf" but the record holds
    // "a.ttf". The folder's separator makes choose_font_file treat a local value as a path, not as
    // a name to search for.
    result = templateFolder_.toStdString() + value;
  } else {
    const auto sys = system_.find(fontName);
    if (sys != system_.end()) value = sys->second;
    result = value;
  }
  // Names without a value are recorded too, with an empty one, and appear as "Name=" in the
  // written file.
  used_[fontName] = value;
  return result;
}

std::string used_fonts_text(const FontDictionary& used) {
  std::string text =
      std::string(kBom) + ";fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n";
  // The map is sorted by name, so equal contents give equal text whatever the order of the
  // lookups.
  for (const auto& [name, value] : used) text += name + "=" + value + "\r\n";
  return text;
}

std::string used_keys_text(const QStringList& keys) {
  std::string text =
      std::string(kBom) + ";keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n";
  for (const QString& k : keys) text += k.toUtf8().toStdString() + "\r\n";
  return text;
}

bool writeUsedFonts(const QString& templateFolder, const FontDictionary& used) {
  return write_lines_file(with_separator(templateFolder) + QStringLiteral("fonts-dic.used"), used_fonts_text(used));
}

bool writeUsedKeys(const QString& templateFolder, const QStringList& keys) {
  return write_lines_file(with_separator(templateFolder) + QStringLiteral("keys.used"), used_keys_text(keys));
}

}  // namespace pictor
