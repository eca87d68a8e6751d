/*
 * Builds the wizard's window and connects it to PackageWizard, which holds the logic. Clicks and
 * timer ticks go into the wizard; it answers through the view calls implemented here, which switch
 * pages, refresh step widgets and run the timers. Construction has a fixed order: frames, then the
 * step objects that fill them, then the wizard, then attaching it to each step, and Form_Load
 * last.
 */
#include "setup/packages/widgets/frm_export_import_wizard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/step_pages.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/packages/widgets/status_pictures.h"
#include "setup/templates/template_preview.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace packages {

using forms::make_button;
using forms::make_label;

namespace {

struct FrameDesign {
  WizardStep step;
  const char* name;
  const char* title;
};
// Each step the constructor looks up with step_frame needs a row here, since add_frame runs only
// for these rows.
constexpr FrameDesign kFrames[] = {
    {WizardStep::kAction, "frameSELECT_ACTION", "Please select an action to do"},
    {WizardStep::kTemplate, "frameSELECT_TEMPL", "Export a Template"},
    {WizardStep::kOverlay, "frameSELECT_OVL", "Export an Overlay"},
    {WizardStep::kPlaylist, "frameSELECT_EVPL", "Export a Playlist (with Events, Overlays, and Templates)"},
    {WizardStep::kExportRun, "frameEXPORT", "Export progress"},
    {WizardStep::kSelectImport, "frameSELECT_IMPORT", "Import file"},
    {WizardStep::kImportRun, "frameIMPORT", "Import progress"},
};

// The label is never shown by this function; it only carries a pixmap that both progress steps
// receive through WizardRows::Pictures. The parent owns it.
QLabel* hidden_picture(QWidget* parent, const char* name, StatusPicture picture) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setPixmap(status_pixmap(picture));
  l->hide();
  return l;
}

}  // namespace

// The null pointer makes the shared constructor fall back to ownServices_.
frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages)
    : frmEXPORT_IMPORT_WIZARD(parent, owner, packages, static_cast<PackageServices*>(nullptr)) {}

// The wizard keeps a reference to these services, so they have to outlive the dialog.
frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                                                 PackageServices& services)
    : frmEXPORT_IMPORT_WIZARD(parent, owner, packages, &services) {}

