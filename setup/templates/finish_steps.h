#pragma once
// What the wizard window shows of its last steps: the template's fields and
// their options (step 20), the playback programme (step 21) and the
// description, preview picture and finish (step 22).

#include <QRect>
#include <QString>
#include <QStringList>

namespace templates {

// Step 20. The table itself is the state's fields.OverlayFields.
struct FieldsStep {
  bool setupVisible = false;  // framePSD_FIELDS_SETUP (only with a PSD in the template)
  QStringList fields;         // lstPSD_FIELDS: the field keys
  int field = 0;              // the field selected (1-based), 0: none
  bool detailVisible = false; // user name, kind, option list and buttons, framePSD_OPTIONS
  QString userName;           // txtPSD_FIELD_USERNAME
  bool list = false;          // "Settings List" shown, else "Text"
  QStringList options;        // lstPSD_FIELD_OPTIONS: the option keys
  int option = 0;             // the option selected (1-based), 0: none
  bool optionNameVisible = false;
  QString optionName;         // txtPSD_OPTION_USERNAME
};

// Step 22.
struct FinishStep {
  QString description;  // txtDESCRIPTION
  QString picture;      // "sample.gif" shown in pictPREVIEWD, "" when there is none
  QRect pictureRect;    // where it is shown in its area
  bool adding = false;  // labEDIT12_ADDING
};

}  // namespace templates
