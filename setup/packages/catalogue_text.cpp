/*
 * Builds the text of a package catalogue from an export selection and encodes it for the file. An
 * entry's position in its selection array, counted from 1, becomes its package number. Text and
 * bytes are separate steps, since the encoding depends on the characters of the complete text.
 */
#include "setup/packages/catalogue_text.h"

#include <QStringList>

#include "platform/cp1252.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/environment.h"

namespace packages {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString numbered(const QString& key, int n, const QString& name) {
  return key + QString::number(n) + QLatin1Char(',') + name + kCrLf;
}

// Goes by code points, so a surrogate pair is tested as one character.
bool fits_ansi(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if (platform::ansi_code(c) < 0) return false;
  }
  return true;
}

}  // namespace

QString catalogue_header(const workspace::Environment& env) {
  return workspace::get_app_version(env) + QStringLiteral("exported data catalogue") + workspace::created_at_text(env);
}

QString catalogue_text(const workspace::Environment& env, const packages::ExportSelection& s) {
  QString text = catalogue_header(env) + kCrLf + kCrLf;
  for (int i = 1; i <= s.SelPlaylists.upper_bound(); ++i)
    text += numbered(QStringLiteral("Playlist="), i, s.SelPlaylists[i]);
  if (s.SelPlaylists.is_empty()) {
    for (int i = 1; i <= s.SelEvents.upper_bound(); ++i) {
      // Skipping an entry does not renumber the rest: with only 1 and 3 filled, the lines are
      // Event=1 and Event=3.
      if (!s.SelEvents[i].isEmpty()) text += numbered(QStringLiteral("Event="), i, s.SelEvents[i]);
    }
  }
  for (int i = 1; i <= s.SelOverlays.upper_bound(); ++i) {
    // The template array may be shorter than the overlay array; overlays past its end get 0.
    const int k = i <= s.SelOverlayTemplates.upper_bound() ? s.SelOverlayTemplates[i] : 0;
    text += QStringLiteral("Overlay=") + QString::number(i) + QLatin1Char(',') + QString::number(k) + QLatin1Char(',') +
            s.SelOverlays[i] + kCrLf;
  }
  for (int i = 1; i <= s.SelTemplates.upper_bound(); ++i)
    text += numbered(QStringLiteral("Template="), i, s.SelTemplates[i]);
  return text;
}

QByteArray catalogue_bytes(const QString& text) {
  if (fits_ansi(text)) return platform::to_ansi(text);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace packages
