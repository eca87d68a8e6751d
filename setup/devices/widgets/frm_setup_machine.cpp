/*
 * Builds the modal set-up window for a device and joins its controls to a SetupMachine, which
 * holds the logic and the form state. The constructor lays out the controls, binds them by object
 * name, loads the logic and shows the result. From then on a user action goes through run() into
 * SetupMachine::handle(), and refresh() copies the form state back to the controls. The logic ends
 * the window by signal, and finish() turns its confirmed() flag into the dialog result that
 * open_setup_machine() reports as a bool.
 */
#include "setup/devices/widgets/frm_setup_machine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace devices {

using forms::caption_wide;
using forms::make_button;
using forms::make_check;
using forms::make_frame;
using forms::make_heading;
using forms::make_list;
using forms::make_option;
using forms::make_plain_label;
using forms::make_warning;

namespace {

// The fixed height keeps this list from taking spare space, so a neighbouring row with a stretch
// factor gets it instead.
QListWidget* short_list(QWidget* parent, const char* name, int height, const QString& tip = QString()) {
  QListWidget* l = make_list(parent, name, tip);
  l->setFixedHeight(height);
  return l;
}

}  // namespace

// Order matters here: the controls must exist before they are bound by name, the binding must
// exist before wire() looks controls up in it, and the signals are connected before load() so that
// anything it emits already reaches this window.
frmSETUP_MACHINE::frmSETUP_MACHINE(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices,
                                   workspace::MessageBoxes& boxes)
    : DeviceWindow(parent), setup_(std::make_unique<SetupMachine>(owner, devices, boxes)) {
  setObjectName(QStringLiteral("frmSETUP_MACHINE"));
  setWindowTitle(QStringLiteral("Set up"));
  setModal(true);
  // Clears just the help-button bit and leaves the other window flags as they were.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(780, 560);

  auto* outer = new QVBoxLayout(this);
  QLabel* quillo = make_heading(this, "txtQUILLO", QStringLiteral("Quillo mode"));
  quillo->setToolTip(
      QStringLiteral("Quillo will memorize your settings. Start resetting to defaults, then make the desired setup."));
  outer->addWidget(quillo);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(build_hdcp_frame());
  left->addWidget(build_edid_frame(), 1);
  auto* right = new QVBoxLayout;
  // The output frame takes the spare height of this column; the stacking frame below it has no
  // stretch factor.
  right->addWidget(build_output_frame(), 1);
  right->addWidget(build_stacking_frame());
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  outer->addLayout(columns, 1);

  QListWidget* log = make_list(this, "lstEMITTED", QStringLiteral("Communication log, for your information."));
  log->setFixedHeight(120);
  outer->addWidget(log);
  auto* foot = new QHBoxLayout;
  QLabel* ok = make_plain_label(this, "labOK", QStringLiteral("Setting applied to device OK"));
  // palette() gives a copy to edit, so the colour takes effect only through setPalette().
  // WindowText is the role a label draws its text with.
  QPalette green = ok->palette();
  green.setColor(QPalette::WindowText, QColor(0, 130, 40));
  ok->setPalette(green);
  foot->addWidget(ok, 1);
  foot->addWidget(make_warning(this, "labERROR", QStringLiteral("Error while setting up the device")), 1);
  foot->addWidget(make_button(this, "cmdDEFAULT", QStringLiteral("Reset to defaults")));
  QPushButton* done = make_button(this, "cmdOK", QStringLiteral("Done"));
  done->setMinimumWidth(110);
  foot->addWidget(done);
  outer->addLayout(foot);

  // Form_Load: the language, then the logic over the controls as built.
  workspace::translate_form(owner.state().language, this);
  binding_ = std::make_unique<ControlBinding<SetupMachineForm>>(this);
  KX_BIND_FORM(*binding_, KX_SETUP_MACHINE_CONTROLS);
  binding_->seed(setup_->form());
  connect(setup_.get(), &SetupMachine::changed, this, &frmSETUP_MACHINE::refresh);
  // Both closing signals end in finish(), so the result is worked out in one place whichever of
  // them the logic emits.
  connect(setup_.get(), &SetupMachine::closeNow, this, &frmSETUP_MACHINE::finish);
  connect(setup_.get(), &SetupMachine::closeReady, this, &frmSETUP_MACHINE::finish);
  wire();
  setup_->load();
  // Shows the loaded state even if load() emitted no changed signal.
  refresh();
}

