#pragma once
// Font dictionaries ("fonts-dic.ini" of the system and of the template), the
// lookup of font names, the record of the names looked up, and the analysis
// output files "fonts-dic.used" and "keys.used".

#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace pictor {

using FontDictionary = std::map<std::string, std::string>;

// The name=value lines of a dictionary file (UTF-8, a byte-order mark
// skipped): each line is cut at its first ";" and kept when it splits at "="
// into exactly two parts, taken as written; a later line wins. A file that
// cannot be opened gives an empty dictionary.
FontDictionary read_font_dictionary(const QString& path);

class FontDictionaries {
 public:
  // Empties the used fonts and reads both dictionaries.
  void load(const QString& systemFolder, const QString& templateFolder);

  // The template folder + the local value when it is not empty and names a
  // file inside the template folder (links resolved; any other local value
  // counts as none), else the system value (possibly empty); records the
  // name with the value found. Both dictionary files are found without
  // regard to case.
  std::string lookup(const std::string& fontName);

  const FontDictionary& used() const { return used_; }
  const QString& templateFolder() const { return templateFolder_; }

 private:
  QString templateFolder_;
  FontDictionary system_;
  FontDictionary local_;
  FontDictionary used_;
};

// Writes "fonts-dic.used" / "keys.used" into the folder through the atomic
// writer, replacing a file of that name in any case: the byte-order mark,
// the header line and the entries, each line ending with CR LF. False when
// the file could not be written (an old one is kept).
[[nodiscard]] bool writeUsedFonts(const QString& templateFolder, const FontDictionary& used);
[[nodiscard]] bool writeUsedKeys(const QString& templateFolder, const QStringList& keys);

// The text of those files.
std::string used_fonts_text(const FontDictionary& used);
std::string used_keys_text(const QStringList& keys);

// A folder with "/" at its end ("\" also counts as an end).
QString with_separator(const QString& folder);

}  // namespace pictor
