#pragma once
// The branding of the main window: logo, web address, information text and
// licence agreement from the data folder, chosen by the brand setting and
// the user's language; and the texts of the folder information box.

#include <QString>

#include <cstdint>

namespace workspace {
struct Workspace;
}

namespace mainwindow {

struct BrandFiles {
  QString logo;        // full path ("" when the file is missing)
  QString infoFile;    // full path of the information text (the fallback name when neither exists)
  QString eulaFile;    // full path of the licence agreement (the same rule)
  QString urlCaption;  // labURL's caption ("" for every brand but 1)
};

// By the brand setting br and Tongue, files of the data folder:
// br 1: "vero-ZA97.zar", "kx-labels-info_<Tongue>.txt" or "kx-labels-info.txt";
// else "logo-T97.gif", "TolseyZEBSetup-info_<Tongue>.txt" or
// "TolseyZEBSetup-info.txt"; both: "EULA_<Tongue>.txt" or "EULA.txt".
BrandFiles brand_files(const workspace::Workspace& ws);

// The brand's web address (one for br 1, one for every other value).
QString brand_web_address(int32_t brand);

// A text file as the about frame shows it: after a UTF-8 byte-order mark the
// rest decoded as UTF-8, otherwise one character per byte (ANSI); "" when
// the file is missing.
QString read_display_text(const QString& path);

// The program's version information.
QString app_file_description();
QString app_comments(const workspace::Workspace& ws);

// The folder information box (imgBRAND1_Click): its top line
// ("<description> v<major>.<revision>"), and its body: the workspace folders
// and limits, one per line, each ended by CR LF.
QString folder_info_title(const workspace::Workspace& ws);
QString folder_info_body(const workspace::Workspace& ws);

}  // namespace mainwindow
