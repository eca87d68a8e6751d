/*
 * Edits three start-up settings in a modal window that writes each one to the shared state as soon
 * as its box is left, not only on OK. The constructor builds the controls, keeps the values it
 * found and fills the boxes; a key filter screens typing in two of them, and the validate handlers
 * correct, store and redisplay the text. OK runs these handlers once more before closing, while
 * Cancel, Escape and closing the window write the kept values back.
 */
#include "setup/control/widgets/frm_setup_ext_control.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "common/processes.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/control/control_settings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace control {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QString& tip = QString()) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setToolTip(tip);
  return l;
}

QLineEdit* box(QWidget* parent, const char* name, const QString& tip) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

frmSETUP_EXT_CONTROL::frmSETUP_EXT_CONTROL(workspace::StateOwner& owner, QWidget* parent, ShellOpen shellOpen)
    : QDialog(parent), owner_(owner), shellOpen_(std::move(shellOpen)) {
  // Tests the member, as the parameter has been moved from. The default takes the folder from the
  // file's own path and ignores the second argument.
  if (!shellOpen_) {
    shellOpen_ = [](const QString& file, const QString&) {
      common::ShellOpen(platform::last_component(file), platform::parent_folder(file));
    };
  }
  setObjectName(QStringLiteral("frmSETUP_EXT_CONTROL"));
  setWindowTitle(QStringLiteral("External control"));
  setModal(true);
  build_controls();
  workspace::translate_form(owner_.state().language, this);
  const workspace::StartupSettings& s = owner_.state().startup;
  // Kept before the user can leave a box, because each validation overwrites the stored value and
  // Cancel has nothing else to restore from.
  keptPort_ = s.ControlPort;
  keptSN_ = s.ControlSN;
  keptAllowed_ = s.ControlAllowed;
  // setText does not emit editingFinished, so filling the boxes stores nothing.
  txtCONTROL_PORT->setText(QString::number(s.ControlPort));
  txtCONTROL_SN->setText(s.ControlSN);
  txtCONTROL_ALLOWED->setText(s.ControlAllowed);
}

// Each control has the window as parent, which deletes it, and the order of creation is also the
// Tab order. The grid has no parent until addLayout puts it into the window's layout.
void frmSETUP_EXT_CONTROL::build_controls() {
  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "labCONTROL_PORT", QStringLiteral("TCP/IP port to use (default 5000):"),
                        QStringLiteral("External contoller will use the PC IP address and this port to open a TCP/IP "
                                       "socket to be used for controlling.")),
                  0, 0);
  txtCONTROL_PORT = box(this, "txtCONTROL_PORT", QStringLiteral("1 to 65535, default 5000"));
  txtCONTROL_PORT->setMaximumWidth(90);
  grid->addWidget(txtCONTROL_PORT, 0, 1, Qt::AlignLeft);
  grid->addWidget(label(this, "labCONTROL_SN", QStringLiteral("Application ID:"),
                        QStringLiteral("Any text for control system, to identify this copy of application. The SN? "
                                       "command will return this.")),
                  1, 0);
  txtCONTROL_SN = box(this, "txtCONTROL_SN", QStringLiteral("Any text to identify the application (20 chars max)."));
  grid->addWidget(txtCONTROL_SN, 1, 1);
  grid->addWidget(label(this, "labCONTROL_ALLOWED", QStringLiteral("Controllers allowed to connect:")), 2, 0);
  txtCONTROL_ALLOWED =
      box(this, "txtCONTROL_ALLOWED",
          QStringLiteral("Addresses or subnets, separated by blanks (127.0.0.0/8 ::1 = this PC only)."));
  grid->addWidget(txtCONTROL_ALLOWED, 2, 1);
  grid->addWidget(label(this, "labHELP", QStringLiteral("Help:")), 3, 0);
  QPushButton* pdf = button(this, "cmdCONTROL_PDF", QStringLiteral("Open ZEB-Setup-ExternalControl.pdf"));
  grid->addWidget(pdf, 3, 1);
  grid->setColumnMinimumWidth(1, 260);

  QPushButton* ok = button(this, "cmdOK", QStringLiteral("OK"));
  QPushButton* cancel = button(this, "cmdCANCEL", QStringLiteral("Cancel"));
  // Enter in a box therefore presses OK, after editingFinished has stored that box.
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  // The allowed list is left out: it takes any key and is judged as a whole when its box is left.
  for (QLineEdit* b : {txtCONTROL_PORT, txtCONTROL_SN}) b->installEventFilter(this);
  connect(txtCONTROL_PORT, &QLineEdit::editingFinished, this, &frmSETUP_EXT_CONTROL::txtCONTROL_PORT_Validate);
  connect(txtCONTROL_SN, &QLineEdit::editingFinished, this, &frmSETUP_EXT_CONTROL::txtCONTROL_SN_Validate);
  connect(txtCONTROL_ALLOWED, &QLineEdit::editingFinished, this, &frmSETUP_EXT_CONTROL::txtCONTROL_ALLOWED_Validate);
  connect(pdf, &QPushButton::clicked, this, &frmSETUP_EXT_CONTROL::cmdCONTROL_PDF_Click);
  connect(ok, &QPushButton::clicked, this, &frmSETUP_EXT_CONTROL::cmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &frmSETUP_EXT_CONTROL::cmdCANCEL_Click);
}

