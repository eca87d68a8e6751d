/*
 * Builds the wizard's window and passes calls both ways between the TemplateWizard and the step
 * pages. The constructor creates the wizard first, then the frames, the kit and the pages, then
 * the bottom row, and starts the wizard's Form_Load once the layout has real sizes. After that the
 * wizard drives the window through show_step, refresh, show_template_menu and close_wizard, while
 * "Close Wizard" and the title bar's close reach it through the kit's handle. A request to leave
 * therefore goes to the wizard first, and the dialog ends when the wizard calls close_wizard.
 */
#include "setup/templates/widgets/frm_templ_wizard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/step_pages.h"
#include "setup/templates/template_preview.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using forms::make_button;

namespace {

// The frames' titles, in the order of the steps.
struct FrameDesign {
  WizardStep step;
  const char* name;
  const char* title;
};
// Each row becomes one frame under the page number of its step. Four steps share the title "Adding
// graphic file", so a frame is told apart by its step or object name, not by its title.
constexpr FrameDesign kFrames[] = {
    {WizardStep::kTemplates, "frameTEMPL_LIST", "Welcome to Template Wizard"},
    {WizardStep::kResolution, "frameEDIT0", "Screen resolution of target display"},
    {WizardStep::kGraphics, "frameEDIT1", "Adding graphic files"},
    {WizardStep::kAddGraphic, "frameEDIT2", "Adding graphic file"},
    {WizardStep::kNameFonts, "frameEDIT3", "Adding graphic file"},
    {WizardStep::kFrameTimes, "frameEDIT4", "Editing PNG animation"},
    {WizardStep::kImageEdit, "frameEDIT5", "Adding graphic file"},
    {WizardStep::kResize, "frameEDIT6", "Adding graphic file"},
    {WizardStep::kFields, "frameEDIT10", "Adding texts and settings"},
    {WizardStep::kProgramme, "frameEDIT11", "Creating playback programme"},
    {WizardStep::kFinish, "frameEDIT12", "Create template description and preview"},
};

}  // namespace

frmTEMPL_WIZARD::frmTEMPL_WIZARD(QWidget* parent, workspace::StateOwner& owner, TemplatesOwner& wizardState,
                                 WizardServices& services)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmTEMPL_WIZARD"));
  setWindowTitle(QStringLiteral("Template Wizard"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(900, 640);

  // The kit and the pages take a reference to the wizard, so it has to exist before build_pages.
  // The pages are still null here, and refresh uses them unchecked, so no refresh may reach the
  // window before build_pages is done.
  wizard_ = std::make_unique<TemplateWizard>(*this, owner, wizardState, services);
  build_pages();
  build_bottom_row();

  // Form_Load.
  refresh(WizardPart::kProgress);
  refresh(WizardPart::kFrameTimesMode);
  // Runs after both build functions so that the controls of the frames and of the bottom row all
  // exist.
  workspace::translate_form(owner.state().language, this);
  imgBRAND1->setPixmap(QPixmap::fromImage(brand_logo(owner.state())));
  // The window is not shown yet, so its layout would not have run. Polishing and activating it
  // here gives the preview controls their laid-out sizes, which Form_Load takes once as arguments.
  ensurePolished();
  layout()->activate();
  wizard_->Form_Load(pictPREVIEWT->geometry(), boxPREVIEWSCREEN->size());
}

frmTEMPL_WIZARD::~frmTEMPL_WIZARD() = default;

void frmTEMPL_WIZARD::build_pages() {
  steps_ = new forms::StepPages(this);
  // All frames are added before the first page is built, because a page asks the kit for the frame
  // of its step in its constructor.
  for (const FrameDesign& f : kFrames) steps_->add_step(page_number(f.step), f.name, QString::fromLatin1(f.title));
  kit_ = std::make_unique<WizardPageKit>(this, *wizard_, *steps_);
  WizardPageKit& kit = *kit_;
  templates_ = std::make_unique<TemplatesPage>(*this, kit);
  resolution_ = std::make_unique<ResolutionPage>(*this, kit);
  graphics_ = std::make_unique<GraphicsPage>(*this, kit);
  addGraphic_ = std::make_unique<AddGraphicPage>(*this, kit);
  nameFonts_ = std::make_unique<NameFontsPage>(*this, *this, kit);
  frameTimes_ = std::make_unique<FrameTimesPage>(*this, *this, kit);
  imageEdit_ = std::make_unique<ImageEditPage>(*this, *this, kit);
  resize_ = std::make_unique<ResizePage>(*this, kit);
  fields_ = std::make_unique<FieldsPage>(*this, kit);
  programme_ = std::make_unique<ProgrammePage>(*this, kit);
  finish_ = std::make_unique<FinishPage>(*this, kit);
}

// The logo and "Close Wizard" below the frames.
void frmTEMPL_WIZARD::build_bottom_row() {
  imgBRAND1 = new QLabel(this);
  imgBRAND1->setObjectName(QStringLiteral("imgBRAND1"));
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Close Wizard"),
                          QStringLiteral("Done with managing of Templates."));
  // Keeps Enter, pressed in some other control, from triggering "Close Wizard" as an automatic
  // default button.
  cmdCANCEL->setAutoDefault(false);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(imgBRAND1);
  bottom->addStretch(1);
  bottom->addWidget(cmdCANCEL);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(steps_, 1);
  outer->addLayout(bottom);

  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { kit_->handle([this] { wizard_->cmdCANCEL_Click(); }); });
}

