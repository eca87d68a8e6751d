/*
 * Starts the image viewer with known settings and waits for it. show_in_viewer writes the
 * preferences to the registry, checks that the program exists and then builds a command line of
 * two words, the program and the image. The quoting helpers keep each word whole, whatever blanks
 * or quotes it contains.
 */
#include "setup/workspace/viewer_launch.h"

#include <QFileInfo>

#include <utility>

#include "common/pathnames.h"
#include "common/processes.h"
#include "common/registry.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// Written before every start, in this order.
const std::pair<const char*, const char*> kPreferences[] = {
    {"AutoUpdate", "0"},
    {"Theme", "default"},
    {"Welcome", "False"},
    {"WindowsState", "Normal"},
    {"IsShowCheckedBackground", "True"},
    {"Interval", "1"},
    {"IsShowToolBar", "True"},
    {"IsShowThumbnail", "False"},
    {"IsWindowAlwaysOnTop", "False"},
    {"IsLoopBackSlideShow", "True"},
    {"IsPressESCToQuit", "True"},
    {"IsAllowMultiInstances", "False"},
    {"ThumbnailDimension", "48"},
    {"ImageLoadingOrder", "0"},
    {"frmSetting.WindowsState", "Normal"},
};

// Empty text is not plain: unquoted it would vanish from the command line, whereas quoted_word
// turns it into a pair of quotes that still counts as an argument.
bool is_plain_word(const QString& text) {
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('"')) return false;
  }
  return !text.isEmpty();
}

// The text as one word of a command line split by the Windows rules.
QString quoted_word(const QString& text) {
  QString out = QStringLiteral("\"");
  // Backslashes are held back until the next character is known, because they are special only
  // before a quote. One backslash before a letter stays one; one before a quote becomes three, two
  // for itself and one for the quote.
  int backslashes = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\')) {
      ++backslashes;
      continue;
    }
    if (c == QLatin1Char('"')) {
      out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
    } else {
      out += QString(backslashes, QLatin1Char('\\'));
    }
    backslashes = 0;
    out += c;
  }
  // The closing quote follows here, so trailing backslashes are doubled; otherwise the last one
  // would escape it and the word would run on.
  out += QString(backslashes * 2, QLatin1Char('\\'));
  return out + QLatin1Char('"');
}

// A form of the argument that stays one word: a plain word as it is (the
// short form callers pass), anything else quoted.
QString image_argument(const QString& imageFile) {
  return is_plain_word(imageFile) ? imageFile : quoted_word(imageFile);
}

}  // namespace

int32_t set_viewer_setting(const QString& keyPath, const QString& name, const QString& value) {
  return common::SetRegValue(common::HKEY_CURRENT_USER, keyPath, name, value, common::REG_SZ);
}

QString viewer_program(const Environment& env) { return env.programFolder + QStringLiteral("ImageGlass/ImageGlass"); }

int32_t show_in_viewer(const Environment& env, const QString& imageFile, const QString& workingFolder) {
  // Registry errors do not stop the start.
  common::CreateRegKey(common::HKEY_CURRENT_USER, kViewerSettingsKey);
  for (const auto& preference : kPreferences) {
    set_viewer_setting(kViewerSettingsKey, QLatin1String(preference.first), QLatin1String(preference.second));
  }

  // The check comes after the preferences, so these are written even when the result is 2.
  const QString program = viewer_program(env);
  const QString found = platform::resolve_case(platform::native_separators(program));
  if (found.isEmpty() || !QFileInfo(found).isFile()) return 2;
  // The short path goes in unquoted; without one, the full path is quoted, as the program folder
  // may contain blanks.
  QString first = common::ShortPath(program);
  if (first.isEmpty()) first = quoted_word(program);
  return common::RunMinimizedAndWait(program, first + QLatin1Char(' ') + image_argument(imageFile), workingFolder);
}

}  // namespace workspace
