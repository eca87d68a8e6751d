#include "setup/program/language_template.h"

#include <QDate>
#include <QWidget>

#include <memory>

#include "setup/control/widgets/frm_setup_ext_control.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/forms/widgets/frm_calendar.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/widgets/frm_bind_overlay.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/packages/widgets/frm_export_usb.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/program/install_programme_editor.h"
#include "setup/program/program.h"
#include "setup/programmes/widgets/frm_manage_programs.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/widgets/frm_add_overlay.h"
#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_sel_image.h"
#include "setup/templates/widgets/frm_templ_info.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/frm_preparing.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace program {

using mainwindow::frmBIND_OVERLAY;
using mainwindow::frmMAIN;
using forms::Dialogs;
using forms::WidgetDialogs;
using forms::frmABOUT;
using forms::frmCALENDAR;
using forms::frmINPUTBOX;

namespace {

// The window of the name, made over `main`; null for a name the program has
// no window of.
std::unique_ptr<QWidget> make_window(const QString& name, frmMAIN& main, workspace::StateOwner& owner,
                                     templates::WizardServices& wizard, Dialogs& dialogs) {
  const workspace::Workspace& ws = owner.state();
  QWidget* parent = &main;
  if (name == QLatin1String("frmABOUT")) return std::make_unique<frmABOUT>(parent, ws.language);
  if (name == QLatin1String("frmADD_OVERLAY"))
    return std::make_unique<templates::frmADD_OVERLAY>(parent, owner, QString(), [] {});
  if (name == QLatin1String("frmBIND_OVERLAY")) return std::make_unique<frmBIND_OVERLAY>(parent, ws);
  if (name == QLatin1String("frmCALENDAR")) {
    const QDate today = owner.env().now().date();
    return std::make_unique<frmCALENDAR>(parent, ws.language, today, today);
  }
  if (name == QLatin1String("frmEXPORT_IMPORT_WIZARD"))
    return std::make_unique<packages::frmEXPORT_IMPORT_WIZARD>(parent, owner);
  if (name == QLatin1String("frmEXPORT_USB")) return std::make_unique<packages::frmEXPORT_USB>(parent, owner);
  if (name == QLatin1String("frmFPS_DURATION")) return std::make_unique<templates::frmFPS_DURATION>(parent, owner, 1);
  if (name == QLatin1String("frmINPUTBOX")) return std::make_unique<frmINPUTBOX>(parent, ws);
  if (name == QLatin1String("frmMACHINE_WIZARD"))
    return std::make_unique<devices::frmMACHINE_WIZARD>(parent, owner, dialogs);
  if (name == QLatin1String("frmMANAGE_PROGRAMS"))
    return std::make_unique<programmes::frmMANAGE_PROGRAMS>(parent, owner);
  if (name == QLatin1String("frmPREPARING")) return std::make_unique<workspace::frmPREPARING>(owner, parent);
  if (name == QLatin1String("frmPROGRAMME")) return std::make_unique<programmes::frmPROGRAMME>(parent, owner);
  if (name == QLatin1String("frmSEL_IMAGE")) return std::make_unique<templates::frmSEL_IMAGE>(parent, owner, wizard);
  if (name == QLatin1String("frmSETUP_EXT_CONTROL"))
    return std::make_unique<control::frmSETUP_EXT_CONTROL>(owner, parent);
  if (name == QLatin1String("frmSETUP_IMPORT_AUTO"))
    return std::make_unique<packages::frmSETUP_IMPORT_AUTO>(parent, owner);
  if (name == QLatin1String("frmSETUP_MACHINE"))
    return std::make_unique<devices::frmSETUP_MACHINE>(parent, owner, owner.services());
  if (name == QLatin1String("frmTEMPL_INFO")) return std::make_unique<templates::frmTEMPL_INFO>(parent, owner);
  if (name == QLatin1String("frmTEMPL_WIZARD"))
    return std::make_unique<templates::frmTEMPL_WIZARD>(parent, owner, wizard);
  return nullptr;
}

}  // namespace

struct LanguageWindows::Windows {
  Windows(workspace::StateOwner& o, workspace::RenderService& render)
      : owner(o),
        main(o, render),
        wizard(&main, o, program::template_programme_editor(o)),
        dialogs(&main, o.state()) {
    main.set_parts(make_main_parts(main));
  }
  workspace::StateOwner& owner;
  frmMAIN main;
  templates::WindowWizardServices wizard;
  WidgetDialogs dialogs;
};

LanguageWindows::LanguageWindows(workspace::StateOwner& owner, workspace::RenderService& render)
    : w_(std::make_unique<Windows>(owner, render)) {}

LanguageWindows::~LanguageWindows() = default;

void LanguageWindows::with_window(const QString& name, const std::function<void(QWidget*)>& use) {
  if (name == w_->main.objectName()) {
    use(&w_->main);
    return;
  }
  const std::unique_ptr<QWidget> window = make_window(name, w_->main, w_->owner, w_->wizard, w_->dialogs);
  use(window.get());
}

QString write_language_template(workspace::StateOwner& owner, workspace::RenderService& render) {
  LanguageWindows windows(owner, render);
  return workspace::cmdTONGUE_Click(owner, [&](const QString& name) {
    windows.with_window(name, [&](QWidget* window) { workspace::save_language_chapter(owner, window); });
  });
}

}  // namespace program
