/*
 * Turns each bound output's address and channel into file names, copies the current overlay's bank
 * files under those names, and drives the dialog around that copy. The dialog stores the picked
 * folder in the startup state through the owner, and the export reads it back from there. The file
 * list and the copy build their names with the same functions, so they agree. Names are appended
 * directly to the stored folder, which is why a new folder goes through set_usb_folder for its
 * final separator.
 */
#include "setup/packages/usb_export.h"

#include <QFile>
#include <QFileInfo>

#include "common/ip_settings.h"
#include "common/kx_protocol.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace packages {

namespace {

// The name is appended as it is, so the work folder has to end with its own separator.
QString bank_file(const QString& overlayFolder, const QString& name) {
  return workspace::overlay_work_folder(overlayFolder) + name;
}

// The IP Settings of bound output i, or "" when it names no machine.
QString ip_settings(const workspace::Workspace& state, int i) {
  // Two lookups, both counted from 1: BoundMachines[i] holds an index into KXmachs. Each index is
  // checked before use, so an unbound output gives "" instead of an access outside the list.
  const workspace::MachinesState& m = state.machines;
  if (i < 1 || i > m.BoundMachines.upper_bound()) return QString();
  const int index = m.BoundMachines[i];
  if (index < 1 || index > m.KXmachs.upper_bound()) return QString();
  return m.KXmachs[index].IPSettings;
}

// The target's files of output i that exist already.
bool any_target_exists(const workspace::Workspace& state, const QString& folder, int i) {
  // The catalogue is checked even when the overlay has a single programme, because the export then
  // deletes an existing one, and that also needs the operator's consent.
  for (const QString& name : {usb_image_name(state, i), usb_markup_name(state, i), usb_ppcat_name(state, i)}) {
    if (!platform::resolve_case(folder + name).isEmpty()) return true;
  }
  return false;
}

bool replace_file(const QString& source, const QString& target) {
  return platform::copy_file_replacing(source, platform::resolve_for_write(target)) == platform::kFileOk;
}

}  // namespace

QString bank_image_file(const QString& overlayFolder) { return bank_file(overlayFolder, workspace::kBankImageFile); }
QString bank_markup_file(const QString& overlayFolder) { return bank_file(overlayFolder, workspace::kBankMarkupFile); }
QString bank_ppcat_file(const QString& overlayFolder) {
  return bank_file(overlayFolder, workspace::kProgrammeCatalogueFile);
}

QString usb_base_name(const workspace::Workspace& state, int i) {
  const common::IpSettings settings = common::read_ip_settings(ip_settings(state, i), state.settings.DevicePort);
  // The channel is the first word after the protocol word.
  QString rest = settings.rest;
  const QString channelField = common::GetToken(rest, QStringLiteral(" "));
  QString addressPort = settings.hostPort;
  QString address = common::GetToken(addressPort, QStringLiteral(":"));
  for (int n = 0; n < 3; ++n) common::GetToken(address, QStringLiteral("."));
  // The mask keeps the byte within three digits by wrapping: 300 becomes 44.
  const int32_t last = common::round_long(common::leading_number(address)) & 255;
  // The channel is clamped, not wrapped: 20 becomes 15 and a negative number becomes 0.
  const int32_t channel =
      common::ClampLong(0, kxproto::kLastChannel, common::round_long(common::leading_number(channelField)));
  return QStringLiteral("%1-%2").arg(last, 3, 10, QLatin1Char('0')).arg(channel, 2, 10, QLatin1Char('0'));
}

QString usb_image_name(const workspace::Workspace& state, int i) {
  return QStringLiteral("im") + usb_base_name(state, i) + QStringLiteral(".image");
}
QString usb_markup_name(const workspace::Workspace& state, int i) {
  return QStringLiteral("mk") + usb_base_name(state, i) + QStringLiteral(".markup");
}
QString usb_ppcat_name(const workspace::Workspace& state, int i) {
  return QStringLiteral("pp") + usb_base_name(state, i) + QStringLiteral(".ppcat");
}

// This one test decides whether the catalogue is listed, whether it is copied, and whether an old
// one at the target is deleted, so the three stay in step.
bool usb_with_ppcat(const workspace::Workspace& state) { return state.programmes.Programmes.count() > 1; }

