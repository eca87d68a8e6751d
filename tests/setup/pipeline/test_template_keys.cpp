// A template's field tokens as the analysis lists them ("keys.used"), and
// the check of a field table against them: fields that no layer holds,
// tokens that no field defines.

#include <QDateTime>

#include "setup/pipeline/template_keys.h"
#include "setup/workspace/messages.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using pipeline::TemplateToken;
using pipeline::TokenScope;

// "keys.used" as KX-Pictor writes it: a byte-order mark, its header, then
// three lines per token.
QByteArray keys_used(const QStringList& tokens) {
  QByteArray text = "\xEF\xBB\xBF;keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n";
  for (const QString& t : tokens) {
    const QStringList parts = t.split('|');  // scope|key|value
    // A token given as "Text|TITLE" has no third part; value(2) then yields an empty string, so
    // the "Value=" line is still written and each token keeps its three lines. The key has no such
    // fallback: a token needs at least one "|".
    text += ("Field=" + parts[1] + "\r\nScope=" + parts[0] + "\r\nValue=" + parts.value(2) + "\r\n").toUtf8();
  }
  return text;
}

common::List<workspace::OverlayField> fields_of(const QStringList& keys) {
  common::List<workspace::OverlayField> fields;
  for (const QString& k : keys) {
    workspace::OverlayField f;
    f.Field = k;
    fields.append(f);
  }
  return fields;
}

class TemplateKeysTest : public pipeline_test::PipelineTest {};

TEST_F(TemplateKeysTest, FieldsWithoutLayerAndTokensWithoutFieldAreFoundAsKxPictorMatchesThem) {
  struct Case {
    const char* name;
    QStringList tokens;  // scope|key|value
    QStringList fields;
    QStringList withoutLayer;
    QStringList withoutField;
  };
  // Keys match whatever their letter case, and the result quotes the spelling of the side that is
  // reported. In "twice", "Price" covers all three tokens, so it is named once among the tokens
  // without field, and "Title" and "TITLE" give one entry, "Title".
  const Case cases[] = {
      {"every field used", {"Text|TITLE", "Name|SHOW|yes"}, {"Title", "show"}, {}, {}},
      {"a field of its own", {"Text|TITLE"}, {"Title", "Price"}, {"Price"}, {}},
      {"no token at all", {}, {"Title", "Price"}, {"Title", "Price"}, {}},
      {"a token without field", {"Text|TITLE", "Text|Subtitle"}, {"TITLE"}, {}, {"Subtitle"}},
      // A layer name's key is trimmed, a text's is not.
      {"blanks in a name token", {"Name| SHOW |1"}, {"SHOW"}, {}, {}},
      {"blanks in a text token", {"Text| TITLE"}, {"TITLE"}, {"TITLE"}, {" TITLE"}},
      // Each said once, as first written.
      {"twice", {"Text|Price", "Text|PRICE", "Name|price|1"}, {"Title", "TITLE"}, {"Title"}, {"Price"}},
      {"no fields", {"Text|A", "Name|B|x"}, {}, {}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    const QList<TemplateToken> tokens = pipeline::parse_template_tokens(keys_used(c.tokens));
    // Parsing keeps repeated tokens: "twice" gives three here, and they are merged only by the
    // check that follows.
    ASSERT_EQ(tokens.size(), c.tokens.size()) << c.name;
    const pipeline::FieldCheck check = pipeline::check_template_fields(fields_of(c.fields), tokens);
    EXPECT_EQ(check.fieldsWithoutLayer, c.withoutLayer) << c.name;
    EXPECT_EQ(check.tokensWithoutField, c.withoutField) << c.name;
    EXPECT_EQ(check.clean(), c.withoutLayer.isEmpty() && c.withoutField.isEmpty()) << c.name;
  }
  // The tokens come back in the file's order, each with the scope its own "Scope=" line gave it.
  const QList<TemplateToken> scoped = pipeline::parse_template_tokens(keys_used({"Name|A|1", "Text|B"}));
  ASSERT_EQ(scoped.size(), 2);
  EXPECT_EQ(scoped[0].scope, TokenScope::kLayerName);
  EXPECT_EQ(scoped[1].scope, TokenScope::kLayerText);
}

TEST_F(TemplateKeysTest, TheTokensAreKnownOnlyFromAnAnalysisOfTheTemplatesPsdFiles) {
  // The PSD is dated an hour before keys.used, so the analysis counts as newer than the template's
  // graphics.
  const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
  const QDateTime later = QDateTime::currentDateTime();
  file(templ + "keys.used", later, keys_used({"Text|TITLE"}));
  // A keys.used file alone is not enough: with no PSD beside it there is nothing its tokens could
  // belong to.
  EXPECT_FALSE(pipeline::read_template_tokens(templ)) << "no PSD";
  file(templ + "Label.psd", earlier);
  const auto tokens = pipeline::read_template_tokens(templ);
  ASSERT_TRUE(tokens);
  ASSERT_EQ(tokens->size(), 1);
  EXPECT_EQ(tokens->at(0).key, "TITLE");
  // A PSD changed since the analysis: its tokens are not known.
  file(templ + "Other.psd", later.addSecs(60));
  EXPECT_FALSE(pipeline::read_template_tokens(templ));
  // No warning may come from unknown tokens. Were they taken as an empty list, "Price" would be
  // reported as held by no layer.
  EXPECT_TRUE(
      pipeline::template_field_warnings(workspace::owner().state().messages, templ, fields_of({"Price"})).isEmpty());
  // With the newer PSD gone, Label.psd is again older than the analysis, so the next refusal is
  // due to the missing keys.used alone.
  QFile::remove(templ + "Other.psd");
  QFile::remove(templ + "keys.used");
  EXPECT_FALSE(pipeline::read_template_tokens(templ)) << "no keys.used";
  // An analysis that found no token: every field is said.
  file(templ + "KEYS.USED", later, keys_used({}));
  // A keys.used with just its header gives a known list of no tokens, unlike the unknown list
  // above, so both fields are reported in one line, in the table's order. The upper-case file name
  // must be found as well.
  EXPECT_EQ(
      pipeline::template_field_warnings(workspace::owner().state().messages, templ, fields_of({"Title", "Price"})),
      QStringList{"Fields that no layer of the template holds: Title, Price. Their values never reach the frames. "
                  "In the PSD file a type layer's text marks a field with {KEY}, a layer's name with {KEY=VALUE}."});
  // "TITLE" matches the field "Title", which leaves "MODE" as the one token without a field. With
  // nothing wrong on the other side, that warning stands alone.
  file(templ + "KEYS.USED", later, keys_used({"Text|TITLE", "Name|MODE|live"}));
  EXPECT_EQ(pipeline::template_field_warnings(workspace::owner().state().messages, templ, fields_of({"Title"})),
            QStringList{"Used by the template's layers but defined by no field: {MODE}. Those layers get no value."});
}

}  // namespace
