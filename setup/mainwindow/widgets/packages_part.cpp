// The package launchers. An import started in the export and import wizard
// refills the workspace tree after it closed; an export alone leaves the
// tree as it is. "Export for USB drive" copies the open overlay's bank
// files for its bound machines.

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/packages/widgets/open_package_windows.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;
using forms::ReentryGuard;

PackagesPart::PackagesPart(frmMAIN& window, workspace::StateOwner& owner, packages::PackagesOwner& packages,
                           TreeOps& tree, LoadPart& load, bool& dialogBusy)
    : QObject(&window),
      window_(window),
      owner_(owner),
      packages_(packages),
      tree_(tree),
      load_(load),
      dialogBusy_(dialogBusy) {
  setObjectName(QStringLiteral("PackagesPart"));
  cmdEXPORT_IMPORT = make_button(window.frameSETUP_MACHINES, "cmdEXPORT_IMPORT",
                                 QStringLiteral("Export/Import Wizard..."), 240, 1080, 3900, 480);
  cmdEXPORT_IMPORT->setToolTip(QStringLiteral("Export or import your data - templates, overlays, events, playlists."));
  place_before(window.frameSETUP_CONTROL, {cmdEXPORT_IMPORT});
  cmdIMPORT_AUTO = make_button(window.frameSETUP_IMPORT, "cmdIMPORT_AUTO", QStringLiteral("Setup Import automation..."),
                               240, 1200, 3900, 480);
  place_before(window.frameSETUP_LANGUAGE, {cmdIMPORT_AUTO});
  cmdEXPORT_USB =
      make_button(load.frameLOAD, "cmdEXPORT_USB", QStringLiteral("Export for USB drive"), 3780, 330, 2040, 450);
  place_before(load.lstRENDERED, {cmdEXPORT_USB});

  connect(cmdEXPORT_IMPORT, &QPushButton::clicked, this, [this] { cmdEXPORT_IMPORT_Click(); });
  connect(cmdIMPORT_AUTO, &QPushButton::clicked, this, [this] { cmdIMPORT_AUTO_Click(); });
  connect(cmdEXPORT_USB, &QPushButton::clicked, this, [this] { cmdEXPORT_USB_Click(); });
  // The automatic import's button is there only when the command line
  // allows it (the options are made anew at each start, so it follows them
  // both ways); the USB export only for a render that made bank files.
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    const workspace::Workspace& w = owner_.state();
    if (aspect == workspace::Aspect::kOptions || aspect == workspace::Aspect::kEverything)
      cmdIMPORT_AUTO->setHidden(!w.options.ImportAutoAllowed);
    // Never during a run (the load part locks it then and announces the
    // results once the run has ended).
    if (aspect == workspace::Aspect::kResults)
      cmdEXPORT_USB->setEnabled(pipeline::rendered_panel(w.messages, w.runs.render).exportEnabled &&
                                !load_.run_active());
  });
}

void PackagesPart::cmdEXPORT_IMPORT_Click() {
  if (load_.run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  if (packages::open_export_import_wizard(&window_, owner_, packages_)) tree_.fill_tree(QString());
}

void PackagesPart::cmdIMPORT_AUTO_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard) packages::open_import_auto_settings(&window_, owner_);
}

// The export window waits for its end with the message loop running: it
// never opens inside a run's wait.
void PackagesPart::cmdEXPORT_USB_Click() {
  if (load_.run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (guard) show_export_usb();
}

void PackagesPart::show_export_usb() { packages::open_export_usb(&window_, owner_); }

PackagesPart* packages_part(frmMAIN& window) {
  return window.findChild<PackagesPart*>(QStringLiteral("PackagesPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
