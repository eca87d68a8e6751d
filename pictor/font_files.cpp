/*
 * Turns a template's font name into the path of a font file. choose_font_file asks the
 * dictionaries first; a value they give is either checked on disk as a path or searched for as a
 * bare name, in the folders and then in fontconfig's list. When that yields nothing, fontconfig
 * picks the nearest match to a fallback family. Search results and fallback files are kept in
 * static maps that are changed without a lock, so calls must not overlap on several threads.
 */
#include "pictor/font_files.h"

#include <fontconfig/fontconfig.h>

#include <Magick++.h>

#include <QDirIterator>
#include <QFileInfo>

#include <map>
#include <memory>

#include "platform/names.h"

namespace pictor {

namespace {

// Fontconfig's patterns, object sets and font sets, released with their holder.
struct FcRelease {
  // unique_ptr picks the overload by its pointer type and never calls it for null, so a holder of
  // a failed create is harmless to destroy.
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
template <typename T>
using FcHeld = std::unique_ptr<T, FcRelease>;

// A fontconfig configuration of our own, released at exit (the library's
// default one would stay allocated).
FcConfig* font_config() {
  // Loaded on the first call and shared by the listing and the matching below; callers borrow the
  // pointer and must not destroy it.
  static const std::unique_ptr<FcConfig, void (*)(FcConfig*)> kConfig(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
  return kConfig.get();
}

// Every font file fontconfig knows, by lower-cased file name.
const std::map<QString, std::string>& fontconfig_files() {
  static const std::map<QString, std::string> kFiles = [] {
    std::map<QString, std::string> out;
    const FcHeld<FcPattern> pattern(FcPatternCreate());
    const FcHeld<FcObjectSet> objects(FcObjectSetBuild(FC_FILE, nullptr));
    const FcHeld<FcFontSet> set(FcFontList(font_config(), pattern.get(), objects.get()));
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      // The string still belongs to the font set, so it is copied into path before the set is
      // released.
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      const std::string path = reinterpret_cast<const char*>(file);
      // emplace keeps the first entry: of two files with the same name in different directories,
      // the one listed first wins.
      out.emplace(QFileInfo(QString::fromStdString(path)).fileName().toLower(), path);
    }
    return out;
  }();
  return kFiles;
}

// A bare font file name, searched in the folders (recursively), then among
// fontconfig's fonts; without regard to case.
std::string find_font_file(const std::string& name, const QStringList& folders) {
  // The key is the name alone, so the folders are expected to stay the same for the whole run. A
  // miss is remembered too, as an empty string, which spares a second walk through the folders.
  static std::map<std::string, std::string> found;
  const auto cached = found.find(name);
  if (cached != found.end()) return cached->second;
  const QString wanted = QString::fromUtf8(name.c_str()).toLower();
  std::string result;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (result.empty() && it.hasNext()) {
      it.next();
      if (it.fileName().toLower() == wanted) result = it.filePath().toUtf8().toStdString();
    }
    if (!result.empty()) break;
  }
  if (result.empty()) {
    const auto& files = fontconfig_files();
    const auto f = files.find(wanted);
    if (f != files.end()) result = f->second;
  }
  found[name] = result;
  return result;
}

// The file a dictionary value names; empty for no value.
std::string file_of_value(const std::string& value, const QStringList& fontFolders) {
  if (value.empty()) return value;
  // A slash of either kind makes the value a path, which is never searched for: if it is missing,
  // this throws. A bare name that is not found comes back empty instead, and choose_font_file goes
  // on to its next choice.
  if (value.find('/') != std::string::npos || value.find('\\') != std::string::npos) {
    QString path = QString::fromUtf8(value.c_str());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString found = platform::resolve_case(path);
    const QFileInfo info(found.isEmpty() ? path : found);
    if (!info.isFile() || !info.isReadable()) unreadable_font(path.toUtf8().toStdString(), "no such file");
    return info.filePath().toUtf8().toStdString();
  }
  return find_font_file(value, fontFolders);
}

// The Arial of that shape, as Windows and the system dictionary name it.
const char* arial_of(const FontShape& shape) {
  // Both flags are tested first, since either single test would also match a bold italic shape.
  if (shape.bold && shape.italic) return "Arial-BoldItalicMT";
  if (shape.bold) return "Arial-BoldMT";
  if (shape.italic) return "Arial-ItalicMT";
  return "ArialMT";
}

}  // namespace

void unreadable_font(const std::string& path, const std::string& detail) {
  // ErrorType is a Magick::Exception, so catch_failure reports it as kMagick with this text.
  throw Magick::ErrorType("unable to read font: UnableToReadFont `" + path + "'" +
                          (detail.empty() ? std::string() : " (" + detail + ")"));
}

FontShape shape_of_font_name(const std::string& fontName) {
  const QString name = QString::fromUtf8(fontName.c_str()).toLower();
  FontShape shape;
  // The words count anywhere in the name: "Foo-SemiBold" is bold, and so is "Blackadder".
  for (const char* word : {"bold", "black", "heavy"}) shape.bold = shape.bold || name.contains(QLatin1String(word));
  shape.italic = name.contains(QLatin1String("italic")) || name.contains(QLatin1String("oblique"));
  return shape;
}

std::string fallback_font_file(const FontShape& shape) {
  static std::map<std::pair<bool, bool>, std::string> files;
  const auto key = std::make_pair(shape.bold, shape.italic);
  const auto known = files.find(key);
  // An empty result is cached as well, so fontconfig is asked at most once for each of the four
  // shapes.
  if (known != files.end()) return known->second;
  std::string out;
  const FcHeld<FcPattern> pattern(FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans")));
  if (pattern) {
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, shape.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, shape.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
    // The match is the nearest font, so another family can come back when the named one is not
    // installed.
    FcConfigSubstitute(font_config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcHeld<FcPattern> match(FcFontMatch(font_config(), pattern.get(), &result));
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FILE, 0, &path) == FcResultMatch) {
      out = reinterpret_cast<const char*>(path);
    }
  }
  files[key] = out;
  return out;
}

std::string choose_font_file(FontDictionaries& fonts, const std::string& fontName, const QStringList& fontFolders) {
  // Each lookup also records its name as used. A "Foo-Bold" without an entry therefore leaves both
  // "Foo-Bold" and "Arial-BoldMT" in the used fonts.
  const std::string own = fonts.lookup(fontName);
  if (!own.empty()) {
    const std::string file = file_of_value(own, fontFolders);
    if (!file.empty()) return file;
  }
  const FontShape shape = shape_of_font_name(fontName);
  const std::string arial = file_of_value(fonts.lookup(arial_of(shape)), fontFolders);
  if (!arial.empty()) return arial;
  const std::string fallback = fallback_font_file(shape);
  // A regular shape has already tried "ArialMT" above, so its empty fallback is final. Only a bold
  // or italic name still has the regular Arial to try, losing its shape.
  if (!fallback.empty() || (!shape.bold && !shape.italic)) return fallback;
  return file_of_value(fonts.lookup("ArialMT"), fontFolders);
}

}  // namespace pictor