frmSETUP_MACHINE::~frmSETUP_MACHINE() = default;

QGroupBox* frmSETUP_MACHINE::build_hdcp_frame() {
  QGroupBox* frame = make_frame(this, "FrameINHDCP", QStringLiteral("Input HDCP"));
  auto* box = new QVBoxLayout(frame);
  // Options and check boxes as wide as their captions: a click anywhere on
  // one takes it.
  box->addWidget(caption_wide(make_option(frame, "selINHDCP_ON", QStringLiteral("Enable HDCP (default)"))));
  box->addWidget(caption_wide(make_option(frame, "selINHDCP_OFF", QStringLiteral("Disable HDCP"))));
  return frame;
}

QGroupBox* frmSETUP_MACHINE::build_edid_frame() {
  QGroupBox* frame = make_frame(this, "FrameEDID", QStringLiteral("EDID management"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(short_list(frame, "lstOUTPUT", 96), 0, 0);
  grid->addWidget(make_button(frame, "cmdEDID_READ", QStringLiteral("Read EDID from the output")), 0, 1, Qt::AlignTop);
  grid->addWidget(make_list(frame, "lstEDID_TYPE"), 1, 0, 1, 2);
  grid->addWidget(make_button(frame, "cmdEDID_TYPE", QStringLiteral("Set EDID type")), 2, 0, 1, 2, Qt::AlignLeft);
  grid->setRowStretch(1, 1);
  return frame;
}

QGroupBox* frmSETUP_MACHINE::build_output_frame() {
  QGroupBox* frame = make_frame(this, "FrameOUT", QStringLiteral("Output mode"));
  auto* grid = new QGridLayout(frame);
  QListWidget* outputs = make_list(frame, "lstOUTPUT2");
  outputs->setFixedWidth(70);
  // Spans both rows, so the output numbers stand beside the type list and the no-signal list
  // together.
  grid->addWidget(outputs, 0, 0, 2, 1);
  grid->addWidget(short_list(frame, "lstOUT_TYPE", 100), 0, 1);
  grid->addWidget(make_list(frame, "lstOUT_NOSIGNAL"), 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  return frame;
}

// Lays out numbered check boxes eight to a line, each with a thin marker strip directly beneath
// it. Indexes start at 1, and wire() finds the boxes again by the same name and index.
QGroupBox* frmSETUP_MACHINE::build_stacking_frame() {
  QGroupBox* frame = make_frame(this, "FrameOUTSTACK", QStringLiteral("Output Stacking"));
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(4);
  for (int i = 1; i <= kStackOutputs; ++i) {
    // Integer division picks the line, and doubling it leaves a row for the markers. Output 10
    // gives 9 / 8 * 2 = 2 and 9 % 8 = 1, so its box is at row 2, column 1 and its marker at row 3.
    const int r = (i - 1) / 8 * 2;
    const int c = (i - 1) % 8;
    QCheckBox* box = make_check(frame, "chkOUTSTACK", QString::number(i), QString(), i);
    box->setAutoFillBackground(false);
    caption_wide(box);
    grid->addWidget(box, r, c);
    auto* marker = new QFrame(frame);
    marker->setObjectName(QStringLiteral("boxSTACK"));
    // The markers all share one object name, so this property is what tells them apart.
    marker->setProperty("index", i);
    marker->setFixedHeight(5);
    marker->hide();
    grid->addWidget(marker, r + 1, c);
  }
  // Row 4 is free only while kStackOutputs is at most 16, as two lines of boxes and markers fill
  // rows 0 to 3. More outputs would need this row moved down.
  grid->addWidget(make_button(frame, "cmdRESETSTACKING", QStringLiteral("Reset stacking")), 4, 0, 1, 4, Qt::AlignLeft);
  return frame;
}

// The names must match the object names given in the build functions. A name that finds no control
// is skipped without a message, leaving that control without a handler.
void frmSETUP_MACHINE::wire() {
  // A bare pointer into setup_, copied into the handlers below, so setup_ must not be replaced
  // once they are connected.
  SetupMachine* s = setup_.get();
  click("selINHDCP_ON", [s] { s->selINHDCP_ON_Click(); });
  click("selINHDCP_OFF", [s] { s->selINHDCP_OFF_Click(); });
  on_list("lstOUT_NOSIGNAL", [s](int line) { s->lstOUT_NOSIGNAL_Click(line); });
  on_list("lstOUT_TYPE", [s](int line) { s->lstOUT_TYPE_Click(line); });
  on_list("lstOUTPUT", [s](int line) { s->lstOUTPUT_Click(line); });
  on_list("lstOUTPUT2", [s](int line) { s->lstOUTPUT2_Click(line); });
  on_list("lstEDID_TYPE", [s](int line) { s->lstEDID_TYPE_Click(line); });
  for (int i = 1; i <= kStackOutputs; ++i) {
    if (auto* b = binding_->get<QAbstractButton>(element(QStringLiteral("chkOUTSTACK"), i))) {
      connect(b, &QAbstractButton::clicked, this,
              [this, s, i](bool on) { run([s, i, on] { s->chkOUTSTACK_Click(i, on); }); });
    }
  }
  click("cmdEDID_TYPE", [s] { s->cmdEDID_TYPE_Click(); });
  click("cmdEDID_READ", [s] { s->cmdEDID_READ_Click(); });
  click("cmdRESETSTACKING", [s] { s->cmdRESETSTACKING_Click(); });
  click("cmdDEFAULT", [s] { s->cmdDEFAULT_Click(); });
  click("cmdOK", [s] { s->cmdOK_Click(); });
}

// Common path for user actions: handle() is given the handler, and the controls are redrawn from
// the form state afterwards.
void frmSETUP_MACHINE::run(const std::function<void()>& handler) {
  setup_->handle(handler);
  refresh();  // also when the logic ran nothing: the controls show its state again
}

void frmSETUP_MACHINE::click(const char* name, const std::function<void()>& handler) {
  auto* b = binding_->get<QAbstractButton>(QLatin1String(name));
  if (b == nullptr) return;
  connect(b, &QAbstractButton::clicked, this, [this, handler] { run(handler); });
}

void frmSETUP_MACHINE::on_list(const char* name, const std::function<void(int)>& handler) {
  auto* l = binding_->get<QListWidget>(QLatin1String(name));
  if (l == nullptr) return;
  // Qt emits this signal for row changes made by code as well as by the user, and passes -1 when
  // no row is current, so handlers can receive -1.
  connect(l, &QListWidget::currentRowChanged, this, [this, handler](int line) { run([&] { handler(line); }); });
}

void frmSETUP_MACHINE::refresh() {
  // run() refreshes after a handler that may itself have ended the window, so a closing window is
  // left untouched.
  if (closing()) return;
  binding_->show(setup_->form());
  if (auto* log = binding_->get<QListWidget>(QStringLiteral("lstEMITTED")); log != nullptr && log->count() > 0) {
    log->scrollToBottom();
  }
}

bool frmSETUP_MACHINE::request_close() { return setup_->request_close(); }

int frmSETUP_MACHINE::close_result() const { return setup_->confirmed() ? QDialog::Accepted : QDialog::Rejected; }

// Stops the logic's timer before closing, so it does not go on firing while the window shuts.
void frmSETUP_MACHINE::finish() {
  setup_->timer().stop();
  closeNow(close_result());
}

// Blocks in exec() until the window ends. Returns true only if the logic counted the set-up as
// confirmed; other endings give false.
bool open_setup_machine(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices,
                        workspace::MessageBoxes& boxes) {
  frmSETUP_MACHINE window(parent, owner, devices, boxes);
  return window.exec() == QDialog::Accepted;
}

}  // namespace devices