QString usb_file_list(const workspace::Workspace& state) {
  QString text;
  for (int i = 1; i <= state.machines.BoundMachines.count(); ++i) {
    text += usb_image_name(state, i) + QStringLiteral(", ") + usb_markup_name(state, i);
    if (usb_with_ppcat(state)) text += QStringLiteral(", ") + usb_ppcat_name(state, i);
    text += QStringLiteral("\r\n");
  }
  return text;
}

QStringList usb_mount_points(const workspace::Workspace& state) {
  // The state's own variable lookup comes first and may be unset; the process environment's USER
  // is the fallback.
  const auto& variable = state.env.variable;
  QString user = variable ? variable(QStringLiteral("USERNAME")) : QString();
  if (user.isEmpty()) user = QString::fromLocal8Bit(qgetenv("USER"));
  QStringList candidates;
  // The name becomes part of a path, so one that SafeFileName would alter, or "..", is not used.
  // The general folders below are still tried.
  if (!user.isEmpty() && common::SafeFileName(user) == user && user != QLatin1String("..")) {
    candidates << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
  }
  // The order matters: usb_picker_start takes the first folder found, so the user's own mount
  // folders have to come before their parents.
  candidates << QStringLiteral("/media") << QStringLiteral("/mnt");
  QStringList found;
  for (const QString& c : candidates) {
    if (platform::is_folder(c)) found << platform::with_trailing_separator(c);
  }
  return found;
}

QString usb_picker_start(const workspace::Workspace& state) {
  const QString last = state.startup.LastUSBDrive;
  // A stored folder shorter than three characters, such as "/", is passed over even when it
  // exists.
  if (last.size() >= 3 && platform::is_folder(last)) return last;
  const QStringList mounts = usb_mount_points(state);
  if (!mounts.isEmpty()) return mounts.first();
  return state.settings.RootFolder;
}

void set_usb_folder(workspace::StateOwner& owner, const QString& folder) {
  const QString stored = platform::with_trailing_separator(platform::native_separators(folder));
  owner.change(workspace::Aspect::kStartup, [&stored](workspace::Workspace& w) { w.startup.LastUSBDrive = stored; });
}

UsbExportResult export_usb_files(workspace::StateOwner& owner) {
  const workspace::Workspace& state = owner.state();
  UsbExportResult result;
  // Folder and overlay are copied once, so every output of a run uses the same source and target,
  // whatever changes in the state meanwhile.
  const QString folder = state.startup.LastUSBDrive;
  const QString overlay = state.overlay.OverlayFolder;
  if (folder.isEmpty()) {
    result.outcome = UsbExportResult::kNoFolder;
    return result;
  }
  for (int i = 1; i <= state.machines.BoundMachines.count(); ++i) {
    const QString image = folder + usb_image_name(state, i);
    // Asked once per output and before its first file is written, so Cancel leaves this output's
    // files untouched.
    if (any_target_exists(state, folder, i)) {
      const workspace::Answer answer =
          owner.services().ask(workspace::MSG(state.messages, workspace::msg::kFolderAlreadyComprisesFiles),
                               workspace::MSG(state.messages, workspace::msg::kOverwritingFiles),
                               workspace::Buttons::kOkCancel, workspace::BoxIcon::kQuestion);
      if (answer != workspace::Answer::kOk) {
        result.outcome = UsbExportResult::kCancelled;
        return result;
      }
    }
    // Set before the copies, so a failed markup or catalogue is also reported under the image's
    // name. The caller reads it only for kFailed.
    result.failedTarget = image;
    // The image goes first; if it fails, the markup is not tried and the remaining outputs are
    // skipped.
    if (!replace_file(bank_image_file(overlay), image) ||
        !replace_file(bank_markup_file(overlay), folder + usb_markup_name(state, i))) {
      result.outcome = UsbExportResult::kFailed;
      return result;
    }
    const QString ppcat = folder + usb_ppcat_name(state, i);
    if (usb_with_ppcat(state)) {
      if (!replace_file(bank_ppcat_file(overlay), ppcat)) {
        result.outcome = UsbExportResult::kFailed;
        return result;
      }
    } else {
      // With no catalogue to copy, one left from an earlier export would otherwise stay beside the
      // new image. The name to delete is the one resolve_case returns, not the one built here.
      const QString old = platform::resolve_case(ppcat);
      if (!old.isEmpty()) QFile::remove(old);
    }
  }
  // After the loop it still names the last output's image, although nothing failed.
  result.failedTarget.clear();
  return result;
}

