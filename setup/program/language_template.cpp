/*
 * Makes the windows whose texts go into the language template, one at a time, and hands each to a
 * callback that saves its chapter. One table holds both the names and the functions that make the
 * windows, so the list of chapters and the windows behind it cannot drift apart. LanguageWindows
 * keeps a single main window with its parts, states, wizard services and dialogs; the other
 * windows are made over it on request and destroyed once the callback returns.
 * write_language_template ties this together by giving cmdTONGUE_Click the names and a function
 * that turns a name into a saved chapter.
 */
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

using forms::Dialogs;
using forms::frmABOUT;
using forms::frmCALENDAR;
using forms::frmINPUTBOX;
using forms::WidgetDialogs;
using mainwindow::frmBIND_OVERLAY;
using mainwindow::frmMAIN;

namespace {

// What a window of the template is made over.
struct WindowArgs {
  // make_window puts the main window here, so the other windows are made with it as their parent.
  QWidget* parent;
  workspace::StateOwner& owner;
  SubsystemStates& states;
  templates::WizardServices& wizard;
  Dialogs& dialogs;
};
using Window = std::unique_ptr<QWidget>;
using MakeWindow = Window (*)(const WindowArgs&);

// One row for a chapter. The lambdas in the table capture nothing, which is what lets them convert
// to the plain function pointer of MakeWindow; whatever a window needs has to come in through
// WindowArgs.
struct TemplateWindow {
  const char* name;
  MakeWindow make;  // none for the main window, which is made once for all
};

// The windows of the language template, in the order of its chapters.
const TemplateWindow kTemplateWindows[] = {
    {"frmABOUT",
     [](const WindowArgs& a) -> Window { return std::make_unique<frmABOUT>(a.parent, a.owner.state().language); }},
    {"frmADD_OVERLAY",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<templates::frmADD_OVERLAY>(a.parent, a.owner, QString(), [] {});
     }},
    {"frmBIND_OVERLAY",
     [](const WindowArgs& a) -> Window { return std::make_unique<frmBIND_OVERLAY>(a.parent, a.owner.state()); }},
    {"frmCALENDAR",
     [](const WindowArgs& a) -> Window {
       // The date comes from the owner's environment, not straight from the system clock. It is
       // read once for both arguments, so they cannot fall on two sides of midnight.
       const QDate today = a.owner.env().now().date();
       return std::make_unique<frmCALENDAR>(a.parent, a.owner.state().language, today, today);
     }},
    {"frmEXPORT_IMPORT_WIZARD",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<packages::frmEXPORT_IMPORT_WIZARD>(a.parent, a.owner, a.states.packages);
     }},
    {"frmEXPORT_USB",
     [](const WindowArgs& a) -> Window { return std::make_unique<packages::frmEXPORT_USB>(a.parent, a.owner); }},
    {"frmFPS_DURATION",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<templates::frmFPS_DURATION>(a.parent, a.owner, 1, common::LongList());
     }},
    {"frmINPUTBOX",
     [](const WindowArgs& a) -> Window { return std::make_unique<frmINPUTBOX>(a.parent, a.owner.state()); }},
    {"frmMACHINE_WIZARD",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<devices::frmMACHINE_WIZARD>(a.parent, a.owner, a.states.devices, a.dialogs);
     }},
    {"frmMAIN", nullptr},
    {"frmMANAGE_PROGRAMS",
     [](const WindowArgs& a) -> Window { return std::make_unique<programmes::frmMANAGE_PROGRAMS>(a.parent, a.owner); }},
    {"frmPREPARING",
     [](const WindowArgs& a) -> Window { return std::make_unique<workspace::frmPREPARING>(a.owner, a.parent); }},
    {"frmPROGRAMME",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<programmes::frmPROGRAMME>(a.parent, a.owner, a.states.programmeEditor);
     }},
    {"frmSEL_IMAGE",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<templates::frmSEL_IMAGE>(a.parent, a.owner, a.wizard,
                                                        a.states.templates.state().TemplateGraphics);
     }},
    {"frmSETUP_EXT_CONTROL",
     [](const WindowArgs& a) -> Window { return std::make_unique<control::frmSETUP_EXT_CONTROL>(a.owner, a.parent); }},
    {"frmSETUP_IMPORT_AUTO",
     [](const WindowArgs& a) -> Window { return std::make_unique<packages::frmSETUP_IMPORT_AUTO>(a.parent, a.owner); }},
    {"frmSETUP_MACHINE",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<devices::frmSETUP_MACHINE>(a.parent, a.owner, a.states.devices, a.owner.services());
     }},
    {"frmTEMPL_INFO",
     [](const WindowArgs& a) -> Window { return std::make_unique<templates::frmTEMPL_INFO>(a.parent, a.owner); }},
    {"frmTEMPL_WIZARD",
     [](const WindowArgs& a) -> Window {
       return std::make_unique<templates::frmTEMPL_WIZARD>(a.parent, a.owner, a.states.templates, a.wizard);
     }},
};

