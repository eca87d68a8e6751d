#pragma once
// What the wizard window shows of the graphics steps: the graphics list
// (step 7), the import (step 8), the header naming the chosen file (steps 9
// to 11) and the naming and fonts of a PSD or GIF (step 9).

#include <QString>
#include <QStringList>

#include "setup/workspace/templates_tables.h"

namespace templates {

// The working folder "edit_templ/" of the temp folder, where the steps
// analyse the template being edited.
QString wizard_work_folder();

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

}  // namespace templates
