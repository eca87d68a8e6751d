#pragma once
// The USB export without its dialog: the names under which a device finds
// an output's bank files on a USB drive, and the copy of the current
// overlay's bank files for every bound output. An existing file is not
// replaced without a question; without a target folder nothing is written.

#include <QString>
#include <QStringList>

namespace packages {

// The current overlay's bank files, as the render and load pipeline leaves
// them in the overlay's "temp/" folder.
QString bank_image_file(const QString& overlayFolder);
QString bank_markup_file(const QString& overlayFolder);
QString bank_ppcat_file(const QString& overlayFolder);

// For element i (from 1) of BoundMachines: the address's last byte (0..255)
// with three digits, "-", the channel (0..15) with two digits.
QString usb_base_name(int i);
QString usb_image_name(int i);   // "im" + base + ".image"
QString usb_markup_name(int i);  // "mk" + base + ".markup"
QString usb_ppcat_name(int i);   // "pp" + base + ".ppcat"

// The overlay's programme catalogue travels when it has more than one programme.
bool usb_with_ppcat();

// The lines of the file list, one per bound output, each ending with CR LF.
QString usb_file_list();

// Where the folder picker starts: LastUSBDrive when it is a folder, else
// the workspace root.
QString usb_picker_start();

// A chosen folder becomes LastUSBDrive, with a final separator.
void set_usb_folder(const QString& folder);

struct UsbExportResult {
  enum Outcome { kDone, kCancelled, kFailed };
  Outcome outcome = kDone;
  QString failedTarget;  // the image target of the output that failed
};

// Copies the files of every bound output into LastUSBDrive, in order. For
// an output whose files exist at the target, asks message 41 (title 66);
// Cancel stops the export. Earlier outputs keep their files.
UsbExportResult export_usb_files();

}  // namespace packages
