/*
 * Builds the wizard's dialog and keeps it in step with the form that MachineWizard works on. The
 * constructor creates the pages, translates them, binds and seeds the form, wires the controls and
 * loads the logic, in that order. From then on a control's signal mostly goes through run() to the
 * logic, and the logic's changed signal or show_form() leads to refresh(), which writes the form
 * into the controls and redraws the pictures. While the logic is busy, run() turns away handlers
 * not marked evenWhenBusy.
 */
#include "setup/devices/widgets/frm_machine_wizard.h"

#include "setup/workspace/owner.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/devices/device_naming.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/widgets/device_pictures.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace devices {

using forms::make_button;
using forms::make_frame;
using forms::make_picture;

namespace {

const QSize kLogoSize(200, 48);

}  // namespace

frmMACHINE_WIZARD::frmMACHINE_WIZARD(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices,
                                     forms::Dialogs& dialogs)
    : DeviceWindow(parent),
      owner_(owner),
      devices_(devices),
      wizard_(std::make_unique<MachineWizard>(owner, devices, static_cast<WizardView&>(*this), dialogs)) {
  setObjectName(QStringLiteral("frmMACHINE_WIZARD"));
  setWindowTitle(QStringLiteral("Machine Wizard"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(800, 620);

  auto* outer = new QVBoxLayout(this);
  pages_ = new QGridLayout;
  outer->addLayout(pages_, 1);
  build_machines_page();
  build_method_page();
  build_type_page();
  build_manual_method_page();
  build_default_address_page();
  build_dip_page();
  build_high_part_pages();
  build_test_page();
  build_finish_page();
  build_scan_pages();

  imgLOGO = make_picture(this, "imgLOGO");
  imgLOGO->setFixedSize(kLogoSize);
  imgLOGO->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPushButton* close =
      make_button(this, "cmdCLOSE", QStringLiteral("Close Wizard"), QStringLiteral("Done with managing of Machines."));
  auto* foot = new QHBoxLayout;
  foot->addWidget(imgLOGO);
  foot->addStretch(1);
  foot->addWidget(close);
  outer->addLayout(foot);

  // Form_Load: the language, then the logic over the controls as built.
  workspace::translate_form(owner_.state().language, this);
  binding_ = std::make_unique<ControlBinding<WizardForm>>(this);
  KX_BIND_FORM(*binding_, KX_WIZARD_CONTROLS);
  // Seeding walks the entries bound on the line before and must follow the translation, or the
  // next show would write the untranslated captions back.
  binding_->seed(wizard_->form());
  connect(wizard_.get(), &MachineWizard::changed, this, &frmMACHINE_WIZARD::refresh);
  connect(wizard_.get(), &MachineWizard::closeReady, this, [this] { closeNow(QDialog::Rejected); });
  click(
      "cmdCLOSE", [this] { cmdCLOSE_Click(); }, true);
  wire_machines_pages();
  wire_manual_pages();
  wire_test_pages();
  wire_scan_pages();
  // Loading comes after the connections, so a changed or closeReady signal sent during it already
  // has its receiver.
  wizard_->load();
  refresh();
}

frmMACHINE_WIZARD::~frmMACHINE_WIZARD() = default;

// All pages share grid cell (0, 0), so the visible one takes the whole place. `body` is an output:
// the caller's pointer is replaced by the new page's layout.
QGroupBox* frmMACHINE_WIZARD::add_page(WizardStep step, const char* name, const QString& title, QVBoxLayout*& body) {
  QGroupBox* page = make_frame(this, name, title);
  page->setProperty("step", step_index(step));
  body = new QVBoxLayout(page);
  pages_->addWidget(page, 0, 0);
  return page;
}

void frmMACHINE_WIZARD::add_step_buttons(QGroupBox* page, QVBoxLayout* body, const char* back, const char* next,
                                         const QString& nextCaption) {
  // A null name leaves that button out. The stretch added before the row pushes it to the foot of
  // the page.
  auto* row = new QHBoxLayout;
  if (back != nullptr)
    row->addWidget(make_button(page, back, QStringLiteral("< BACK"), QStringLiteral("Previous step")));
  row->addStretch(1);
  if (next != nullptr) {
    // The tip "Next step" goes with the standard caption; a button with its own caption gets none.
    const bool plain = nextCaption == QLatin1String("NEXT >");
    QPushButton* b = make_button(page, next, nextCaption, plain ? QStringLiteral("Next step") : QString());
    b->setMinimumWidth(120);
    row->addWidget(b);
  }
  body->addStretch(1);
  body->addLayout(row);
}

void frmMACHINE_WIZARD::run(const std::function<void()>& handler, bool evenWhenBusy) {
  if (!evenWhenBusy && wizard_->busy()) {
    // Qt has already changed the control by the time its signal arrives, so a refused action has
    // to be undone on the screen.
    refresh();  // the control shows the form's state again
    return;
  }
  wizard_->handle(handler);
}

void frmMACHINE_WIZARD::click(const char* name, const std::function<void()>& handler, bool evenWhenBusy) {
  auto* b = binding_->get<QAbstractButton>(QLatin1String(name));
  if (b == nullptr) return;
  // The handler is captured by value because the reference parameter is gone when the click comes.
  connect(b, &QAbstractButton::clicked, this, [this, handler, evenWhenBusy] { run(handler, evenWhenBusy); });
}

void frmMACHINE_WIZARD::keep_checked(const char* name, ControlState WizardForm::*field) {
  auto* b = binding_->get<QAbstractButton>(QLatin1String(name));
  if (b == nullptr) return;
  // toggled also fires for an option button that loses its mark to a neighbour, so the fields of
  // both follow; clicked would report just the one pressed.
  connect(b, &QAbstractButton::toggled, this, [this, field](bool on) {
    if (wizard_->busy()) return;
    (wizard_->form().*field).checked = on;
  });
}

void frmMACHINE_WIZARD::on_text(const char* name, const std::function<void(const QString&)>& handler) {
  auto* e = binding_->get<QLineEdit>(QLatin1String(name));
  if (e == nullptr) return;
  // textEdited reports the operator's typing and not setText(), so text the program shows does not
  // come back as input.
  connect(e, &QLineEdit::textEdited, this, [this, handler](const QString& text) { run([&] { handler(text); }); });
}

void frmMACHINE_WIZARD::keep_text(const char* name, ControlState WizardForm::*field) {
  on_text(name, [this, field](const QString& text) { (wizard_->form().*field).text = text; });
}

void frmMACHINE_WIZARD::on_list(const char* name, ListState WizardForm::*field,
                                const std::function<void(int)>& handler) {
  auto* l = binding_->get<QListWidget>(QLatin1String(name));
  if (l == nullptr) return;
  // `line` is -1 when no row is current. The form gets the line before the handler runs, so the
  // handler can already read the new selection there.
  connect(l, &QListWidget::currentRowChanged, this, [this, field, handler](int line) {
    run([&] {
      (wizard_->form().*field).selected = line;
      if (handler) handler(line);
    });
  });
}

void frmMACHINE_WIZARD::on_option(const char* name, int count, const std::function<void(int)>& handler) {
  for (int i = 0; i < count; ++i) {
    auto* b = binding_->get<QAbstractButton>(element(QLatin1String(name), i));
    if (b == nullptr) continue;
    connect(b, &QAbstractButton::clicked, this, [this, handler, i] { run([&] { handler(i); }); });
  }
}

// The settings window asks through the message boxes the wizard's pages use.
void frmMACHINE_WIZARD::open_setup_machine() { devices::open_setup_machine(this, owner_, devices_, owner_.services()); }

bool frmMACHINE_WIZARD::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  // Shortcuts (select all, copy, paste) are the box's own.
  const bool shortcut = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  // Arrows and function keys carry no text and pass on. Backspace carries one control character,
  // so it does reach the checks below.
  if (box == nullptr || shortcut || key->text().size() != 1) return QDialog::eventFilter(watched, event);
  QChar c = key->text().at(0);
  if (box->objectName() == QLatin1String("txtLOGICALNAME")) {
    // Returning true swallows the key. The check may also change `c`, which is why it is compared
    // with the typed character afterwards.
    if (!logical_name_key(c, box->text())) return true;
    if (c != key->text().at(0)) {
      // The capital instead of the small letter.
      box->insert(QString(c));
      emit box->textEdited(box->text());
      return true;
    }
  } else if (box->objectName() == QLatin1String("txtCOMMENT")) {
    if (!comment_key(c, box->text())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmMACHINE_WIZARD::refresh() {
  // The binding leaves picture labels alone, so show_pictures() has to follow to bring them up to
  // date.
  binding_->show(wizard_->form());
  show_pictures();
}

void frmMACHINE_WIZARD::show_pictures() {
  const WizardForm& f = wizard_->form();
  const QString logo = f.imgLOGO.text;
  if (logo != shownLogo_) {
    // The path is remembered even when reading fails, so the file is not tried again at each
    // refresh until the path changes.
    shownLogo_ = logo;
    const QPixmap p = read_scaled_picture(logo, kLogoSize);
    if (!p.isNull()) imgLOGO->setPixmap(p);  // a logo that cannot be read leaves the box as it was
  }
  const QString type = f.pictPREVIEWT.text;
  if (QLabel* box = binding_->get<QLabel>(QStringLiteral("pictPREVIEWT")); box != nullptr && type != shownType_) {
    shownType_ = type;
    const QPixmap p = read_scaled_picture(type, box->size());
    if (p.isNull()) {
      // Unlike the logo, a preview that cannot be read is emptied, so the picture of the type
      // chosen before does not stay beside the new one.
      box->clear();
    } else {
      box->setPixmap(p);
    }
  }
  for (int i = 0; i < 8; ++i) {
    // The `checked` field of imdDIP(i) holds the switch position; true draws the knob down.
    if (QLabel* sw = binding_->get<QLabel>(element(QStringLiteral("imdDIP"), i)))
      sw->setPixmap(dip_switch_picture(f.imdDIP[i].checked));
  }
}

}  // namespace devices
