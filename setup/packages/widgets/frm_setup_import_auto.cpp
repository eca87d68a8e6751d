/*
 * Edits the automatic import settings held by the StateOwner, writing each change as it is made,
 * so there is nothing to save on OK and no way to cancel. Option buttons and source texts are
 * written from their change signals, while the two times are checked first, when the user leaves
 * the field or presses Enter. After an option changes, the show_ methods read the state back and
 * adjust the controls to it. loading_ is the shared flag that keeps the handlers quiet while the
 * code itself sets controls.
 */
#include "setup/packages/widgets/frm_setup_import_auto.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/import_auto.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace packages {

using forms::make_button;
using forms::make_edit;
using forms::make_frame;
using forms::make_label;
using forms::make_option;
using forms::named;

namespace {

// The placeholder of a password field when a password is kept.
const QString kPasswordKept = QStringLiteral("********");

}  // namespace

// The typed null selects the private constructor, which then uses ownServices_.
frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner)
    : frmSETUP_IMPORT_AUTO(parent, owner, static_cast<PackageServices*>(nullptr)) {}

frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices& services)
    : frmSETUP_IMPORT_AUTO(parent, owner, &services) {}

// Both public constructors end here. services_ is a reference bound once, to the given services or
// to ownServices_. Members are initialised in the order of their declaration, so ownServices_ must
// stay declared before services_.
frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices* given)
    : QDialog(parent), owner_(owner), ownServices_(this, owner), services_(given != nullptr ? *given : ownServices_) {
  setObjectName(QStringLiteral("frmSETUP_IMPORT_AUTO"));
  setWindowTitle(QStringLiteral("Automatic import setup"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(560, 430);

  frameSCHEDULE = make_frame(this, "frameSCHEDULE", QStringLiteral("Schedule automatic import polling:"));
  selPERIOD = make_option(frameSCHEDULE, "selPERIOD", QStringLiteral("Periodically (hh:mm:ss)"),
                          QStringLiteral("Enter hours:minutes:seconds of polling interval."));
  txtPERIOD = make_edit(frameSCHEDULE, "txtPERIOD", QStringLiteral("00:01:00 to 999:00:00"));
  selDAILY = make_option(frameSCHEDULE, "selDAILY", QStringLiteral("Once a day at given time (hh:mm:ss)"),
                         QStringLiteral("Enter the time of a day, hour:minute:second."));
  txtDAILY = make_edit(frameSCHEDULE, "txtDAILY", QStringLiteral("00:00:00 to 23:59:59"));
  for (QLineEdit* t : {txtPERIOD, txtDAILY}) {
    t->setFixedWidth(110);
    // Sends the key presses of both time fields through eventFilter() before the fields see them.
    t->installEventFilter(this);
  }
  auto* schedule = new QGridLayout(frameSCHEDULE);
  schedule->addWidget(selPERIOD, 0, 0);
  schedule->addWidget(txtPERIOD, 0, 1);
  schedule->addWidget(selDAILY, 1, 0);
  schedule->addWidget(txtDAILY, 1, 1);
  schedule->setColumnStretch(2, 1);

  frameSOURCE = make_frame(this, "frameSOURCE", QStringLiteral("Select import source:"));
  // Qt makes option buttons under one parent exclude each other. With frameSOURCE as their parent,
  // these three form a group apart from the schedule pair in frameSCHEDULE.
  selFILE = make_option(frameSOURCE, "selFILE", QStringLiteral("Import from ZEB file via file system"));
  selHTTP = make_option(frameSOURCE, "selHTTP", QStringLiteral("Import ZEB file from HTTP URL"));
  selFTP = make_option(frameSOURCE, "selFTP", QStringLiteral("Import ZEB file from FTP "));
  auto* source = new QVBoxLayout(frameSOURCE);
  for (QRadioButton* b : {selFILE, selHTTP, selFTP}) source->addWidget(b);

  frameFILE = named(new QGroupBox(this), "frameFILE");
  txtFILE = make_edit(frameFILE, "txtFILE");
  cmdSELECT_FILE = make_button(frameFILE, "cmdSELECT_FILE", QStringLiteral("Browse"));
  auto* fileColumn = new QVBoxLayout(frameFILE);
  fileColumn->addWidget(make_label(frameFILE, "labFILE", QStringLiteral("Enter a path and ZEB file name to poll:")));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(txtFILE, 1);
  fileRow->addWidget(cmdSELECT_FILE);
  fileColumn->addLayout(fileRow);
  fileColumn->addStretch(1);

  frameHTTP = named(new QGroupBox(this), "frameHTTP");
  txtHTTP = make_edit(frameHTTP, "txtHTTP");
  auto* httpColumn = new QVBoxLayout(frameHTTP);
  httpColumn->addWidget(make_label(frameHTTP, "labHTTP", QStringLiteral("Enter a HTTP URL to a ZEB file to check:")));
  auto* httpRow = new QHBoxLayout;
  QLabel* prefix = named(new QLabel(QStringLiteral("http://"), frameHTTP), "labHTTP_PREFIX");
  prefix->setToolTip(QStringLiteral("This prefix is added automatically."));
  httpRow->addWidget(prefix);
  httpRow->addWidget(txtHTTP, 1);
  httpColumn->addLayout(httpRow);
  httpColumn->addStretch(1);

  frameFTP = named(new QGroupBox(this), "frameFTP");
  txtFTP_SERVER = make_edit(frameFTP, "txtFTP_SERVER", QStringLiteral("Access this FTP server (name or IP address)."));
  txtFTP_LOGIN = make_edit(frameFTP, "txtFTP_LOGIN");
  txtFTP_PASSWORD = make_edit(frameFTP, "txtFTP_PASSWORD");
  txtFTP_PASSWORD->setEchoMode(QLineEdit::Password);
  txtFTP_PATHFILE = make_edit(frameFTP, "txtFTP_PATHFILE", QStringLiteral("This ZEB file will be polled."));
  auto* ftpColumn = new QVBoxLayout(frameFTP);
  ftpColumn->addWidget(make_label(frameFTP, "labFTP", QStringLiteral("Enter FTP credentials for a ZEB file to poll:")));
  auto* ftpForm = new QFormLayout;
  ftpForm->addRow(named(new QLabel(QStringLiteral("FTP Server:"), frameFTP), "labFTP_SERVER"), txtFTP_SERVER);
  ftpForm->addRow(named(new QLabel(QStringLiteral("Login:"), frameFTP), "labFTP_LOGIN"), txtFTP_LOGIN);
  ftpForm->addRow(named(new QLabel(QStringLiteral("Password:"), frameFTP), "labFTP_PASSWORD"), txtFTP_PASSWORD);
  ftpForm->addRow(named(new QLabel(QStringLiteral("/path/filename for a ZEB file:"), frameFTP), "labFTP_PATHFILE"),
                  txtFTP_PATHFILE);
  ftpColumn->addLayout(ftpForm);

  cmdIMPORTAUTO_PDF =
      make_button(this, "cmdIMPORTAUTO_PDF", QStringLiteral("Help"), QStringLiteral("Open ZEB-Setup-ImportAuto.pdf"));
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  // As the default button it is pressed by Enter from elsewhere in the dialog, which is why
  // eventFilter() keeps that key to itself in the time fields.
  cmdOK->setDefault(true);

  // The three source frames share one place, and show_source_type() picks the visible one. The
  // order in which they are added does not matter, because the frame is chosen by widget and not
  // by index.
  sources_ = new QStackedLayout;
  for (QGroupBox* f : {frameFILE, frameHTTP, frameFTP}) sources_->addWidget(f);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(frameSCHEDULE);
  outer->addWidget(frameSOURCE);
  outer->addLayout(sources_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdIMPORTAUTO_PDF);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  outer->addLayout(buttons);

  // Pairs each box with the setting it edits, so that one handler serves all six. The time fields
  // are left out because they are checked as a whole before they count.
  const std::pair<QLineEdit*, ImportAutoText> texts[] = {{txtFILE, ImportAutoText::kFile},
                                                         {txtHTTP, ImportAutoText::kHttp},
                                                         {txtFTP_SERVER, ImportAutoText::kFtpServer},
                                                         {txtFTP_LOGIN, ImportAutoText::kFtpLogin},
                                                         {txtFTP_PASSWORD, ImportAutoText::kFtpPassword},
                                                         {txtFTP_PATHFILE, ImportAutoText::kFtpPathFile}};
  for (const auto& [box, value] : texts) {
    // The lambda needs a plain variable of its own: C++17 does not let it capture a structured
    // binding, and a reference into this local array would dangle once the constructor ends.
    const ImportAutoText which = value;
    // textEdited is raised by the user's editing and not by setText(), so filling the boxes in
    // code does not come back here as a change.
    connect(box, &QLineEdit::textEdited, this, [this, which](const QString& t) {
      if (!loading_) set_import_auto_text(owner_, which, t);
    });
  }
  using workspace::ImportSchedule;
  using workspace::ImportSource;
  const std::pair<QRadioButton*, ImportSchedule> schedules[] = {{selPERIOD, ImportSchedule::kPeriodically},
                                                                {selDAILY, ImportSchedule::kOnceADay}};
  for (const auto& [b, type] : schedules) {
    const ImportSchedule t = type;
    connect(b, &QRadioButton::toggled, this, [this, t](bool on) {
      // A switch raises toggled twice, off for the old button and on for the new one. Going from
      // selPERIOD to selDAILY therefore writes once, with kOnceADay. The loading_ test drops the
      // signals caused by show_schedule_type() itself.
      if (loading_ || !on) return;
      set_import_auto_schedule_type(owner_, t);
      show_schedule_type();
    });
  }
  const std::pair<QRadioButton*, ImportSource> kinds[] = {{selFILE, ImportSource::kFile},
                                                          {selHTTP, ImportSource::kHttp},
                                                          {selFTP, ImportSource::kFtp}};
  for (const auto& [b, type] : kinds) {
    const ImportSource t = type;
    connect(b, &QRadioButton::toggled, this, [this, t](bool on) {
      // Same rule as for the schedule: only the button that goes on writes its type, and only when
      // the user caused it.
      if (loading_ || !on) return;
      set_import_auto_source_type(owner_, t);
      show_source_type();
    });
  }
  // Reached when the field loses the focus. Enter does not get this far, since eventFilter()
  // consumes it and calls validate_time() itself.
  connect(txtPERIOD, &QLineEdit::editingFinished, this, [this] { validate_time(txtPERIOD); });
  connect(txtDAILY, &QLineEdit::editingFinished, this, [this] { validate_time(txtDAILY); });
  connect(cmdSELECT_FILE, &QPushButton::clicked, this, [this] {
    const QString chosen = choose_import_auto_file(owner_, services_);
    // An empty result leaves the path in the box as it was. setText() raises no textEdited, so
    // this line only updates what is shown.
    if (!chosen.isEmpty()) txtFILE->setText(chosen);
  });
  connect(cmdIMPORTAUTO_PDF, &QPushButton::clicked, this, [this] { open_import_auto_help(owner_.state(), services_); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });

  // Has to come last, as it fills controls and uses the stacked layout made above.
  Form_Load();
}

// Fills the window from the state. The owner is not written to here: the handlers are held back by
// loading_, and the two show_ methods hold them back on their own.
void frmSETUP_IMPORT_AUTO::Form_Load() {
  workspace::translate_form(owner_.state().language, this);
  const workspace::Workspace& state = owner_.state();
  const workspace::StartupSettings& s = state.startup;
  loading_ = true;
  txtPERIOD->setText(s.ImportAutoPeriod);
  txtDAILY->setText(s.ImportAutoDailyAt);
  txtFILE->setText(import_auto_text(state, ImportAutoText::kFile));
  txtHTTP->setText(import_auto_text(state, ImportAutoText::kHttp));
  txtFTP_SERVER->setText(import_auto_text(state, ImportAutoText::kFtpServer));
  txtFTP_LOGIN->setText(import_auto_text(state, ImportAutoText::kFtpLogin));
  txtFTP_PASSWORD->clear();
  // The placeholder is not part of the field's text, so it can't be stored as a password. It is
  // the same eight stars for every password, and so tells that one is kept but not how long it is.
  txtFTP_PASSWORD->setPlaceholderText(import_auto_password_kept(state) ? kPasswordKept : QString());
  txtFTP_PATHFILE->setText(import_auto_text(state, ImportAutoText::kFtpPathFile));
  // Cleared before the show_ methods are called, because each of them sets the flag and clears it
  // again at its end.
  loading_ = false;
  show_schedule_type();
  show_source_type();
}

// Makes the buttons and fields follow the state and enables only the time field in use: with a
// daily schedule, selDAILY is checked, txtDAILY is enabled and txtPERIOD is disabled. setChecked()
// raises toggled, so without loading_ the handler would write the setting again and call back into
// this method.
void frmSETUP_IMPORT_AUTO::show_schedule_type() {
  loading_ = true;
  const bool daily = daily_schedule_shown(owner_.state());
  (daily ? selDAILY : selPERIOD)->setChecked(true);
  txtDAILY->setEnabled(daily);
  txtPERIOD->setEnabled(!daily);
  loading_ = false;
}

// Checks the button and raises the frame for the source the state names. Both choices test for
// FTP, then HTTP, and fall back to the file source for any other value, so the button and the
// frame always agree.
void frmSETUP_IMPORT_AUTO::show_source_type() {
  loading_ = true;
  using workspace::ImportSource;
  const ImportSource frame = shown_source_frame(owner_.state());
  QRadioButton* option = frame == ImportSource::kFtp ? selFTP : frame == ImportSource::kHttp ? selHTTP : selFILE;
  option->setChecked(true);
  QGroupBox* shown = frame == ImportSource::kFtp ? frameFTP : frame == ImportSource::kHttp ? frameHTTP : frameFILE;
  sources_->setCurrentWidget(shown);
  loading_ = false;
}

// Hands the text to the check for this field and shows the value that comes back. Any box other
// than txtPERIOD is treated as the daily time, so a third time field would need its own case.
void frmSETUP_IMPORT_AUTO::validate_time(QLineEdit* box) {
  const QString value =
      box == txtPERIOD ? validate_period(owner_, box->text()) : validate_daily_time(owner_, box->text());
  // setText() moves the cursor to the end and drops the selection and the undo history, so it is
  // skipped when the value is unchanged.
  if (box->text() != value) box->setText(value);
}

// Sees the keys of the time fields first. Returning true consumes a key, so the field never gets
// it. For a watched object that is not a line edit the cast gives null, which matches neither
// field, and the event goes on to QDialog.
bool frmSETUP_IMPORT_AUTO::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if ((box == txtPERIOD || box == txtDAILY) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter checks the value and leaves the window open. Passed on, the key would also reach the
      // default button and close the dialog.
      validate_time(box);
      return true;
    }
    const QString text = key->text();
    // Keys that carry no printable character, such as the arrows and Backspace, skip the test
    // below and keep working in a full field.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // The decision rests on the current length, on whether a selection would be replaced and on
    // which field it is, not on the character typed. Whether the text makes a valid time is left
    // to validate_time(), which also covers pasted text.
    if (printable && !accepts_character(box->text().size(), box->hasSelectedText(), box == txtPERIOD)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace packages
