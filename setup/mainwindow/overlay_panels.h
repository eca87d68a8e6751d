#pragma once
// What the overlay panel shows of the open overlay: name, comment,
// template (or the missing-template notice), the bound machines, the sample
// picture and whether the programme selection is offered; and the load
// summary of its last load. Logic over the workspace tables; the window
// draws it.

#include <QRect>
#include <QSize>
#include <QString>

#include "setup/mainwindow/main_window_state.h"
#include "setup/workspace/state.h"

namespace mainwindow {

inline constexpr int kBoundLabelCount = 9;  // txtBOUND(0) to (8); 8 is the "more" mark

struct BoundLabel {
  bool visible = false;
  QString caption;  // "" for label 8, which keeps its "...."
  QString toolTip;
};

struct OverlayPanel {
  QString name;          // txtITEM_NAME
  QString comment;       // txtCOMMENT_ITEM
  QString templateName;  // txtTEMPLATE
  QString notFound;      // txtTEMPLATE_NOTFOUND
  QString notFoundToolTip;
  BoundLabel bound[kBoundLabelCount];
  bool runLink = false;             // start the device link (else stop it)
  bool templateInfo = false;        // cmdTEMPL_INFO enabled
  QString samplePicture;            // the template's "sample.gif", "" when none
  bool programmeSelection = false;  // frameSELECT_PROGRAM shown
};

// With no binding and exactly one machine defined, that machine becomes the
// overlay's only bound machine (in memory; "bind.ini" is not written).
void bind_only_machine(workspace::Workspace& w);

// The panel for the current overlay in the work mode `mode`.
OverlayPanel overlay_panel(const workspace::Workspace& w, WorkMode mode);

// Where a picture of this size lies in the preview area: a picture
// relatively wider than the area takes its width and left edge, any other
// its height, centred horizontally; both keep their proportions and the
// area's top.
QRect fit_preview(const QSize& picture, const QRect& area);

struct LoadSummary {
  QString text;           // the load summary text (ResultSummary), CR LF per machine; a
                          // machine's line is followed by its load's note, if any
  QString done;           // txtDONE
  bool toFailed = false;  // chkTOFAILED shown (always unticked)
};

// The summary of the last load of the current overlay on its bound machines.
LoadSummary load_summary(const workspace::Workspace& w);

}  // namespace mainwindow
