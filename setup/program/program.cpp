/*
 * Builds the running program from the bottom up and enters the event loop. zeb_setup_main makes
 * the application, the services, the state's owner, the subsystems' states and the render, then
 * open_main_window makes the window, gives it its parts and runs its start-up. make_main_parts
 * creates the parts in the order of their dependencies, passing earlier ones by reference to later
 * ones, and uses signals where an earlier part needs a later one. The objects lean on those made
 * before them, so both the order of creation and the reverse order of destruction matter.
 */
#include "setup/program/program.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QStyleFactory>

#include "common/guarded_application.h"
#include "setup/forms/widgets/message_boxes.h"
#include "setup/mainwindow/widgets/control_part.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/quillo_part.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/mainwindow/widgets/tree_commands_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/product_table.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/program/install_programme_editor.h"
#include "setup/program/program_services.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace program {

using forms::QtMessageBoxes;
using mainwindow::ControlPart;
using mainwindow::DevicesPart;
using mainwindow::FieldOps;
using mainwindow::FieldsPart;
using mainwindow::follow_earlier_parts;
using mainwindow::FontWorkaroundPart;
using mainwindow::frmMAIN;
using mainwindow::LoadPart;
using mainwindow::MainParts;
using mainwindow::NewOverlayPart;
using mainwindow::PackagesPart;
using mainwindow::QuilloPart;
using mainwindow::SchedulingPart;
using mainwindow::TreeCommand;
using mainwindow::TreeCommandOps;
using mainwindow::TreeCommandsPart;
using mainwindow::TreePart;

namespace {

// The application is made before the state's owner: the window's owner
// tells the handlers' failures from the window's start on (before that, and
// once the owner went, they are logged only).
void report_failures_through(workspace::StateOwner& owner) {
  // Another kind of QApplication, or none, gives null here; then no report is installed and
  // start-up goes on without it.
  auto* app = dynamic_cast<common::GuardedApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  // The application outlives the owner in zeb_setup_main, so the stored function may be called
  // after the owner is gone. QPointer turns null at that moment, where a plain reference would
  // dangle.
  const QPointer<workspace::StateOwner> run(&owner);
  app->set_failure_report([run](const QString& text) {
    if (!run.isNull()) workspace::report_handler_failure(*run, text);
  });
}

}  // namespace

// Pointers in `parts` are filled as the parts are made, and later constructors dereference them.
// Moving a part above one it is given would dereference a pointer not yet set.
MainParts make_main_parts(frmMAIN& window, SubsystemStates& states) {
  // The parts that show the state follow its owner's announcements.
  workspace::StateOwner& owner = window.state_owner();
  MainParts parts;
  // Plain new without a matching delete: the window owns what is made here as its children. The
  // local keeps the concrete type, which later constructors are given.
  auto* wizard = new templates::WindowWizardServices(&window, owner, states.pipeline,
                                                     program::template_programme_editor(owner, states.programmeEditor));
  parts.wizard = wizard;
  // The launchers of modal windows share the window's guard of them.
  auto* devices = new DevicesPart(window, owner, states.devices, window.dialog_busy());
  parts.devices = devices;
  auto* tree = new TreePart(window, owner, *devices);
  parts.tree = tree;
  auto* fields = new FieldsPart(window, owner, states.programmeEditor, states.pipeline, window.render_service());
  parts.fields = fields;
  auto* load = new LoadPart(window, states.devices, states.schedule, states.pipeline, *parts.devices, *parts.tree,
                            *parts.fields, window.dialog_busy());
  parts.load = load;
  // One object fills two roles: the load part also stands as the pipeline entry.
  parts.pipeline = load;
  // Needs all three parts, so it cannot come before the load part is made.
  follow_earlier_parts(*load, devices, tree);
  auto* newOverlays =
      new NewOverlayPart(window, owner, states.templates, *parts.tree, *wizard, *parts.load, window.dialog_busy());
  auto* treeCommands = new TreeCommandsPart(window, owner, states.templates, *tree, *wizard, *newOverlays);
  parts.treeCommands = treeCommands;
  // What the field panel's buttons need of the window and the parts made
  // after it: the overlay panel shown anew, the load summary, the tree's
  // "edit template".
  QObject::connect(fields, &FieldsPart::overlay_panel_wanted, &window, [&window] { window.show_overlay_properties(); });
  // The receiver is also the connection's context, so Qt drops the connection when that part is
  // destroyed and the captured pointer is not used afterwards. The connection to the tree commands
  // below works the same way.
  QObject::connect(fields, &FieldsPart::load_results_wanted, load, [load] { load->show_load_results(); });
  QObject::connect(fields, &FieldsPart::edit_template_wanted, treeCommands,
                   [treeCommands] { treeCommands->run_tree_command(TreeCommand::kEditTemplate); });
  parts.packages = new PackagesPart(window, owner, states.packages, *parts.tree, *load, window.dialog_busy());
  // Not entered in `parts`, so nothing there leads to it; the same goes for QuilloPart below.
  new FontWorkaroundPart(window, *tree, owner);
  parts.scheduling = new SchedulingPart(window, owner, states.schedule, &load->job_chain(), *parts.tree, *parts.fields);
  parts.control = new ControlPart(window, owner, {*parts.tree, *parts.fields, *parts.devices, *load});
  new QuilloPart(window, states.devices, *parts.devices, *load);
  // Comes after the commands and the fields exist, since the tree part was made before both and
  // could not be given them in its constructor.
  connect_tree_part(*tree, window, *parts.treeCommands, *parts.fields);
  return parts;
}

