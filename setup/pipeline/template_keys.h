#pragma once
// The field tokens of a template's PSD files as KX-Pictor's analysis lists
// them in "keys.used" of the template folder (per token a "Field=" line with
// its key, a "Scope=" line, "Name" or "Text", and a "Value=" line), and the
// check of a field table against them: the fields that no layer holds (their
// values never reach the frames) and the tokens that no field defines (their
// layers get no value).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/lists.h"
#include "setup/workspace/tables.h"

namespace workspace {
struct MessageTable;
}

namespace pipeline {

// The analysis's list of a template's tokens.
inline const QString kTemplateKeysFile = QStringLiteral("keys.used");

// Where a token stands: in a layer's name ("{KEY=VALUE}", a visibility
// rule) or in a type layer's text ("{KEY}", replaced by the field's value).
enum class TokenScope { kLayerName, kLayerText };

struct TemplateToken {
  QString key;  // as written in the PSD file
  TokenScope scope = TokenScope::kLayerText;
};

// The tokens of a "keys.used" text (a byte-order mark and lines that are
// not a token's are passed over).
QList<TemplateToken> parse_template_tokens(const QByteArray& text);

// The tokens of the template folder's PSD files, or nothing when no
// analysis tells them: the folder holds no "*.psd", no "keys.used", one
// older than a PSD of the folder, or one that cannot be read or is larger
// than any analysis writes.
std::optional<QList<TemplateToken>> read_template_tokens(const QString& templateFolder);

struct FieldCheck {
  QStringList fieldsWithoutLayer;  // field keys as the table holds them, each once, in table order
  QStringList tokensWithoutField;  // token keys as written, each once, in the order found
  bool clean() const { return fieldsWithoutLayer.isEmpty() && tokensWithoutField.isEmpty(); }
};

// A field reaches a token whose key is its key without regard to case, as
// KX-Pictor matches them: a layer name's key trimmed of blanks, a text's key
// as written.
FieldCheck check_template_fields(const common::List<workspace::OverlayField>& fields,
                                 const QList<TemplateToken>& tokens);

// The check in the operator's words, one text per finding (from `table`);
// none when it is clean.
QStringList field_check_lines(const workspace::MessageTable& table, const FieldCheck& check);

// The lines of the check of `fields` against the template folder's tokens;
// none when no analysis tells the tokens.
QStringList template_field_warnings(const workspace::MessageTable& table, const QString& templateFolder,
                                    const common::List<workspace::OverlayField>& fields);

}  // namespace pipeline
