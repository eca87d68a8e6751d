// Typeready stand-in: writes the system font dictionary "fonts-dic.ini" into
// the working folder (or the folder given as the only argument) from
// fontconfig: each font's PostScript name = its file, plus the usual Windows
// names (ArialMT, ...) mapped to the fonts fontconfig substitutes for them.
// Entries of an existing file that fontconfig does not give are kept; the
// file is rewritten only when its content changes.

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tools/toolargs/tool_options.h"

namespace {

// Written at the front of the new file and stripped by existing_entries when an old one is read,
// so the mark never becomes part of the first line.
const char kBom[] = "\xEF\xBB\xBF";
const char kHeader[] = ";fonts-dic.ini written by Typeready from fontconfig: font name=font file";

struct Alias {
  const char* name;
  const char* pattern;
};

// Each pattern is a fontconfig name, family first and then the style. An entry here is looked up
// only when fontconfig's own list has no font of that PostScript name, so an installed font keeps
// its own file.
const Alias kAliases[] = {
    {"ArialMT", "Arial:style=Regular"},
    {"Arial-BoldMT", "Arial:style=Bold"},
    {"Arial-ItalicMT", "Arial:style=Italic"},
    {"Arial-BoldItalicMT", "Arial:style=Bold Italic"},
    {"TimesNewRomanPSMT", "Times New Roman:style=Regular"},
    {"TimesNewRomanPS-BoldMT", "Times New Roman:style=Bold"},
    {"TimesNewRomanPS-ItalicMT", "Times New Roman:style=Italic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times New Roman:style=Bold Italic"},
    {"CourierNewPSMT", "Courier New:style=Regular"},
    {"CourierNewPS-BoldMT", "Courier New:style=Bold"},
    {"CourierNewPS-ItalicMT", "Courier New:style=Italic"},
    {"CourierNewPS-BoldItalicMT", "Courier New:style=Bold Italic"},
};

// Takes the first value of the property, or an empty string when the pattern has none. The
// characters belong to the pattern, so they are copied here and the result stays good after the
// pattern is destroyed.
std::string text(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// A name usable as a dictionary key: no "=", ";" or line break.
bool usable_name(const std::string& s) { return !s.empty() && s.find_first_of("=;\r\n") == std::string::npos; }

// Works in two passes: first the fonts fontconfig lists, then the aliases still lacking a file.
// The second pass depends on the first being complete, since a name already in the map is skipped.
std::map<std::string, std::string> fontconfig_entries() {
  std::map<std::string, std::string> out;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_POSTSCRIPT_NAME, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    const std::string name = text(set->fonts[i], FC_POSTSCRIPT_NAME);
    const std::string file = text(set->fonts[i], FC_FILE);
    // A ";" in a path would be cut off as a comment when the dictionary is read back, and a line
    // break would split the entry.
    if (!usable_name(name) || file.empty() || file.find_first_of(";\r\n") != std::string::npos) continue;
    auto it = out.find(name);
    // With "/a/x.ttf" and "/b/x.ttf" under one name, "/a/x.ttf" is kept in whichever order they
    // are listed.
    if (it == out.end() || file < it->second) out[name] = file;  // stable when a name has several files
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);

  for (const Alias& alias : kAliases) {
    if (out.count(alias.name)) continue;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(alias.pattern));
    if (!p) continue;
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, p, &result)) {
      const std::string file = text(match, FC_FILE);
      if (!file.empty()) out[alias.name] = file;
      FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
  }
  return out;
}

// A file that cannot be opened reads as empty, so a first run simply starts with no entries.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name=value lines of an existing dictionary.
std::map<std::string, std::string> existing_entries(const std::string& content) {
  std::map<std::string, std::string> out;
  std::string body = content.compare(0, 3, kBom) == 0 ? content.substr(3) : content;
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits at "\n" only; a "\r" left here would end up in the value and be written out
    // again before the new line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // This also removes the header line, whose text holds a "=" and would otherwise pass for an
    // entry.
    const auto comment = line.find(';');
    if (comment != std::string::npos) line.resize(comment);
    const auto eq = line.find('=');
    // "=x" and "a=b=c" are skipped, while "a=" is kept with an empty value. When a name comes
    // twice, the later line wins.
    if (eq == std::string::npos || eq == 0 || line.find('=', eq + 1) != std::string::npos) continue;
    out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

}  // namespace

constexpr char kUsage[] =
    "usage: Typeready [FOLDER]\n"
    "  writes the font dictionary fonts-dic.ini into FOLDER (default: the working folder)\n";

int main(int argc, char** argv) {
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first > 1) return toolargs::refuse_arguments(kUsage);
  std::string folder = lead.first < argc ? argv[lead.first] : ".";
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  const std::string path = folder + "fonts-dic.ini";

  const std::string before = read_all(path);
  std::map<std::string, std::string> entries = existing_entries(before);
  // Fontconfig's file replaces the old one under the same name; other old entries stay.
  for (const auto& [name, file] : fontconfig_entries()) entries[name] = file;
  // Comes after the last use of fontconfig; the entries are plain string copies and do not depend
  // on it.
  FcFini();

  std::string content = std::string(kBom) + kHeader + "\r\n";
  for (const auto& [name, file] : entries) content += name + "=" + file + "\r\n";
  // The map is sorted by name, so the same entries give the same bytes and the file is left
  // untouched. Other comments or a different order in the old file make the contents differ and
  // lead to a rewrite.
  if (content == before) return 0;

  const QByteArray bytes(content.data(), static_cast<int>(content.size()));
  if (platform::write_file_replacing(QFile::decodeName(path.c_str()), bytes) != platform::kFileOk) {
    std::fprintf(stderr, "Typeready: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