// The lambdas hold references to `commands` and `fields`. The window as context ends the
// connections when it goes, but does not guard against one of those two being destroyed earlier.
void connect_tree_part(TreePart& tree, frmMAIN& window, TreeCommandOps& commands, FieldOps& fields) {
  tree.follow_fields(fields);
  QObject::connect(&tree, &TreePart::tree_command_chosen, &window,
                   [&commands](TreeCommand command) { commands.run_tree_command(command); });
  QObject::connect(&tree, &TreePart::overlay_loaded, &window, [&fields] { fields.overlay_opening(); });
  QObject::connect(&tree, &TreePart::node_opened, &window,
                   [&fields](bool overlayOpen) { fields.field_panel_opened(overlayOpen); });
}

std::unique_ptr<frmMAIN> open_main_window(workspace::StateOwner& owner, SubsystemStates& states,
                                          workspace::RenderService& render, const AssembleParts& assemble) {
  // Style and font are set before the window is made, so its widgets are built and measured with
  // them from the start. The 9 is a size in points.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  // Installed before the window exists, so failures of handlers that run during its start-up are
  // already told through the owner.
  report_failures_through(owner);
  auto window = std::make_unique<frmMAIN>(owner, states.main, render);
  // The parts have to be in place before Form_Load runs the start-up.
  window->set_parts(assemble(*window, states));
  // On false the unique_ptr destroys the window and its parts on the way out, and the caller gets
  // null.
  if (!window->Form_Load()) return nullptr;
  // A window that ended during start-up is returned but not shown, so a caller has to check
  // ended() as well as null.
  if (!window->ended()) window->show();
  return window;
}

std::unique_ptr<QApplication> make_application(int& argc, char** argv) {
  // Returned as a plain QApplication; report_failures_through finds the concrete type again by its
  // cast.
  auto app = std::make_unique<common::GuardedApplication>(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEB-Setup"));
  return app;
}

int zeb_setup_main(int argc, char** argv) {
  const std::unique_ptr<QApplication> app = make_application(argc, argv);
  // Questions and messages are Qt message boxes; an opened overlay's times
  // files follow its template's graphics (the render on the owner).
  QtMessageBoxes boxes;
  // The services hold a reference to the boxes, and the owner is made with the services, so these
  // declarations cannot change places. The end given here leaves the process without running the
  // destructors of this function.
  ProgramServices services(boxes, end_process_at_once);
  workspace::StateOwner owner(workspace::system_environment(), services);
  SubsystemStates states;
  ProgramRender render(owner);
  const std::unique_ptr<frmMAIN> window = open_main_window(owner, states, render, make_main_parts);
  // Ended at once, or already during its start-up.
  if (!window || window->ended()) return 0;
  // Blocks until the application quits; its exit code becomes that of the process. The early
  // return above skips the loop, which would otherwise wait with no window shown.
  return QApplication::exec();
}

}  // namespace program
