#include "setup/pipeline/load_batch.h"

#include <QStringList>

#include <cstring>

#include "common/kx_protocol.h"
#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/render_batch.h"
#include "setup/workspace/overlay_work_folder.h"

namespace pipeline {

namespace {

constexpr int kMaxTagLength = 64;

bool ascii_word(const QString& text, const char* extra) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    if (!alnum && (u > 127 || std::strchr(extra, static_cast<char>(u)) == nullptr)) return false;
  }
  return true;
}

QStringList fields(const QString& ip_settings) { return ip_settings.simplified().split(QLatin1Char(' ')); }

}  // namespace

bool machine_tag_usable(const QString& tag) { return tag.size() <= kMaxTagLength && ascii_word(tag, "_-"); }

bool ip_settings_usable(const QString& ip_settings) {
  const QStringList f = fields(ip_settings);
  if (f.size() < 2 || !ascii_word(f[0], ".:-") || f[0].startsWith(QLatin1Char('-'))) return false;
  const QString protocol = f[1].toUpper();
  return protocol == QLatin1String("TCP") || protocol == QLatin1String("UDP");
}

int32_t ip_settings_channel(const QString& ip_settings) {
  const QStringList f = fields(ip_settings);
  const QString rest = f.mid(2).join(QLatin1Char(' '));
  return common::ClampLong(0, kxproto::kLastChannel, common::RoundLong(common::LeadingNumber(rest)));
}

QString load_cmd_line(const workspace::Environment& env, const QString& tag, const QString& ip_settings, bool playAfterLoad, bool catalogue) {
  const QStringList f = fields(ip_settings);
  const int32_t channel = ip_settings_channel(ip_settings);
  QString line = program_path(env, QStringLiteral("Pellam.exe")) + QStringLiteral(" /x:.\\ /a /e ") + QStringLiteral("/i:") +
                 f.value(0) + QLatin1Char(' ') + f.value(1);
  if (channel > 0) line += QStringLiteral(" /k:") + QString::number(channel);
  line += QStringLiteral(" /m:") + tag;
  if (!playAfterLoad) line += QStringLiteral(" /s");
  line += QStringLiteral(" /f:") + workspace::kBankImageFile + QStringLiteral(" /b:0 /f:") + workspace::kBankMarkupFile +
          QStringLiteral(" /b:") + QString::number(kxproto::kMarkupBank);
  if (catalogue) {
    line += QStringLiteral(" /f:") + workspace::kProgrammeCatalogueFile + QStringLiteral(" /b:") +
            QString::number(kxproto::kFirstAuxBank + channel);
  }
  return line;
}

bool write_load_cmd(const workspace::Environment& env, const QString& overlayFolder, const QString& tag, const QString& ip_settings, bool playAfterLoad) {
  if (overlayFolder.isEmpty() || !machine_tag_usable(tag) || !ip_settings_usable(ip_settings)) return false;
  const QString temp = workspace::overlay_work_folder(overlayFolder);
  if (!platform::make_folders(temp)) return false;
  const bool catalogue = !platform::existing_file(temp + workspace::kProgrammeCatalogueFile).isEmpty();
  const QByteArray batch = common::AnsiBytes(load_cmd_line(env, tag, ip_settings, playAfterLoad, catalogue)) + "\r\n";
  const QByteArray used = common::AnsiBytes(QStringLiteral("Machine = ") + tag + QLatin1Char(' ') + ip_settings) + "\r\n";
  // Work files that every load writes afresh: they need not wait for the disk.
  return platform::write_file_replacing(platform::resolve_for_write(temp + workspace::load_cmd_name(tag)),
                                      batch, -1, platform::Flush::kNone) == platform::kFileOk &&
         platform::write_file_replacing(platform::resolve_for_write(temp + workspace::machine_used_name(tag)),
                                      used, -1, platform::Flush::kNone) == platform::kFileOk;
}

}  // namespace pipeline