// The key rules of the two boxes; a paste is held to their length by the
// validation when the box is left. Ctrl+A selects the whole text in both:
// in the port box it is the one way from the keyboard to type a port over
// a full one (a digit typed into five is dropped).
bool frmSETUP_EXT_CONTROL::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  // Keys without text, such as the arrows or Shift, are no typing and pass.
  if (!edit || key->text().isEmpty()) return QDialog::eventFilter(watched, event);
  // These keys carry a control character as text, which the key rules would drop; the dialog needs
  // them for OK, Cancel and moving to the next control.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
      key->key() == Qt::Key_Tab) {
    return QDialog::eventFilter(watched, event);
  }
  const QChar typed = key->text().at(0);
  // Must come before the key rules: Ctrl+A can arrive as character 1, which both of them refuse.
  if (typed == QChar(1) || key->matches(QKeySequence::SelectAll)) {  // Ctrl+A
    edit->selectAll();
    return true;
  }
  // The length is the one before the key takes effect. With 50000 in the port box a sixth digit is
  // refused, unless text is selected for it to replace.
  const bool accepted = edit == txtCONTROL_PORT ? port_key_accepted(typed, edit->text().size(), edit->hasSelectedText())
                                                : identifier_key_accepted(typed, common::character_count(edit->text()),
                                                                          edit->hasSelectedText());
  return accepted ? QDialog::eventFilter(watched, event) : true;
}

// 70000 is stored as 65535 and 0 as 1, and the box then shows the stored number. The text is set
// only when it differs, so a valid entry keeps its cursor position.
void frmSETUP_EXT_CONTROL::txtCONTROL_PORT_Validate() {
  const int32_t port = port_from_text(txtCONTROL_PORT->text());
  edit_startup([&](workspace::StartupSettings& s) { s.ControlPort = port; });
  if (txtCONTROL_PORT->text() != QString::number(port)) txtCONTROL_PORT->setText(QString::number(port));
}

void frmSETUP_EXT_CONTROL::txtCONTROL_SN_Validate() {
  const QString sn = workspace::control_sn_from_text(txtCONTROL_SN->text());
  edit_startup([&](workspace::StartupSettings& s) { s.ControlSN = sn; });
  if (txtCONTROL_SN->text() != sn) txtCONTROL_SN->setText(sn);
}

// A list with an entry that is no address is not taken: the box shows the
// stored list again.
void frmSETUP_EXT_CONTROL::txtCONTROL_ALLOWED_Validate() {
  const QString list = txtCONTROL_ALLOWED->text().simplified();
  if (allowed_list_valid(list)) edit_startup([&](workspace::StartupSettings& s) { s.ControlAllowed = list; });
  txtCONTROL_ALLOWED->setText(owner_.state().startup.ControlAllowed);
}

// The document's name is opened in its folder (the data folder); a
// missing document opens nothing.
void frmSETUP_EXT_CONTROL::cmdCONTROL_PDF_Click() {
  const QString document = control_document_path(owner_.state());
  // The English fallback path comes back untested, hence the check here.
  if (!platform::is_file(document)) return;
  shellOpen_(document, owner_.state().env.dataFolder);
}

// A click need not take the focus from the box being edited, so all three are stored here again;
// repeating a validation changes nothing. A refused list does not keep the window open, and the
// stored one stays in force.
void frmSETUP_EXT_CONTROL::cmdOK_Click() {
  txtCONTROL_PORT_Validate();
  txtCONTROL_SN_Validate();
  txtCONTROL_ALLOWED_Validate();
  accept();
}

// Writes all three back in one change, since each may have been stored when its box was left.
void frmSETUP_EXT_CONTROL::cmdCANCEL_Click() {
  edit_startup([&](workspace::StartupSettings& s) {
    s.ControlPort = keptPort_;
    s.ControlSN = keptSN_;
    s.ControlAllowed = keptAllowed_;
  });
  // The base version is named because the override below calls this method; a plain reject() would
  // recurse without end.
  QDialog::reject();
}

// Escape and the window's close button end in reject(), so they restore the kept values too.
void frmSETUP_EXT_CONTROL::reject() { cmdCANCEL_Click(); }

void show_setup_ext_control(workspace::StateOwner& owner, QWidget* parent) {
  frmSETUP_EXT_CONTROL window(owner, parent);
  // Blocks until the window closes; by then the settings are already in the owner, so the result
  // is not needed.
  window.exec();
}

}  // namespace control
