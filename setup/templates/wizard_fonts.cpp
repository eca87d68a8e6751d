/*
 * Compares the fonts an analysis reported with the files on disk, giving the wizard its list lines
 * and its copy and cleanup decisions. A font path holding a backslash is a full path, while one
 * without is a bare file name in the template folder. Nothing here changes the disk: the functions
 * return text, names or a verdict, and one fills gaps in a font list.
 */
#include "setup/templates/wizard_fonts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/messages.h"

namespace templates {

namespace {

// Gives the path in its case on disk, or an empty string when nothing is there or it is not a
// file.
QString existing_file(const QString& path) {
  const QString real = platform::resolve_case(path);
  return !real.isEmpty() && platform::is_file(real) ? real : QString();
}

bool is_path(const QString& fontPath) { return fontPath.contains(QLatin1Char('\\')); }

}  // namespace

QString font_disk_path(const QString& fontPath) { return platform::native_separators(fontPath); }

// Without a backslash lastIndexOf gives -1, so mid starts at 0 and returns the whole value.
QString font_file_name(const QString& fontPath) { return fontPath.mid(fontPath.lastIndexOf(QLatin1Char('\\')) + 1); }

QStringList graphics_font_lines(const workspace::MessageTable& table, const TemplateFontList& fonts,
                                const QString& templateFolder) {
  QStringList lines;
  for (const TemplateFont& f : fonts) {
    // The marker stays "***" unless one of the checks below finds the file.
    QString marker = QStringLiteral("***");
    if (!f.FontPath.isEmpty()) {
      if (is_path(f.FontPath)) {
        if (!existing_file(font_disk_path(f.FontPath)).isEmpty()) marker = QStringLiteral("+");
      } else if (!existing_file(platform::join_path(templateFolder, f.FontPath)).isEmpty()) {
        marker = QStringLiteral("++");
      }
    }
    lines << marker + QLatin1Char('\t') + f.FontName;
  }
  if (lines.isEmpty()) lines << workspace::MSG(table, workspace::msg::kNoFontsUse);
  return lines;
}

// Looks only at whether a path was reported, not at the disk, unlike the list of step 7.
QStringList name_step_font_lines(const TemplateFontList& fonts, bool& missing) {
  QStringList lines;
  missing = false;
  for (const TemplateFont& f : fonts) {
    if (f.FontPath.isEmpty()) {
      missing = true;
      lines << QStringLiteral("** ") + f.FontName;
    } else {
      lines << QStringLiteral("      ") + f.FontName;
    }
  }
  return lines;
}

QStringList template_font_files(const QString& templateFolder) {
  QStringList out;
  for (const char* pattern : {"*.ttf", "*.otf", "*.pfb"}) {
    for (const QString& name : platform::list_folder(templateFolder, QString::fromLatin1(pattern)))
      out << name.toLower();
  }
  return out;
}

bool font_copy_needed(const QString& source, const QString& target) {
  const QFileInfo t(target);
  if (!t.isFile()) return true;
  const QFileInfo s(source);
  // Any difference in time counts, so an older source also replaces a newer target.
  return s.size() != t.size() || s.lastModified() != t.lastModified();
}

void keep_fonts_of_template(TemplateFontList& fonts, const TemplateFontList& earlier, const QString& templateFolder) {
  QHash<QString, QString> files;
  for (const TemplateFont& f : earlier) {
    // Only a bare name of a file inside the template folder.
    if (!acceptable_name(f.FontPath) || is_path(f.FontPath)) continue;
    if (!existing_file(platform::join_path(templateFolder, f.FontPath)).isEmpty()) files.insert(f.FontName, f.FontPath);
  }
  for (TemplateFont& f : fonts) {
    // A font the analysis did find keeps its new path, whatever the earlier dictionary says.
    if (!f.FontPath.isEmpty() || !files.contains(f.FontName)) continue;
    f.FontPath = files.value(f.FontName);
    f.FontFile = f.FontPath.toLower();
  }
}

}  // namespace templates
