#pragma once
// The USB export without its dialog: the names under which a device finds
// an output's bank files on a USB drive, and the copy of the current
// overlay's bank files for every bound output. An existing file is not
// replaced without a question; without a target folder nothing is written.

#include <QString>
#include <QStringList>

#include "setup/packages/package_services.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace packages {

// The current overlay's bank files, as the render and load pipeline leaves
// them in the overlay's "temp/" folder.
QString bank_image_file(const QString& overlayFolder);
QString bank_markup_file(const QString& overlayFolder);
QString bank_ppcat_file(const QString& overlayFolder);

// For element i (from 1) of BoundMachines: the address's last byte (0..255)
// with three digits, "-", the channel (0..15) with two digits.
QString usb_base_name(const workspace::Workspace& state, int i);
QString usb_image_name(const workspace::Workspace& state, int i);   // "im" + base + ".image"
QString usb_markup_name(const workspace::Workspace& state, int i);  // "mk" + base + ".markup"
QString usb_ppcat_name(const workspace::Workspace& state, int i);   // "pp" + base + ".ppcat"

// The overlay's programme catalogue travels when it has more than one programme.
bool usb_with_ppcat(const workspace::Workspace& state);

// The lines of the file list, one per bound output, each ending with CR LF.
QString usb_file_list(const workspace::Workspace& state);

// The folders below which the system mounts removable drives, those of
// them that exist: /media/USER, /run/media/USER, /media, /mnt.
QStringList usb_mount_points(const workspace::Workspace& state);

// Where the folder picker starts: LastUSBDrive when it is a folder, else
// the first mount point, else the workspace root.
QString usb_picker_start(const workspace::Workspace& state);

// A chosen folder becomes LastUSBDrive, with a final separator.
void set_usb_folder(workspace::StateOwner& owner, const QString& folder);

struct UsbExportResult {
  enum Outcome { kDone, kCancelled, kFailed, kNoFolder };
  Outcome outcome = kDone;
  QString failedTarget;  // the image target of the output that failed
};

// Copies the files of every bound output into LastUSBDrive, in order. For
// an output whose files exist at the target, asks message 41 (title 66);
// Cancel stops the export. Earlier outputs keep their files. Without a
// target folder nothing is written (kNoFolder). Asks through the owner's
// message boxes.
UsbExportResult export_usb_files(workspace::StateOwner& owner);

// The dialog "Export for USB Drive" as its window shows it.
enum class UsbPicture { kNone, kHourglass, kOk, kBad };

class UsbExportView {
 public:
  virtual ~UsbExportView() = default;
  virtual void show_folder(const QString& text) = 0;  // txtFOLDER
  virtual void show_files(const QString& text) = 0;   // txtFILES
  virtual void show_done(const QString& text) = 0;    // labDONE
  // imgHOURGLASS, imgOK, imgBAD: at most one of them shown.
  virtual void show_picture(UsbPicture picture) = 0;
  // "Select", "Export files" and "Exit".
  virtual void enable_buttons(bool enabled) = 0;
  // One pass of the message loop, so that what was shown is drawn.
  virtual void pump() = 0;
  // Timer_UNLOAD: the dialog closes a moment later.
  virtual void close_soon() = 0;
};

class UsbExportDialog {
 public:
  // On the state of `owner` (LastUSBDrive changes through it); messages
  // through the owner's message boxes, the picker through `services`.
  UsbExportDialog(workspace::StateOwner& owner, UsbExportView& view, PackageServices& services);

  // The folder and the file list; without a bound machine message 53 and
  // the dialog closes by itself.
  void Form_Load();
  // The folder picker (title message 54).
  void cmdFOLDER_Click();
  // The copy, with its result in labDONE and the pictures; a click while
  // one runs does nothing.
  void cmdEXPORT_Click();
  bool busy() const { return busy_; }

 private:
  workspace::StateOwner& owner_;
  UsbExportView& view_;
  PackageServices& services_;
  bool busy_ = false;
};

}  // namespace packages
