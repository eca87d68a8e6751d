/*
 * Builds the USB export window and forwards its clicks to a UsbExportDialog, which answers through
 * the UsbExportView methods at the end. Those methods only set texts, pictures and button states,
 * so the window itself holds no export state and asks dialog_->busy() whenever the user wants to
 * leave. The constructor has a fixed order: controls first, then dialog_, the connections, the
 * translation and finally Form_Load, which may already draw on the controls. A close asked for by
 * the dialog goes through Timer_UNLOAD instead of happening inside the call.
 */
#include "setup/packages/widgets/frm_export_usb.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/packages/widgets/status_pictures.h"
#include "setup/packages/worker_view.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace packages {

using forms::make_button;
using forms::make_label;

namespace {

// In milliseconds: the delay between close_soon() and the window closing.
constexpr int kUnloadInterval = 100;

// Makes a status picture that starts hidden. The fixed 34 pixel square holds both the 32 pixel
// hourglass and the 28 pixel result pictures, so swapping one for another does not move the rest
// of the row.
QLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setPixmap(pixmap);
  l->setFixedSize(34, 34);
  l->setAlignment(Qt::AlignCenter);
  l->hide();
  return l;
}

}  // namespace

// The typed null selects the private constructor, which takes it to mean the window's own
// services.
frmEXPORT_USB::frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner)
    : frmEXPORT_USB(parent, owner, static_cast<PackageServices*>(nullptr)) {}

frmEXPORT_USB::frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner, PackageServices& services)
    : frmEXPORT_USB(parent, owner, &services) {}

// Both public constructors end here. ownServices_ is built even when `given` is set and is then
// simply not used. It is declared before dialog_, so it is destroyed after it and the reference
// dialog_ was made with stays valid.
frmEXPORT_USB::frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner, PackageServices* given)
    : QDialog(parent), ownServices_(this, owner) {
  setObjectName(QStringLiteral("frmEXPORT_USB"));
  setWindowTitle(QStringLiteral("Export for USB Drive"));
  setModal(true);
  // Takes away the "?" button that some platforms put in a dialog's title bar.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(620, 470);

  QLabel* labFORMAT = make_label(
      this, "labFORMAT",
      QStringLiteral(
          "Format your USB Drive to FAT32. Any extra files or folders are allowed, this will not mess the ZEB."));
  QLabel* labUSB_A = make_label(this, "labUSB_A", QStringLiteral("KX-400, KX-1600: Use ordinary USB Drive (USB-A)"));
  QLabel* labUSB_MICRO = make_label(this, "labUSB_MICRO",
                                    QStringLiteral("KX-100, KX-200: Use USB Drive with MicroUSB (for OTG), or use an "
                                                   "adapter (USB-A to MicroUSB) for ordinary drives"));
  QLabel* labFOLDER = make_label(
      this, "labFOLDER",
      QStringLiteral(
          "Select the root of your USB Drive. You may save the ZEB files to any folder, for later transfer to the USB "
          "Drive with any method."));
  // The folder is chosen with "Select" only: the box shows it (shortened)
  // on the window's colour and with the arrow, so that it does not look
  // like a box to type a folder into.
  txtFOLDER = new QLineEdit(this);
  txtFOLDER->setObjectName(QStringLiteral("txtFOLDER"));
  txtFOLDER->setReadOnly(true);
  txtFOLDER->setFocusPolicy(Qt::NoFocus);
  txtFOLDER->setCursor(Qt::ArrowCursor);
  QPalette shown = txtFOLDER->palette();
  shown.setColor(QPalette::Base, shown.color(QPalette::Window));
  txtFOLDER->setPalette(shown);
  cmdFOLDER = make_button(this, "cmdFOLDER", QStringLiteral("Select"));
  QLabel* labFILES = make_label(
      this, "labFILES",
      QStringLiteral(
          "Export files: *.image, *.markup, *.ppcat. The files are named to get loaded to particular ZEB device (with "
          "its IP address), and particular output."));
  txtFILES = new QPlainTextEdit(this);
  txtFILES->setObjectName(QStringLiteral("txtFILES"));
  txtFILES->setReadOnly(true);
  cmdEXPORT = make_button(this, "cmdEXPORT", QStringLiteral("Export files"));
  labDONE = make_label(this, "labDONE");
  QFont bold = labDONE->font();
  bold.setBold(true);
  labDONE->setFont(bold);
  imgHOURGLASS = picture(this, "imgHOURGLASS", hourglass_pixmap(32));
  imgOK = picture(this, "imgOK", status_pixmap(StatusPicture::kGood, 28));
  imgBAD = picture(this, "imgBAD", status_pixmap(StatusPicture::kBad, 28));
  cmdOK = make_button(this, "cmdOK", QStringLiteral("Exit"));
  Timer_UNLOAD = new QTimer(this);
  Timer_UNLOAD->setObjectName(QStringLiteral("Timer_UNLOAD"));
  Timer_UNLOAD->setInterval(kUnloadInterval);

  auto* column = new QVBoxLayout(this);
  column->addWidget(labFORMAT);
  column->addWidget(labUSB_A);
  column->addWidget(labUSB_MICRO);
  column->addSpacing(10);
  column->addWidget(labFOLDER);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(txtFOLDER, 1);
  folderRow->addWidget(cmdFOLDER);
  column->addLayout(folderRow);
  column->addSpacing(10);
  column->addWidget(labFILES);
  column->addWidget(txtFILES, 1);
  auto* doneRow = new QHBoxLayout;
  doneRow->addWidget(cmdEXPORT);
  doneRow->addSpacing(10);
  doneRow->addWidget(imgHOURGLASS);
  doneRow->addWidget(imgOK);
  doneRow->addWidget(imgBAD);
  doneRow->addWidget(labDONE, 1);
  doneRow->addWidget(cmdOK);
  column->addLayout(doneRow);

  // Made only now because it gets this window as its view, and a view call needs the controls to
  // exist.
  dialog_ = std::make_unique<UsbExportDialog>(owner, *this, given != nullptr ? *given : ownServices_);
  connect(cmdFOLDER, &QPushButton::clicked, this, [this] { dialog_->cmdFOLDER_Click(); });
  connect(cmdEXPORT, &QPushButton::clicked, this, [this] { dialog_->cmdEXPORT_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // pump() can deliver a click while the copy is still running, hence the busy() test before the
    // window is ended.
    if (!dialog_->busy()) QDialog::done(QDialog::Accepted);
  });
  connect(Timer_UNLOAD, &QTimer::timeout, this, [this] {
    // A QTimer repeats by default, so it is stopped first to make this a single close.
    Timer_UNLOAD->stop();
    QDialog::done(QDialog::Rejected);
  });

  // Form_Load.
  workspace::translate_form(owner.state().language, this);
  // Comes after translate_form, so that the texts it shows through the view are the last ones set.
  // If it calls close_soon(), the timer has to wait for an event loop, which suits a window whose
  // exec() has not begun yet.
  dialog_->Form_Load();
}