// The window of the name, made over `main`; null for the main window and
// for a name the template has no window of.
Window make_window(const QString& name, frmMAIN& main, workspace::StateOwner& owner, SubsystemStates& states,
                   templates::WizardServices& wizard, Dialogs& dialogs) {
  // The match is exact and minds upper and lower case: "frmCALENDAR" finds its row, "frmCalendar"
  // runs through to the null at the end.
  for (const TemplateWindow& w : kTemplateWindows) {
    if (name == QLatin1String(w.name))
      return w.make == nullptr ? nullptr : w.make(WindowArgs{&main, owner, states, wizard, dialogs});
  }
  return nullptr;
}

}  // namespace

// Includes frmMAIN although its row has no function to make it; with_window serves that name
// before the table is searched.
QStringList language_template_windows() {
  QStringList names;
  for (const TemplateWindow& w : kTemplateWindows) names << QString::fromLatin1(w.name);
  return names;
}

struct LanguageWindows::Windows {
  // Members are built in the order of their declarations below, whatever the order written here.
  // states has to precede main and wizard, which are given holders out of it, and main has to
  // precede wizard and dialogs, which take its address. Moving a declaration would hand a
  // constructor an object that does not exist yet.
  Windows(workspace::StateOwner& o, workspace::RenderService& render)
      : owner(o),
        main(o, states.main, render),
        wizard(&main, o, states.pipeline, program::template_programme_editor(o, states.programmeEditor)),
        dialogs(&main, o.state()) {
    // Done in the body because the parts are made over a finished window. make_main_parts creates
    // wizard services of its own for them; the member wizard is the one passed to the windows of
    // the table.
    main.set_parts(make_main_parts(main, states));
  }
  workspace::StateOwner& owner;
  // Destruction runs backwards through the members, so wizard and main are gone before the states
  // they were given.
  SubsystemStates states;
  frmMAIN main;
  templates::WindowWizardServices wizard;
  WidgetDialogs dialogs;
};

LanguageWindows::LanguageWindows(workspace::StateOwner& owner, workspace::RenderService& render)
    : windows_(std::make_unique<Windows>(owner, render)) {}

// Defined here and not in the header because unique_ptr can delete Windows only where the struct
// is complete.
LanguageWindows::~LanguageWindows() = default;

void LanguageWindows::with_window(const QString& name, const std::function<void(QWidget*)>& use) {
  // The comparison uses the window's own object name, not the table, so that name has to stay
  // equal to the "frmMAIN" of the table for the main window to be found.
  if (name == windows_->main.objectName()) {
    use(&windows_->main);
    return;
  }
  // The unique_ptr destroys the window when this call ends, so `use` must not keep the pointer.
  // Its parent lives on; Qt takes a deleted child off its parent's list, so the main window does
  // not delete it a second time.
  const std::unique_ptr<QWidget> window =
      make_window(name, windows_->main, windows_->owner, windows_->states, windows_->wizard, windows_->dialogs);
  // Reached with null for an unknown name, so a callback given here has to cope with that if its
  // names may come from outside the table.
  use(window.get());
}

QString write_language_template(workspace::StateOwner& owner, workspace::RenderService& render) {
  // Made once, before the chapters, so that they share one main window and one set of states. It
  // is destroyed on return, after the result has been taken.
  LanguageWindows windows(owner, render);
  return workspace::cmdTONGUE_Click(owner, language_template_windows(), [&](const QString& name) {
    // Both lambdas capture by reference, which holds only while they are called within this
    // function.
    windows.with_window(name, [&](QWidget* window) { workspace::save_language_chapter(owner, window); });
  });
}

}  // namespace program
