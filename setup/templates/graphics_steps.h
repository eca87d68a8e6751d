#pragma once
// What the wizard window shows of the graphics steps: the graphics list
// (step 7), the import (step 8), the header naming the chosen file (steps 9
// to 11), the naming and fonts of a PSD or GIF (step 9), the frame times of
// a PNG sequence (step 10), the editing of a still image with its crop frame
// (step 11) and its resize and save (step 12).

#include <QRect>
#include <QString>
#include <QStringList>

#include "setup/workspace/tables.h"
#include "setup/workspace/templates_tables.h"

namespace templates {

// The working folder "edit_templ/" of the temp folder, where the steps
// analyse the template being edited.
QString wizard_work_folder(const workspace::WorkspaceSettings& settings);

// Step 7. While the list is built its lists are hidden and Next is off.
struct GraphicsStep {
  bool ready = true;
  QStringList fontLines;
  QString info;       // txtGRAPHICINFO
  int selected = 0;   // the entry clicked last (1-based), 0: none
};

// Step 8.
struct AddGraphicStep {
  int format = workspace::kAddPsd;
  QString analysing;  // txtANALYSING
  bool hourglass = false;
};

// The header of steps 9, 10 and 11: the chosen file and its information.
struct ChosenFileText {
  QString file;        // txtEDITn_CHOOSEN
  QString properties;  // txtEDITn_CHOOSEN_PROP
};

// Step 9.
struct NameFontsStep {
  QString name;        // txtEDIT3_CHOOSEN_RENAME
  QString extension;   // txtEDIT3_CHOOSEN_RENAME_EXT
  bool fontsVisible = false;
  QStringList fontLines;
  bool missing = false;  // a font without file: "ADD THIS FILE>" off, the alert shown
};

// Step 10.
struct FrameTimesStep {
  QStringList lines;     // lstPNG_SEQ: "s.ss - file name"
  int selected = 0;      // the frame selected (1-based), 0: none
  QString time;          // txtPNG_SEQ_TIME
  bool timeEnabled = false;
  QString allTime;       // txtPNG_SEQ_ALLTIME
};

// The progress display of steps 11 and 12.
struct WizardProgress {
  bool visible = false;
  int percent = 0;
};

// Step 11 (the settings themselves are the state's templates.edit).
struct ImageEditStep {
  QString previewFile;   // pictPREVIEWJ
  QRect preview;         // pictPREVIEWJ and the checkerboard under it
  bool previewVisible = false;
  bool keyGroupVisible = false;  // the colour key: JPEG sources only
  bool nextEnabled = false;
};

// Step 12.
struct ResizeStep {
  int maximum = 200;     // scrollRESIZE's maximum
  QRect image;           // labPREVIEWIMAGE, relative to boxPREVIEWSCREEN's corner
  QString factor;        // txtRESIZE_FACTOR
  QString imageText;     // labPREVIEWIMAGE
  QString current;       // labEDITING6_CURRENT
  QString name;          // txtEDIT6_CHOOSEN_RENAME
  bool busy = false;     // the save runs: slider and "< BACK" off
};

}  // namespace templates