frmEXPORT_IMPORT_WIZARD::frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                                                 PackageServices* given)
    : QDialog(parent), ownServices_(this, owner) {
  setObjectName(QStringLiteral("frmEXPORT_IMPORT_WIZARD"));
  setWindowTitle(QStringLiteral("Export and Import Wizard"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(820, 560);

  imgPROGRESS = hidden_picture(this, "imgPROGRESS", StatusPicture::kProgress);
  imgGOOD = hidden_picture(this, "imgGOOD", StatusPicture::kGood);
  imgBAD = hidden_picture(this, "imgBAD", StatusPicture::kBad);
  const WizardRows::Pictures pictures{imgPROGRESS, imgGOOD, imgBAD};

  steps_ = new forms::StepPages(this);
  for (const FrameDesign& f : kFrames) add_frame(f.step, f.name, QString::fromLatin1(f.title));
  // Created before the steps because both progress steps take this button in their constructors.
  cmdCANCEL =
      make_button(this, "cmdCANCEL", QStringLiteral("Close Wizard"), QStringLiteral("Done with Export and/or Import."));
  action_ = std::make_unique<ActionStep>(*this, step_frame(WizardStep::kAction));
  for (const WizardStep step : {WizardStep::kTemplate, WizardStep::kOverlay, WizardStep::kPlaylist}) {
    // export_index gives the step's slot in export_; refresh() finds the step again through the
    // same mapping.
    export_[static_cast<size_t>(export_index(step))] = std::make_unique<ExportStep>(*this, step, step_frame(step));
  }
  exportRun_ = std::make_unique<ExportRunStep>(*this, step_frame(WizardStep::kExportRun), pictures, cmdCANCEL);
  selectImport_ = std::make_unique<SelectImportStep>(*this, step_frame(WizardStep::kSelectImport));
  importRun_ = std::make_unique<ImportRunStep>(*this, step_frame(WizardStep::kImportRun), pictures, cmdCANCEL);

  imgBRAND = new QLabel(this);
  imgBRAND->setObjectName(QStringLiteral("imgBRAND"));
  imgBRAND->setMaximumHeight(48);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(imgBRAND);
  bottom->addStretch(1);
  bottom->addWidget(cmdCANCEL);
  auto* outer = new QVBoxLayout(this);
  // The stretch factor gives the pages the extra height when the dialog grows; the bottom row
  // keeps its own.
  outer->addWidget(steps_, 1);
  outer->addLayout(bottom);

  // Both timers are only prepared here. They start through run_timer, because their tick handlers
  // use wizard_, which does not exist yet.
  timerEXPORT = new QTimer(this);
  timerEXPORT->setObjectName(QStringLiteral("timerEXPORT"));
  timerEXPORT->setInterval(kWorkerInterval);
  timer_IMPORT = new QTimer(this);
  timer_IMPORT->setObjectName(QStringLiteral("timer_IMPORT"));
  timer_IMPORT->setInterval(kWorkerInterval);

  // The wizard gets this dialog as its view, so the step objects and timers its calls end up in
  // are made before it.
  wizard_ = std::make_unique<PackageWizard>(owner, packages, *this, given != nullptr ? *given : ownServices_);
  connect(timerEXPORT, &QTimer::timeout, this, [this] { wizard_->export_tick(); });
  connect(timer_IMPORT, &QTimer::timeout, this, [this] { wizard_->import_tick(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { wizard_->cmdCANCEL_Click(); });
  // The steps were built without a wizard; each gets it here, before anything can ask them to
  // refresh.
  action_->attach(*wizard_);
  for (const auto& step : export_) step->attach(*wizard_);
  exportRun_->attach(*wizard_);
  selectImport_->attach(*wizard_);
  importRun_->attach(*wizard_);

  // Form_Load.
  workspace::translate_form(owner.state().language, this);
  const QImage logo = templates::brand_logo(owner.state());
  // Without a logo the label stays empty but keeps its place in the layout.
  if (!logo.isNull()) imgBRAND->setPixmap(QPixmap::fromImage(logo));
  // Runs last, so that a page change or refresh it asks for finds attached steps.
  wizard_->Form_Load();
}

// The timers are children of the dialog and are destroyed after its members, wizard_ among them.
// Stopping them first keeps a tick from reaching a wizard that is gone.
frmEXPORT_IMPORT_WIZARD::~frmEXPORT_IMPORT_WIZARD() {
  timerEXPORT->stop();
  timer_IMPORT->stop();
}

void frmEXPORT_IMPORT_WIZARD::add_frame(WizardStep step, const char* name, const QString& title) {
  // The frames and their titles go by the step's number.
  const int number = static_cast<int>(step);
  QGroupBox* frame = steps_->add_step(number, name);
  // The step's title heads its frame.
  auto* column = new QVBoxLayout(frame);
  QLabel* label = make_label(frame, "labSTEP_TITLE", title);
  // All title labels share one object name; the step number in this property tells them apart.
  label->setProperty("index", number);
  QFont big = label->font();
  big.setBold(true);
  // A quarter larger than the form's font: 8 points become 10.
  big.setPointSizeF(big.pointSizeF() * 1.25);
  label->setFont(big);
  column->addWidget(label);
}

QGroupBox* frmEXPORT_IMPORT_WIZARD::step_frame(WizardStep step) const { return steps_->frame(static_cast<int>(step)); }

QGroupBox* frmEXPORT_IMPORT_WIZARD::shown_frame() const { return steps_->shown_frame(); }

void frmEXPORT_IMPORT_WIZARD::show_step(WizardStep step) { steps_->show_step(static_cast<int>(step)); }

void frmEXPORT_IMPORT_WIZARD::refresh(WizardPart part) {
  switch (part) {
    case WizardPart::kAction: action_->refresh(); break;
    case WizardPart::kTree: {
      // The tree of the step shown.
      const int shown = export_index(wizard_->step());
      // On a step without a tree the index falls outside export_ and the request is dropped.
      if (shown >= 0 && shown < static_cast<int>(export_.size())) export_[static_cast<size_t>(shown)]->refresh_tree();
      break;
    }
    case WizardPart::kExportFields:
      // All three export steps are refreshed, not just the one shown, because they share values
      // such as the output folder.
      for (const auto& step : export_) step->refresh_fields();
      break;
    case WizardPart::kImportList: selectImport_->refresh_list(); break;
    case WizardPart::kImportOption: selectImport_->refresh_option(); break;
  }
}

WorkerView& frmEXPORT_IMPORT_WIZARD::export_rows() { return exportRun_->rows(); }
WorkerView& frmEXPORT_IMPORT_WIZARD::import_rows() { return importRun_->rows(); }

void frmEXPORT_IMPORT_WIZARD::run_timer(WorkerTimer timer, bool on) {
  QTimer* t = timer == WorkerTimer::kExport ? timerEXPORT : timer_IMPORT;
  if (on) {
    // Starting a timer that already runs begins its interval anew, so the next tick comes a full
    // interval later.
    t->start();
  } else {
    t->stop();
  }
}

// QDialog::done does not call reject(), so the override below is not entered again. The dialog
// code is Rejected even after an import; whether one was started is told by the wizard's
// import_started().
void frmEXPORT_IMPORT_WIZARD::close_wizard() { QDialog::done(QDialog::Rejected); }

// Qt sends Escape and the close box here. While the wizard is open they take the same path as the
// "Close Wizard" button, so they cannot close the window under a running worker; once it is
// closed, Qt's own handling applies.
void frmEXPORT_IMPORT_WIZARD::reject() {
  if (wizard_->closed()) {
    QDialog::reject();
    return;
  }
  wizard_->cmdCANCEL_Click();
}

}  // namespace packages