namespace {

constexpr int kShownFolderLength = 40;

}  // namespace

UsbExportDialog::UsbExportDialog(workspace::StateOwner& owner, UsbExportView& view, PackageServices& services)
    : owner_(owner), view_(view), services_(services) {}

void UsbExportDialog::Form_Load() {
  // The stored folder as it is; a folder picked here is shown shortened.
  view_.show_folder(owner_.state().startup.LastUSBDrive);
  view_.show_files(QString());
  view_.show_done(QString());
  view_.show_picture(UsbPicture::kNone);
  // Without outputs there is nothing to name or copy, so the file list stays empty.
  if (owner_.state().machines.BoundMachines.count() == 0) {
    owner_.services().ask(workspace::MSG(owner_.state().messages, workspace::msg::kCannotExportFilesNo),
                          workspace::MSG(owner_.state().messages, workspace::msg::kExportError),
                          workspace::Buttons::kOk, workspace::BoxIcon::kExclamation);
    view_.close_soon();
    return;
  }
  view_.show_files(usb_file_list(owner_.state()));
}

void UsbExportDialog::cmdFOLDER_Click() {
  if (busy_) return;
  const QString chosen =
      services_.pick_folder(workspace::MSG(owner_.state().messages, workspace::msg::kSelectRootFolderUsb),
                            usb_picker_start(owner_.state()));
  // An empty choice leaves the stored folder and the last result on display.
  if (chosen.isEmpty()) return;
  set_usb_folder(owner_, chosen);
  // Read back from the state, so the text shows the folder as stored, with its final separator.
  // Shortening affects the display only. The result of an earlier export is then cleared, as it
  // belonged to the previous folder.
  view_.show_folder(common::ShortenPath(owner_.state().startup.LastUSBDrive, kShownFolderLength));
  view_.show_done(QString());
  view_.show_picture(UsbPicture::kNone);
}

void UsbExportDialog::cmdEXPORT_Click() {
  if (busy_) return;
  // Set before pump(), which runs the message loop and could deliver another click while this one
  // is still being handled.
  busy_ = true;
  view_.show_done(QString());
  view_.show_picture(UsbPicture::kHourglass);
  view_.enable_buttons(false);
  view_.show_done(workspace::MSG(owner_.state().messages, workspace::msg::kProgressWait));
  // The copy blocks the message loop until it ends or asks, so the wait text and hourglass have to
  // be drawn now.
  view_.pump();
  const UsbExportResult result = export_usb_files(owner_);
  // The message box comes first; the error text and picture replace the hourglass only after it is
  // answered.
  const auto failed = [this](const QString& text) {
    owner_.services().ask(text, workspace::MSG(owner_.state().messages, workspace::msg::kExportError),
                          workspace::Buttons::kOk, workspace::BoxIcon::kExclamation);
    view_.show_done(workspace::MSG(owner_.state().messages, workspace::msg::kExportError));
    view_.show_picture(UsbPicture::kBad);
  };
  switch (result.outcome) {
    case UsbExportResult::kDone:
      view_.show_done(workspace::MSG(owner_.state().messages, workspace::msg::kExportedOk));
      view_.show_picture(UsbPicture::kOk);
      break;
    case UsbExportResult::kCancelled:
      view_.show_done(QString());
      view_.show_picture(UsbPicture::kNone);
      break;
    case UsbExportResult::kNoFolder:
      failed(workspace::MSG(owner_.state().messages, workspace::msg::kSelectRootFolderUsb));
      break;
    case UsbExportResult::kFailed:
      failed(workspace::MSG(owner_.state().messages, workspace::msg::kCannotExportErrorWriting) +
             QStringLiteral("\r\n") + result.failedTarget);
      break;
  }
  // Every outcome leaves the switch by break, so the buttons and busy_ are restored after failures
  // and Cancel too.
  view_.enable_buttons(true);
  busy_ = false;
}

}  // namespace packages
