/*
 * Builds the command line that loads one machine and writes it next to a record of the address
 * used. load_cmd_line joins its parts without checking them, so write_load_cmd tests the tag and
 * the address first. The test and the line both read the address through words_of, so they judge
 * and use the same host, protocol and channel.
 */
#include "setup/pipeline/load_batch.h"

#include <QStringList>

#include "common/ip_settings.h"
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

// The load's reading of the address; the port is handed on as written.
common::IpSettings words_of(const QString& ipSettings) {
  return common::read_ip_settings_words(ipSettings, kxproto::kDevicePort);
}

}  // namespace

// A tag of 64 characters passes, one of 65 does not.
bool machine_tag_usable(const QString& tag) { return tag.size() <= kMaxTagLength && common::ascii_word(tag, "_-"); }

bool ip_settings_usable(const QString& ipSettings) { return words_of(ipSettings).usable(); }

QString load_cmd_line(const workspace::Environment& env, const QString& tag, const QString& ipSettings,
                      bool playAfterLoad, bool catalogue) {
  const common::IpSettings address = words_of(ipSettings);
  // The channel counts twice: 3 adds " /k:3" and sends the catalogue to kFirstAuxBank + 3, while 0
  // adds no /k: and leaves the catalogue at kFirstAuxBank.
  const int32_t channel = address.held_channel();
  QString line = program_path(env, QStringLiteral("Pellam.exe")) + QStringLiteral(" /x:.\\ /a /e ") +
                 QStringLiteral("/i:") + address.hostPort + QLatin1Char(' ') + address.protocol;
  if (channel > 0) line += QStringLiteral(" /k:") + QString::number(channel);
  line += QStringLiteral(" /m:") + tag;
  if (!playAfterLoad) line += QStringLiteral(" /s");
  // Each file is followed by its own bank number, so a new file needs its /f: and /b: added
  // together.
  line += QStringLiteral(" /f:") + workspace::kBankImageFile + QStringLiteral(" /b:0 /f:") +
          workspace::kBankMarkupFile + QStringLiteral(" /b:") + QString::number(kxproto::kMarkupBank);
  if (catalogue) {
    line += QStringLiteral(" /f:") + workspace::kProgrammeCatalogueFile + QStringLiteral(" /b:") +
            QString::number(kxproto::kFirstAuxBank + channel);
  }
  return line;
}

bool write_load_cmd(const workspace::Environment& env, const QString& overlayFolder, const QString& tag,
                    const QString& ipSettings, bool playAfterLoad) {
  if (overlayFolder.isEmpty() || !machine_tag_usable(tag) || !ip_settings_usable(ipSettings)) return false;
  const QString temp = workspace::overlay_work_folder(overlayFolder);
  if (!platform::make_folders(temp)) return false;
  // Decided by what lies in the folder at this moment, so the catalogue must be written or removed
  // before this call.
  const bool catalogue = !platform::existing_file(temp + workspace::kProgrammeCatalogueFile).isEmpty();
  const QByteArray batch = common::AnsiBytes(load_cmd_line(env, tag, ipSettings, playAfterLoad, catalogue)) + "\r\n";
  // Holds the address text as the caller gave it, not as words_of read it. It is written second,
  // and only if the batch could be written.
  const QByteArray used =
      common::AnsiBytes(QStringLiteral("Machine = ") + tag + QLatin1Char(' ') + ipSettings) + "\r\n";
  // Work files that every load writes afresh: they need not wait for the disk.
  return platform::write_file_replacing(platform::resolve_for_write(temp + workspace::load_cmd_name(tag)), batch, -1,
                                        platform::Flush::kNone) == platform::kFileOk &&
         platform::write_file_replacing(platform::resolve_for_write(temp + workspace::machine_used_name(tag)), used, -1,
                                        platform::Flush::kNone) == platform::kFileOk;
}

}  // namespace pipeline
