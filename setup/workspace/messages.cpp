/*
 * Looks up numbered texts, fills in their values and builds the table's defaults. MSG reads the
 * table, while default_msg goes straight to the default arrays and so works before the table is
 * filled. In both, "|" has become CR LF before the values go in, so a "|" inside a value stays as
 * it is.
 */
#include "setup/workspace/messages.h"

#include "setup/workspace/languages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

QString MSG(const MessageTable& table, int n) { return n >= 0 && n < kMessageCount ? table.text[n] : QString(); }

namespace {

// "%n" (1 to 99) becomes args[n - 1] in one pass, as a QString::arg of
// several values fills them: a value holding "%2" stays as it is.
QString filled(const QString& text, const QStringList& args) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    int n = 0;
    int j = i + 1;
    // At most two digits are taken: "%123" is value 12 followed by "3". With a single value "%12"
    // stays in the text unchanged, and so do "%0" and a lone "%".
    while (text[i] == QLatin1Char('%') && j < text.size() && j < i + 3 && text[j].isDigit()) {
      n = n * 10 + text[j].digitValue();
      ++j;
    }
    if (n >= 1 && n <= args.size()) {
      out += args[n - 1];
      // The loop's own ++i then steps to the first character after the digits.
      i = j - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Gives an empty text for a number in neither array, which includes 29 and 30, as those are
// computed.
QString default_text(int n) {
  for (int i = 0; i < kMessageDefaultCount; ++i) {
    if (kMessageDefaults[i].number == n) return QString::fromUtf8(kMessageDefaults[i].text);
  }
  for (int i = 0; i < kOwnMessageDefaultCount; ++i) {
    if (kOwnMessageDefaults[i].number == n) return QString::fromUtf8(kOwnMessageDefaults[i].text);
  }
  return QString();
}

}  // namespace

QString MSG(const MessageTable& table, const MessageText& text) {
  return text.empty() ? QString() : filled(MSG(table, text.number), text.args);
}

QString default_msg(const MessageText& text) {
  if (text.empty()) return QString();
  return filled(default_text(text.number).replace(QLatin1Char('|'), QStringLiteral("\r\n")), text.args);
}

QString version_message(const Workspace& ws) {
  const AppVersion& v = ws.env.version;
  const QString product = ws.settings.Brand == 1 ? QStringLiteral("KX-Labels v") : QStringLiteral("Tolsey ZEB Setup v");
  return product + QString::number(v.major) + QLatin1Char('.') + QString::number(v.revision);
}

QString about_message_default(const WorkspaceSettings& settings) {
  const QString product =
      settings.Brand == 1
          ? QStringLiteral(
                "KX-Labels - support software for the image overlay processors (Tolsey KX-xxxx, ZEB-xxx, etc.)")
          : QStringLiteral(
                "Tolsey ZEB Setup - support software for the HDMI/DVI video signage devices and image "
                "overlay processors (Tolsey ZEB-xxx)");
  return product + QStringLiteral("||") + QStringLiteral("Copyright (c) Tolsey. All rights reserved.");
}

// Writes over every number that has a default, so the language file has to be read afterwards.
// Brand and the version must be set before, because messages 29 and 30 are made from them.
void load_default_MSG(StateOwner& owner) {
  owner.change(Aspect::kSettings, [](Workspace& w) {
    int i = 0;
    // The index carries on into the second loop, so the texts are set in number order with 29 and
    // 30 in between. This relies on the array being in ascending order.
    for (; i < kMessageDefaultCount && kMessageDefaults[i].number < 29; ++i)
      set_MSG(w, kMessageDefaults[i].number, QString::fromUtf8(kMessageDefaults[i].text));
    // 29 is not open to the language file nor collected for the template.
    w.messages.text[29] = version_message(w);
    set_MSG(w, msg::kAbout, about_message_default(w.settings));
    for (; i < kMessageDefaultCount; ++i)
      set_MSG(w, kMessageDefaults[i].number, QString::fromUtf8(kMessageDefaults[i].text));
    for (int k = 0; k < kOwnMessageDefaultCount; ++k)
      set_MSG(w, kOwnMessageDefaults[k].number, QString::fromUtf8(kOwnMessageDefaults[k].text));

    QString* text = w.messages.text;
    // Runs last so that it also covers the computed about text; message 0 is left out.
    for (int n = 1; n < kMessageCount; ++n) text[n].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
  });
}

}  // namespace workspace
