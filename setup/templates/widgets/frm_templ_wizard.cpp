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
  build_templates_step();
  build_resolution_step();
  build_graphics_step();
  build_add_graphic_step();
  build_name_fonts_step();
  build_frame_times_step();
  build_image_edit_step();
  build_resize_step();
  build_fields_step();
  build_programme_step();
  build_finish_step();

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
  refresh_progress();
  refresh_frame_times_mode();
  workspace::translate_form(owner.state().language, this);
  imgBRAND1->setPixmap(QPixmap::fromImage(brand_logo(owner.state())));
  ensurePolished();
  layout()->activate();
  wizard_->Form_Load(pictPREVIEWT->geometry(), boxPREVIEWSCREEN->size());
}

frmTEMPL_WIZARD::~frmTEMPL_WIZARD() = default;

QLineEdit* frmTEMPL_WIZARD::add_editing_box(QGroupBox* frame, const char* name) {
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

QGroupBox* frmTEMPL_WIZARD::shown_frame() const { return steps_->shown_frame(); }

void frmTEMPL_WIZARD::showStep(int step) { steps_->show_step(step); }

void frmTEMPL_WIZARD::refresh(WizardPart part) {
  switch (part) {
    case WizardPart::kTree: refresh_tree(); break;
    case WizardPart::kTreeState: refresh_tree_state(); break;
    case WizardPart::kPreview: refresh_preview(); break;
    case WizardPart::kEditingName:
      for (QLineEdit* box : editingBoxes_) box->setText(wizard_->editing_name());
      break;
    case WizardPart::kResolution: refresh_resolution(); break;
    case WizardPart::kScreenOutline:
      boxPREVIEWSCREEN->resize(wizard_->screen_outline());
      break;
    case WizardPart::kGraphics: refresh_graphics(); break;
    case WizardPart::kGraphicInfo: txtGRAPHICINFO->setText(wizard_->graphics().shown().info); break;
    case WizardPart::kAddGraphic: refresh_add_graphic(); break;
    case WizardPart::kChosenFile: refresh_chosen_file(); break;
    case WizardPart::kNameFonts: refresh_name_fonts(); break;
    case WizardPart::kFrameTimesMode: refresh_frame_times_mode(); break;
    case WizardPart::kFrameTimes: refresh_frame_times(); break;
    case WizardPart::kImageEdit: refresh_image_edit(); break;
    case WizardPart::kCropFrame: refresh_crop_frame(); break;
    case WizardPart::kProgress: refresh_progress(); break;
    case WizardPart::kResize: refresh_resize(); break;
    case WizardPart::kFields: refresh_fields(); break;
    case WizardPart::kFinish: refresh_finish(); break;
  }
}

void frmTEMPL_WIZARD::close_wizard() { QDialog::done(QDialog::Rejected); }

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
