#include "setup/workspace/messages.h"

#include "setup/workspace/languages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

QString MSG(int n) { return n >= 0 && n < kMessageCount ? workspace().messages.text[n] : QString(); }

QString version_message() {
  const AppVersion& v = workspace().env.version;
  const QString product = settings().Brand == 1 ? QStringLiteral("KX-Labels v") : QStringLiteral("Tolsey ZEB Setup v");
  return product + QString::number(v.major) + QLatin1Char('.') + QString::number(v.revision);
}

QString about_message_default() {
  const QString product =
      settings().Brand == 1
          ? QStringLiteral(
                "KX-Labels - support software for the image overlay processors (Tolsey KX-xxxx, ZEB-xxx, etc.)")
          : QStringLiteral(
                "Tolsey ZEB Setup - support software for the HDMI/DVI video signage devices and image "
                "overlay processors (Tolsey ZEB-xxx)");
  return product + QStringLiteral("||") + QStringLiteral("Copyright (c) Tolsey. All rights reserved.");
}

void load_default_MSG() {
  int i = 0;
  for (; i < kMessageDefaultCount && kMessageDefaults[i].number < 29; ++i)
    set_MSG(kMessageDefaults[i].number, QString::fromUtf8(kMessageDefaults[i].text));
  // 29 is not open to the language file nor collected for the template.
  workspace().messages.text[29] = version_message();
  set_MSG(msg::kAbout, about_message_default());
  for (; i < kMessageDefaultCount; ++i)
    set_MSG(kMessageDefaults[i].number, QString::fromUtf8(kMessageDefaults[i].text));

  QString* text = workspace().messages.text;
  for (int n = 1; n < kMessageCount; ++n) text[n].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
  owner().announce(Aspect::kSettings);
}

}  // namespace workspace
