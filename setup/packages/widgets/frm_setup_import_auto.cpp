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

#include "setup/packages/import_auto.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace packages {

namespace {

// The placeholder of a password field when a password is kept.
const QString kPasswordKept = QStringLiteral("********");

template <typename W>
W* named(W* w, const char* name, const QString& tip = QString()) {
  w->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) w->setToolTip(tip);
  return w;
}

QLineEdit* field(QWidget* parent, const char* name, const QString& tip = QString()) {
  return named(new QLineEdit(parent), name, tip);
}

}  // namespace

frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner)
    : frmSETUP_IMPORT_AUTO(parent, owner, static_cast<PackageServices*>(nullptr)) {}

frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices& services)
    : frmSETUP_IMPORT_AUTO(parent, owner, &services) {}

frmSETUP_IMPORT_AUTO::frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices* given)
    : QDialog(parent), owner_(owner), ownServices_(this, owner), services_(given != nullptr ? *given : ownServices_) {
  setObjectName(QStringLiteral("frmSETUP_IMPORT_AUTO"));
  setWindowTitle(QStringLiteral("Automatic import setup"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(560, 430);

  frameSCHEDULE = named(new QGroupBox(QStringLiteral("Schedule automatic import polling:"), this), "frameSCHEDULE");
  selPERIOD = named(new QRadioButton(QStringLiteral("Periodically (hh:mm:ss)"), frameSCHEDULE), "selPERIOD",
                    QStringLiteral("Enter hours:minutes:seconds of polling interval."));
  txtPERIOD = field(frameSCHEDULE, "txtPERIOD", QStringLiteral("00:01:00 to 999:00:00"));
  selDAILY = named(new QRadioButton(QStringLiteral("Once a day at given time (hh:mm:ss)"), frameSCHEDULE), "selDAILY",
                   QStringLiteral("Enter the time of a day, hour:minute:second."));
  txtDAILY = field(frameSCHEDULE, "txtDAILY", QStringLiteral("00:00:00 to 23:59:59"));
  for (QLineEdit* t : {txtPERIOD, txtDAILY}) {
    t->setFixedWidth(110);
    t->installEventFilter(this);
  }
  auto* schedule = new QGridLayout(frameSCHEDULE);
  schedule->addWidget(selPERIOD, 0, 0);
  schedule->addWidget(txtPERIOD, 0, 1);
  schedule->addWidget(selDAILY, 1, 0);
  schedule->addWidget(txtDAILY, 1, 1);
  schedule->setColumnStretch(2, 1);

  frameSOURCE = named(new QGroupBox(QStringLiteral("Select import source:"), this), "frameSOURCE");
  selFILE = named(new QRadioButton(QStringLiteral("Import from ZEB file via file system"), frameSOURCE), "selFILE");
  selHTTP = named(new QRadioButton(QStringLiteral("Import ZEB file from HTTP URL"), frameSOURCE), "selHTTP");
  selFTP = named(new QRadioButton(QStringLiteral("Import ZEB file from FTP "), frameSOURCE), "selFTP");
  auto* source = new QVBoxLayout(frameSOURCE);
  for (QRadioButton* b : {selFILE, selHTTP, selFTP}) source->addWidget(b);

  frameFILE = named(new QGroupBox(this), "frameFILE");
  txtFILE = field(frameFILE, "txtFILE");
  cmdSELECT_FILE = named(new QPushButton(QStringLiteral("Browse"), frameFILE), "cmdSELECT_FILE");
  auto* fileColumn = new QVBoxLayout(frameFILE);
  fileColumn->addWidget(templates::wizard_label(frameFILE, "labFILE", QStringLiteral("Enter a path and ZEB file name to poll:")));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(txtFILE, 1);
  fileRow->addWidget(cmdSELECT_FILE);
  fileColumn->addLayout(fileRow);
  fileColumn->addStretch(1);

  frameHTTP = named(new QGroupBox(this), "frameHTTP");
  txtHTTP = field(frameHTTP, "txtHTTP");
  auto* httpColumn = new QVBoxLayout(frameHTTP);
  httpColumn->addWidget(templates::wizard_label(frameHTTP, "labHTTP", QStringLiteral("Enter a HTTP URL to a ZEB file to check:")));
  auto* httpRow = new QHBoxLayout;
  QLabel* prefix = named(new QLabel(QStringLiteral("http://"), frameHTTP), "labHTTP_PREFIX",
                         QStringLiteral("This prefix is added automatically."));
  httpRow->addWidget(prefix);
  httpRow->addWidget(txtHTTP, 1);
  httpColumn->addLayout(httpRow);
  httpColumn->addStretch(1);

  frameFTP = named(new QGroupBox(this), "frameFTP");
  txtFTP_SERVER = field(frameFTP, "txtFTP_SERVER", QStringLiteral("Access this FTP server (name or IP address)."));
  txtFTP_LOGIN = field(frameFTP, "txtFTP_LOGIN");
  txtFTP_PASSWORD = field(frameFTP, "txtFTP_PASSWORD");
  txtFTP_PASSWORD->setEchoMode(QLineEdit::Password);
  txtFTP_PATHFILE = field(frameFTP, "txtFTP_PATHFILE", QStringLiteral("This ZEB file will be polled."));
  auto* ftpColumn = new QVBoxLayout(frameFTP);
  ftpColumn->addWidget(templates::wizard_label(frameFTP, "labFTP", QStringLiteral("Enter FTP credentials for a ZEB file to poll:")));
  auto* ftpForm = new QFormLayout;
  ftpForm->addRow(named(new QLabel(QStringLiteral("FTP Server:"), frameFTP), "labFTP_SERVER"), txtFTP_SERVER);
  ftpForm->addRow(named(new QLabel(QStringLiteral("Login:"), frameFTP), "labFTP_LOGIN"), txtFTP_LOGIN);
  ftpForm->addRow(named(new QLabel(QStringLiteral("Password:"), frameFTP), "labFTP_PASSWORD"), txtFTP_PASSWORD);
  ftpForm->addRow(named(new QLabel(QStringLiteral("/path/filename for a ZEB file:"), frameFTP), "labFTP_PATHFILE"), txtFTP_PATHFILE);
  ftpColumn->addLayout(ftpForm);

  cmdIMPORTAUTO_PDF = named(new QPushButton(QStringLiteral("Help"), this), "cmdIMPORTAUTO_PDF",
                            QStringLiteral("Open ZEB-Setup-ImportAuto.pdf"));
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  cmdOK->setDefault(true);
  for (QPushButton* b : {cmdSELECT_FILE, cmdIMPORTAUTO_PDF}) b->setAutoDefault(false);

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

  const std::pair<QLineEdit*, ImportAutoText> texts[] = {
      {txtFILE, ImportAutoText::kFile},           {txtHTTP, ImportAutoText::kHttp},
      {txtFTP_SERVER, ImportAutoText::kFtpServer}, {txtFTP_LOGIN, ImportAutoText::kFtpLogin},
      {txtFTP_PASSWORD, ImportAutoText::kFtpPassword}, {txtFTP_PATHFILE, ImportAutoText::kFtpPathFile}};
  for (const auto& [box, value] : texts) {
    const ImportAutoText which = value;
    connect(box, &QLineEdit::textEdited, this, [this, which](const QString& t) {
      if (!loading_) set_import_auto_text(owner_, which, t);
    });
  }
  const std::pair<QRadioButton*, int32_t> schedules[] = {{selPERIOD, 1}, {selDAILY, 2}};
  for (const auto& [b, type] : schedules) {
    const int32_t t = type;
    connect(b, &QRadioButton::toggled, this, [this, t](bool on) {
      if (loading_ || !on) return;
      set_import_auto_schedule_type(owner_, t);
      show_schedule_type();
    });
  }
  const std::pair<QRadioButton*, int32_t> kinds[] = {{selFILE, 1}, {selHTTP, 2}, {selFTP, 3}};
  for (const auto& [b, type] : kinds) {
    const int32_t t = type;
    connect(b, &QRadioButton::toggled, this, [this, t](bool on) {
      if (loading_ || !on) return;
      set_import_auto_source_type(owner_, t);
      show_source_type();
    });
  }
  connect(txtPERIOD, &QLineEdit::editingFinished, this, [this] { validateTime(txtPERIOD); });
  connect(txtDAILY, &QLineEdit::editingFinished, this, [this] { validateTime(txtDAILY); });
  connect(cmdSELECT_FILE, &QPushButton::clicked, this, [this] {
    const QString chosen = choose_import_auto_file(owner_, services_);
    if (!chosen.isEmpty()) txtFILE->setText(chosen);
  });
  connect(cmdIMPORTAUTO_PDF, &QPushButton::clicked, this, [this] { open_import_auto_help(owner_.state(), services_); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });

  Form_Load();
}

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
  txtFTP_PASSWORD->setPlaceholderText(import_auto_password_kept(state) ? kPasswordKept : QString());
  txtFTP_PATHFILE->setText(import_auto_text(state, ImportAutoText::kFtpPathFile));
  loading_ = false;
  show_schedule_type();
  show_source_type();
}

void frmSETUP_IMPORT_AUTO::show_schedule_type() {
  loading_ = true;
  const bool daily = daily_schedule_shown(owner_.state());
  (daily ? selDAILY : selPERIOD)->setChecked(true);
  txtDAILY->setEnabled(daily);
  txtPERIOD->setEnabled(!daily);
  loading_ = false;
}

void frmSETUP_IMPORT_AUTO::show_source_type() {
  loading_ = true;
  const int32_t frame = shown_source_frame(owner_.state());
  QRadioButton* option = frame == 3 ? selFTP : frame == 2 ? selHTTP : selFILE;
  option->setChecked(true);
  QGroupBox* shown = frame == 3 ? frameFTP : frame == 2 ? frameHTTP : frameFILE;
  sources_->setCurrentWidget(shown);
  loading_ = false;
}

void frmSETUP_IMPORT_AUTO::validateTime(QLineEdit* box) {
  const QString value = box == txtPERIOD ? validate_period(owner_, box->text()) : validate_daily_time(owner_, box->text());
  if (box->text() != value) box->setText(value);
}

bool frmSETUP_IMPORT_AUTO::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if ((box == txtPERIOD || box == txtDAILY) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      validateTime(box);
      return true;
    }
    const QString text = key->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && !accepts_character(box->text().size(), box->hasSelectedText(), box == txtPERIOD)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace packages
