/*
 * Compares the field tokens that an analysis found in a template's PSD files with the fields of a
 * table and words the differences as warnings. The token list is read from the template folder,
 * but only while it is at least as new as the PSD files there; it is then parsed, checked in both
 * directions and turned into message lines. Keys are folded to upper case for comparison only, so
 * the findings keep the spelling of the table or the PSD file.
 */
#include "setup/pipeline/template_keys.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"

namespace pipeline {

namespace {

// Far more than the tokens of any template (three short lines a token).
constexpr qint64 kTemplateKeysLimit = 4 * 1024 * 1024;

const QByteArray kFieldLine = QByteArrayLiteral("Field=");
const QByteArray kScopeLine = QByteArrayLiteral("Scope=");

// The key a field or token is matched by.
QString match_key(const QString& key) { return key.toUpper(); }

QString token_match_key(const TemplateToken& t) {
  return match_key(t.scope == TokenScope::kLayerName ? t.key.trimmed() : t.key);
}

// True when no PSD of the folder is newer than `keys`.
bool newer_than_every_psd(const QString& folder, const QString& keys) {
  const QDateTime analysed = QFileInfo(keys).lastModified();
  for (const QString& psd : platform::list_folder(folder, QStringLiteral("*.psd"))) {
    // Only a strictly later PSD makes the list stale; one with the same time still counts as
    // analysed.
    if (QFileInfo(platform::join_path(folder, psd)).lastModified() > analysed) return false;
  }
  return true;
}

QString joined(const QStringList& items) { return items.join(QStringLiteral(", ")); }

}  // namespace

QList<TemplateToken> parse_template_tokens(const QByteArray& text) {
  QList<TemplateToken> tokens;
  QByteArray body = text;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  bool open = false;  // a "Field=" line waits for its scope
  for (QByteArray line : body.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.startsWith(kFieldLine)) {
      // The token starts as layer text, and only a scope of exactly "Name" changes that.
      // "Field=CITY" followed by "Scope=Name" gives one token CITY of kLayerName; without the
      // scope line it stays kLayerText.
      tokens.append(TemplateToken{QString::fromUtf8(line.mid(kFieldLine.size())), TokenScope::kLayerText});
      open = true;
    } else if (open && line.startsWith(kScopeLine)) {
      if (line.mid(kScopeLine.size()) == "Name") tokens.last().scope = TokenScope::kLayerName;
      // Closing the token here means that a second "Scope=" line before the next "Field=" changes
      // nothing.
      open = false;
    }
  }
  return tokens;
}

std::optional<QList<TemplateToken>> read_template_tokens(const QString& templateFolder) {
  const QString folder = platform::resolve_case(templateFolder);
  if (folder.isEmpty() || platform::list_folder(folder, QStringLiteral("*.psd")).isEmpty()) return std::nullopt;
  const QString keys = platform::existing_file(platform::join_path(folder, kTemplateKeysFile));
  if (keys.isEmpty() || !newer_than_every_psd(folder, keys)) return std::nullopt;
  QFile file(keys);
  if (file.size() > kTemplateKeysLimit || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The read is capped as well, so a file that grows after the size check still cannot bring in
  // more than the limit.
  return parse_template_tokens(file.read(kTemplateKeysLimit));
}

FieldCheck check_template_fields(const common::List<workspace::OverlayField>& fields,
                                 const QList<TemplateToken>& tokens) {
  QSet<QString> used;
  for (const TemplateToken& t : tokens) used.insert(token_match_key(t));
  QSet<QString> defined;
  FieldCheck check;
  for (const workspace::OverlayField& f : fields) {
    const QString key = match_key(f.Field.trimmed());
    // Of several fields with the same folded key the first one counts, and its spelling is the one
    // reported. The set must be complete before the tokens are checked below. With fields "City",
    // "CITY", "Date" and tokens "city", "Team", the findings are the field "Date" and the token
    // "Team".
    if (key.isEmpty() || defined.contains(key)) continue;
    defined.insert(key);
    if (!used.contains(key)) check.fieldsWithoutLayer << f.Field.trimmed();
  }
  QSet<QString> said;
  for (const TemplateToken& t : tokens) {
    const QString key = token_match_key(t);
    // A layer text key keeps its blanks, so " City" does not match a field "City" and is reported.
    if (key.isEmpty() || defined.contains(key) || said.contains(key)) continue;
    said.insert(key);
    check.tokensWithoutField << t.key;
  }
  return check;
}

QStringList field_check_lines(const workspace::MessageTable& table, const FieldCheck& check) {
  QStringList lines;
  if (!check.fieldsWithoutLayer.isEmpty()) {
    lines << workspace::MSG(table, workspace::MessageText(workspace::msg::kFieldsReachNoLayer,
                                                          {joined(check.fieldsWithoutLayer)}));
  }
  if (!check.tokensWithoutField.isEmpty()) {
    QStringList tokens;
    for (const QString& key : check.tokensWithoutField) tokens << QLatin1Char('{') + key + QLatin1Char('}');
    lines << workspace::MSG(table, workspace::MessageText(workspace::msg::kTokensWithoutField, {joined(tokens)}));
  }
  return lines;
}

QStringList template_field_warnings(const workspace::MessageTable& table, const QString& templateFolder,
                                    const common::List<workspace::OverlayField>& fields) {
  const std::optional<QList<TemplateToken>> tokens = read_template_tokens(templateFolder);
  // No token list is not the same as an empty one: an empty list would report every field with a
  // key as reaching no layer.
  if (!tokens) return {};
  return field_check_lines(table, check_template_fields(fields, *tokens));
}

}  // namespace pipeline
