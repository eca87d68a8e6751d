#include "setup/templates/widgets/frm_templ_wizard.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/step_pages.h"
#include "setup/templates/template_preview.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using mainwindow::make_button;
using mainwindow::make_display;

namespace {

// The frames' titles, in the order of the steps.
struct FrameDesign {
  int step;
  const char* name;
  const char* title;
};
constexpr FrameDesign kFrames[] = {
    {kStepTemplates, "frameTEMPL_LIST", "Welcome to Template Wizard"},
    {kStepResolution, "frameEDIT0", "Screen resolution of target display"},
    {kStepGraphics, "frameEDIT1", "Adding graphic files"},
    {kStepAddGraphic, "frameEDIT2", "Adding graphic file"},
    {kStepNameFonts, "frameEDIT3", "Adding graphic file"},
    {kStepFrameTimes, "frameEDIT4", "Editing PNG animation"},
    {kStepImageEdit, "frameEDIT5", "Adding graphic file"},
    {kStepResize, "frameEDIT6", "Adding graphic file"},
    {kStepFields, "frameEDIT10", "Adding texts and settings"},
    {kStepProgramme, "frameEDIT11", "Creating playback programme"},
    {kStepFinish, "frameEDIT12", "Create template description and preview"},
};

}  // namespace

frmTEMPL_WIZARD::frmTEMPL_WIZARD(QWidget* parent, workspace::StateOwner& owner, WizardServices& services)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmTEMPL_WIZARD"));
  setWindowTitle(QStringLiteral("Template Wizard"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(900, 640);

  wizard_ = std::make_unique<TemplateWizard>(*this, owner, services);

  steps_ = new mainwindow::StepPages(this);
  for (const FrameDesign& f : kFrames) steps_->add_step(f.step, f.name, QString::fromLatin1(f.title));
  buildTemplatesStep();
  buildResolutionStep();
  buildGraphicsStep();
  buildAddGraphicStep();
  buildNameFontsStep();
  buildFrameTimesStep();
  buildImageEditStep();
  buildResizeStep();
  buildFieldsStep();
  buildProgrammeStep();
  buildFinishStep();

  imgBRAND1 = new QLabel(this);
  imgBRAND1->setObjectName(QStringLiteral("imgBRAND1"));
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Close Wizard"), QStringLiteral("Done with managing of Templates."));
  cmdCANCEL->setAutoDefault(false);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(imgBRAND1);
  bottom->addStretch(1);
  bottom->addWidget(cmdCANCEL);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(steps_, 1);
  outer->addLayout(bottom);

  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { handle([this] { wizard_->cmdCANCEL_Click(); }); });

  // Form_Load.
  refreshProgress();
  refreshFrameTimesMode();
  workspace::translate_form(owner.state().language, this);
  imgBRAND1->setPixmap(QPixmap::fromImage(brand_logo(owner.state())));
  ensurePolished();
  layout()->activate();
  wizard_->Form_Load(pictPREVIEWT->geometry(), boxPREVIEWSCREEN->size());
}

frmTEMPL_WIZARD::~frmTEMPL_WIZARD() = default;

QLineEdit* frmTEMPL_WIZARD::addEditingBox(QGroupBox* frame, const char* name) {
  QLineEdit* box = make_display(frame, name);
  editingBoxes_.push_back(box);
  return box;
}

void frmTEMPL_WIZARD::handle(const std::function<void()>& handler) {
  if (wizard_->waiting() || wizard_->closed()) return;
  handler();
}

void frmTEMPL_WIZARD::wire(QPushButton* b, void (TemplateWizard::*handler)()) {
  connect(b, &QPushButton::clicked, this, [this, handler] { handle([this, handler] { ((*wizard_).*handler)(); }); });
}

QGroupBox* frmTEMPL_WIZARD::stepFrame(int step) const { return steps_->frame(step); }

QGroupBox* frmTEMPL_WIZARD::shownFrame() const { return steps_->shown_frame(); }

void frmTEMPL_WIZARD::showStep(int step) { steps_->show_step(step); }

void frmTEMPL_WIZARD::refresh(WizardPart part) {
  switch (part) {
    case WizardPart::kTree: refreshTree(); break;
    case WizardPart::kTreeState: refreshTreeState(); break;
    case WizardPart::kPreview: refreshPreview(); break;
    case WizardPart::kEditingName:
      for (QLineEdit* box : editingBoxes_) box->setText(wizard_->editingName());
      break;
    case WizardPart::kResolution: refreshResolution(); break;
    case WizardPart::kScreenOutline:
      boxPREVIEWSCREEN->resize(wizard_->screenOutline());
      break;
    case WizardPart::kGraphics: refreshGraphics(); break;
    case WizardPart::kGraphicInfo: txtGRAPHICINFO->setText(wizard_->graphicsStep().info); break;
    case WizardPart::kAddGraphic: refreshAddGraphic(); break;
    case WizardPart::kChosenFile: refreshChosenFile(); break;
    case WizardPart::kNameFonts: refreshNameFonts(); break;
    case WizardPart::kFrameTimesMode: refreshFrameTimesMode(); break;
    case WizardPart::kFrameTimes: refreshFrameTimes(); break;
    case WizardPart::kImageEdit: refreshImageEdit(); break;
    case WizardPart::kCropFrame: refreshCropFrame(); break;
    case WizardPart::kProgress: refreshProgress(); break;
    case WizardPart::kResize: refreshResize(); break;
    case WizardPart::kFields: refreshFields(); break;
    case WizardPart::kFinish: refreshFinish(); break;
  }
}

void frmTEMPL_WIZARD::closeWizard() { QDialog::done(QDialog::Rejected); }

void frmTEMPL_WIZARD::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmTEMPL_WIZARD::reject() {
  if (wizard_->closed()) {
    QDialog::reject();
    return;
  }
  handle([this] { wizard_->cmdCANCEL_Click(); });
}

}  // namespace templates
