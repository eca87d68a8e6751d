#include "setup/pipeline/load_batch.h"

#include <QStringList>

#include <cstring>

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/render_batch.h"

namespace pipeline {

namespace {

constexpr int32_t kMaxChannel = 15;
constexpr int32_t kAuxBankBase = 1024;
constexpr int kMaxTagLength = 64;

bool asciiWord(const QString& text, const char* extra) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    if (!alnum && (u > 127 || std::strchr(extra, static_cast<char>(u)) == nullptr)) return false;
  }
  return true;
}

QStringList fields(const QString& ipSettings) { return ipSettings.simplified().split(QLatin1Char(' ')); }

}  // namespace

bool machine_tag_usable(const QString& tag) { return tag.size() <= kMaxTagLength && asciiWord(tag, "_-"); }

bool ip_settings_usable(const QString& ipSettings) {
  const QStringList f = fields(ipSettings);
  if (f.size() < 2 || !asciiWord(f[0], ".:-") || f[0].startsWith(QLatin1Char('-'))) return false;
  const QString protocol = f[1].toUpper();
  return protocol == QLatin1String("TCP") || protocol == QLatin1String("UDP");
}

int32_t ip_settings_channel(const QString& ipSettings) {
  const QStringList f = fields(ipSettings);
  const QString rest = f.mid(2).join(QLatin1Char(' '));
  return common::ClampLong(0, kMaxChannel, common::RoundLong(common::LeadingNumber(rest)));
}

QString load_cmd_line(const workspace::Environment& env, const QString& tag, const QString& ipSettings, bool playAfterLoad, bool catalogue) {
  const QStringList f = fields(ipSettings);
  const int32_t channel = ip_settings_channel(ipSettings);
  QString line = program_path(env, QStringLiteral("Pellam.exe")) + QStringLiteral(" /x:.\\ /a /e ") + QStringLiteral("/i:") +
                 f.value(0) + QLatin1Char(' ') + f.value(1);
  if (channel > 0) line += QStringLiteral(" /k:") + QString::number(channel);
  line += QStringLiteral(" /m:") + tag;
  if (!playAfterLoad) line += QStringLiteral(" /s");
  line += QStringLiteral(" /f:temp.image /b:0 /f:temp.markup /b:127");
  if (catalogue) line += QStringLiteral(" /f:temp.ppcat /b:") + QString::number(kAuxBankBase + channel);
  return line;
}

bool write_load_cmd(const workspace::Environment& env, const QString& overlayFolder, const QString& tag, const QString& ipSettings, bool playAfterLoad) {
  if (overlayFolder.isEmpty() || !machine_tag_usable(tag) || !ip_settings_usable(ipSettings)) return false;
  const QString temp = platform::withTrailingSeparator(overlayFolder) + QStringLiteral("temp/");
  if (!platform::makeFolders(temp)) return false;
  const bool catalogue = !platform::existingFile(temp + QStringLiteral("temp.ppcat")).isEmpty();
  const QByteArray batch = common::AnsiBytes(load_cmd_line(env, tag, ipSettings, playAfterLoad, catalogue)) + "\r\n";
  const QByteArray used = common::AnsiBytes(QStringLiteral("Machine = ") + tag + QLatin1Char(' ') + ipSettings) + "\r\n";
  // Work files that every load writes afresh: they need not wait for the disk.
  return platform::writeFileReplacing(platform::resolveForWrite(temp + QStringLiteral("load") + tag + QStringLiteral(".cmd")),
                                      batch, -1, platform::Flush::kNone) == platform::kFileOk &&
         platform::writeFileReplacing(platform::resolveForWrite(temp + QStringLiteral("machine") + tag + QStringLiteral(".used")),
                                      used, -1, platform::Flush::kNone) == platform::kFileOk;
}

}  // namespace pipeline