// The timer is a child object that lives until the base class destructor, after dialog_ is gone.
// Stopping it here leaves no close pending during the teardown.
frmEXPORT_USB::~frmEXPORT_USB() { Timer_UNLOAD->stop(); }

void frmEXPORT_USB::show_folder(const QString& text) { txtFOLDER->setText(text); }
void frmEXPORT_USB::show_files(const QString& text) { txtFILES->setPlainText(text); }
void frmEXPORT_USB::show_done(const QString& text) { labDONE->setText(text); }

// Shows at most one picture: each is compared with `p`, so kOk hides the hourglass and the bad
// mark, and a value matching none of the three hides them all.
void frmEXPORT_USB::show_picture(UsbPicture p) {
  imgHOURGLASS->setVisible(p == UsbPicture::kHourglass);
  imgOK->setVisible(p == UsbPicture::kOk);
  imgBAD->setVisible(p == UsbPicture::kBad);
}

// Switches the three buttons together, "Exit" included. Escape and the title bar do not depend on
// them and are handled in reject().
void frmEXPORT_USB::enable_buttons(bool enabled) {
  for (QPushButton* b : {cmdFOLDER, cmdEXPORT, cmdOK}) b->setEnabled(enabled);
}

// Runs the waiting events inside the caller's own call, so that the window repaints during long
// work. User input is delivered too, so handlers can run before this returns.
void frmEXPORT_USB::pump() { QCoreApplication::processEvents(); }

// Returns at once, and the window closes from the timer's handler. Calling it again while the
// timer runs starts the delay anew.
void frmEXPORT_USB::close_soon() { Timer_UNLOAD->start(); }

// QDialog routes both Escape and the title bar's close through here. When nothing is done the
// window stays visible, and QDialog then ignores the close event.
void frmEXPORT_USB::reject() {
  if (!dialog_->busy()) QDialog::reject();
}

}  // namespace packages
