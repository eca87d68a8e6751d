#pragma once
// Program-wide data of the main window: the work mode, the bindings-changed
// flag, and the request values of the small shared dialogs. A caller writes
// a dialog's request, shows the dialog modally and reads the result from the
// same request when the dialog has closed.

#include <QString>

#include <cstdint>

namespace workspace {

// The main window's work modes (there is no mode 2).
enum WorkMode : int32_t {
  kModeOverlays = 1,
  kModeScheduling = 3,
  kModeSetup = 4,
};

// The input box frmINPUTBOX.
struct InputBoxRequest {
  QString Title;          // window caption; empty keeps the window's own
  QString Prompt;         // the heading above the text box
  QString Text;           // in: the default text; out: the result ("" after Cancel)
  int32_t MaxLength = 1;  // the most characters the result may have (at least 1)
};

// The date picker frmCALENDAR.
struct CalendarDate {
  int32_t Day = 1;
  int32_t Month = 1;
  int32_t Year = 2000;
  int32_t OkFlag = 0;  // 1 after OK (the date is then the chosen one), 0 after Cancel
};

// The information box frmINFO_SMALL and the about box frmABOUT.
struct DialogTexts {
  QString Title;          // the information box's caption, the about box's top line
  QString Text;           // the information box's body, the about box's second line
  QString Body;           // the about box's body
  int32_t CountDown = 0;  // seconds before the box closes by itself
  int32_t Closed = 0;     // set to 1 when the about box closes
};

struct MainWindowTables {
  int32_t Mode = kModeOverlays;
  // The open overlay's bindings changed; the clock refreshes the current
  // event's overlays in the Scheduling mode and clears it.
  bool BindingsChanged = false;

  InputBoxRequest InputBox;
  CalendarDate Calendar;
  DialogTexts Texts;
  // The outcome a wizard window reports to its caller (the export and import
  // wizard: 1 when it started an import, else 0).
  int32_t DialogFlag = 0;
};

}  // namespace workspace