QGroupBox* frmTEMPL_WIZARD::step_frame(WizardStep step) const { return steps_->frame(page_number(step)); }

QGroupBox* frmTEMPL_WIZARD::shown_frame() const { return steps_->shown_frame(); }

void frmTEMPL_WIZARD::show_step(WizardStep step) { steps_->show_step(page_number(step)); }

// Leads each part to the page that shows it. Three parts differ: kEditingName goes to the kit,
// kChosenFile to the headers shared by several pages, and kProgress to both the resize and the
// image edit page. There is no default case, so a new part needs its own line here or its refresh
// does nothing.
void frmTEMPL_WIZARD::refresh(WizardPart part) {
  switch (part) {
    case WizardPart::kTree: templates_->refresh_tree(); break;
    case WizardPart::kTreeState: templates_->refresh_tree_state(); break;
    case WizardPart::kPreview: templates_->refresh_preview(); break;
    case WizardPart::kEditingName: kit_->refresh_editing_name(); break;
    case WizardPart::kResolution: resolution_->refresh(); break;
    case WizardPart::kScreenOutline: resize_->refresh_screen_outline(); break;
    case WizardPart::kGraphics: graphics_->refresh(); break;
    case WizardPart::kGraphicInfo: graphics_->refresh_info(); break;
    case WizardPart::kAddGraphic: addGraphic_->refresh(); break;
    case WizardPart::kChosenFile: refresh_chosen_headers(*this, *wizard_); break;
    case WizardPart::kNameFonts: nameFonts_->refresh(); break;
    case WizardPart::kFrameTimesMode: frameTimes_->refresh_mode(); break;
    case WizardPart::kFrameTimes: frameTimes_->refresh(); break;
    case WizardPart::kImageEdit: imageEdit_->refresh(); break;
    case WizardPart::kCropFrame: imageEdit_->refresh_crop_frame(); break;
    case WizardPart::kProgress:
      resize_->refresh_progress(wizard_->progress());
      imageEdit_->refresh_progress(wizard_->progress());
      break;
    case WizardPart::kResize: resize_->refresh(); break;
    case WizardPart::kFields: fields_->refresh(); break;
    case WizardPart::kFinish: finish_->refresh(); break;
  }
}

void frmTEMPL_WIZARD::show_template_menu() { templates_->show_menu(); }

// Calls done and not reject, because reject hands the request back to the wizard while closed() is
// still false.
void frmTEMPL_WIZARD::close_wizard() { QDialog::done(QDialog::Rejected); }

// The image editor sees an event first and can consume it by returning true. The result of the
// templates page is ignored, so it can watch an event but not stop it. The null checks cover
// events that arrive while build_pages is still creating the pages.
bool frmTEMPL_WIZARD::eventFilter(QObject* watched, QEvent* event) {
  if (imageEdit_ != nullptr && imageEdit_->event(watched, event)) return true;
  if (templates_ != nullptr) templates_->event(watched, event);
  return QDialog::eventFilter(watched, event);
}

void frmTEMPL_WIZARD::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would call reject() for Escape, so the key is taken here and goes no
  // further.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmTEMPL_WIZARD::reject() {
  // Once the wizard is closed, the base class may end the dialog. Before that, the request becomes
  // a click on "Close Wizard", and the window stays open unless the wizard closes it.
  if (wizard_->closed()) {
    QDialog::reject();
    return;
  }
  kit_->handle([this] { wizard_->cmdCANCEL_Click(); });
}

}  // namespace templates
