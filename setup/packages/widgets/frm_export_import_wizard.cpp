#include "setup/packages/widgets/frm_export_import_wizard.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/step_pages.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/packages/widgets/status_pictures.h"
#include "setup/packages/widgets/wizard_rows.h"
#include "setup/templates/template_preview.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace packages {

using mainwindow::make_button;
using mainwindow::make_label;

// ---- The status rows ----

void WizardRows::show_status(int row, StatusPicture picture) {
  if (row < 0 || static_cast<size_t>(row) >= images.size()) return;
  QLabel* source = picture == StatusPicture::kProgress ? pictures.progress
                   : picture == StatusPicture::kGood   ? pictures.good
                   : picture == StatusPicture::kBad    ? pictures.bad
                                                       : nullptr;
  if (source == nullptr) {
    images[static_cast<size_t>(row)]->clear();
  } else {
    images[static_cast<size_t>(row)]->setPixmap(source->pixmap(Qt::ReturnByValue));
  }
}

void WizardRows::show_result(const QString& text) { result->setText(text); }
void WizardRows::show_file(const QString& text) {
  if (file != nullptr) file->setText(text);
}
void WizardRows::show_folder(const QString& text) {
  if (folder != nullptr) folder->setText(text);
}
void WizardRows::append_progress(const QString& line) {
  if (progress != nullptr) progress->appendPlainText(line);
}
void WizardRows::clear_progress() {
  if (progress != nullptr) progress->clear();
}
void WizardRows::enable_buttons(bool enabled) {
  for (QPushButton* b : buttons) b->setEnabled(enabled);
}
void WizardRows::pump(int pauseMs) {
  QCoreApplication::processEvents();
  QThread::msleep(static_cast<unsigned long>(pauseMs));
  QCoreApplication::processEvents();
}

// ---- The window ----

namespace {

struct FrameDesign {
  int step;
  const char* name;
  const char* title;
};
constexpr FrameDesign kFrames[] = {
    {kStepAction, "frameSELECT_ACTION", "Please select an action to do"},
    {kStepTemplate, "frameSELECT_TEMPL", "Export a Template"},
    {kStepOverlay, "frameSELECT_OVL", "Export an Overlay"},
    {kStepPlaylist, "frameSELECT_EVPL", "Export a Playlist (with Events, Overlays, and Templates)"},
    {kStepExportRun, "frameEXPORT", "Export progress"},
    {kStepSelectImport, "frameSELECT_IMPORT", "Import file"},
    {kStepImportRun, "frameIMPORT", "Import progress"},
};

QLabel* hidden_picture(QWidget* parent, const char* name, StatusPicture picture) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setPixmap(status_pixmap(picture));
  l->hide();
  return l;
}

}  // namespace

frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner)
    : frmEXPORT_IMPORT_WIZARD(parent, owner, static_cast<PackageServices*>(nullptr)) {}

frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackageServices& services)
    : frmEXPORT_IMPORT_WIZARD(parent, owner, &services) {}

frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackageServices* given)
    : QDialog(parent), ownServices_(this, owner) {
  setObjectName(QStringLiteral("frmEXPORT_IMPORT_WIZARD"));
  setWindowTitle(QStringLiteral("Export and Import Wizard"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(820, 560);

  imgPROGRESS = hidden_picture(this, "imgPROGRESS", StatusPicture::kProgress);
  imgGOOD = hidden_picture(this, "imgGOOD", StatusPicture::kGood);
  imgBAD = hidden_picture(this, "imgBAD", StatusPicture::kBad);
  exportRows_ = std::make_unique<WizardRows>();
  importRows_ = std::make_unique<WizardRows>();
  for (WizardRows* rows : {exportRows_.get(), importRows_.get()}) rows->pictures = {imgPROGRESS, imgGOOD, imgBAD};

  steps_ = new mainwindow::StepPages(this);
  for (const FrameDesign& f : kFrames) add_frame(f.step, f.name, QString::fromLatin1(f.title));
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Close Wizard"), QStringLiteral("Done with Export and/or Import."));
  build_action_step();
  for (int step : {kStepTemplate, kStepOverlay, kStepPlaylist}) build_export_step(step);
  build_run_step(kStepExportRun);
  build_select_import_step();
  build_run_step(kStepImportRun);

  imgBRAND = new QLabel(this);
  imgBRAND->setObjectName(QStringLiteral("imgBRAND"));
  imgBRAND->setMaximumHeight(48);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(imgBRAND);
  bottom->addStretch(1);
  bottom->addWidget(cmdCANCEL);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(steps_, 1);
  outer->addLayout(bottom);

  timerEXPORT = new QTimer(this);
  timerEXPORT->setObjectName(QStringLiteral("timerEXPORT"));
  timerEXPORT->setInterval(kWorkerInterval);
  timer_IMPORT = new QTimer(this);
  timer_IMPORT->setObjectName(QStringLiteral("timer_IMPORT"));
  timer_IMPORT->setInterval(kWorkerInterval);

  wizard_ = std::make_unique<PackageWizard>(owner, *this, given != nullptr ? *given : ownServices_);
  connect(timerEXPORT, &QTimer::timeout, this, [this] { wizard_->export_tick(); });
  connect(timer_IMPORT, &QTimer::timeout, this, [this] { wizard_->import_tick(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { wizard_->cmdCANCEL_Click(); });

  // Form_Load.
  workspace::translate_form(owner.state().language, this);
  const QImage logo = templates::brand_logo(owner.state());
  if (!logo.isNull()) imgBRAND->setPixmap(QPixmap::fromImage(logo));
  wizard_->Form_Load();
}

frmEXPORT_IMPORT_WIZARD::~frmEXPORT_IMPORT_WIZARD() {
  timerEXPORT->stop();
  timer_IMPORT->stop();
}

QGroupBox* frmEXPORT_IMPORT_WIZARD::add_frame(int step, const char* name, const QString& title) {
  QGroupBox* frame = steps_->add_step(step, name);
  // The step's title heads its frame.
  auto* column = new QVBoxLayout(frame);
  QLabel* label = make_label(frame, "labSTEP_TITLE", title);
  label->setProperty("index", step);
  QFont big = label->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.25);
  label->setFont(big);
  column->addWidget(label);
  return frame;
}

QVBoxLayout* frmEXPORT_IMPORT_WIZARD::frame_column(QGroupBox* frame, const char* headingName, const QString& heading) {
  auto* column = static_cast<QVBoxLayout*>(frame->layout());
  if (headingName != nullptr) {
    QLabel* label = make_label(frame, headingName, heading);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    column->addWidget(label);
  }
  column->addSpacing(8);
  return column;
}

void frmEXPORT_IMPORT_WIZARD::add_step_buttons(QVBoxLayout* column, QPushButton* back, QPushButton* next) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(back);
  row->addWidget(next);
  column->addLayout(row);
}

QGroupBox* frmEXPORT_IMPORT_WIZARD::stepFrame(int step) const { return steps_->frame(step); }

QGroupBox* frmEXPORT_IMPORT_WIZARD::shown_frame() const { return steps_->shown_frame(); }

void frmEXPORT_IMPORT_WIZARD::showStep(int step) { steps_->show_step(step); }

void frmEXPORT_IMPORT_WIZARD::refresh(WizardPart part) {
  switch (part) {
    case WizardPart::kAction: refresh_action(); break;
    case WizardPart::kTree: refresh_tree(); break;
    case WizardPart::kExportFields: refresh_export_fields(); break;
    case WizardPart::kImportList: refresh_import_list(); break;
    case WizardPart::kImportOption: refresh_import_option(); break;
  }
}

WorkerView& frmEXPORT_IMPORT_WIZARD::export_rows() { return *exportRows_; }
WorkerView& frmEXPORT_IMPORT_WIZARD::import_rows() { return *importRows_; }

void frmEXPORT_IMPORT_WIZARD::run_timer(WorkerTimer timer, bool on) {
  QTimer* t = timer == WorkerTimer::kExport ? timerEXPORT : timer_IMPORT;
  if (on) {
    t->start();
  } else {
    t->stop();
  }
}

void frmEXPORT_IMPORT_WIZARD::close_wizard() { QDialog::done(QDialog::Rejected); }

void frmEXPORT_IMPORT_WIZARD::reject() {
  if (wizard_->closed()) {
    QDialog::reject();
    return;
  }
  wizard_->cmdCANCEL_Click();
}

}  // namespace packages
