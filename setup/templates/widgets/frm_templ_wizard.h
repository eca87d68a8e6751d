#pragma once
// The template wizard's window: one frame per step (only one shown at a
// time), "Close Wizard" and the brand logo outside the frames. A thin view
// over templates::TemplateWizard; open it through open_template_wizard
// (open_template_wizard.h). Each step's page builds its controls, connects
// them to its step of the wizard and writes them from it, in a class and
// file of its own (wizard_*_page.h); the window holds the pages and leads
// the wizard's refreshes to them.

#include <QDialog>

#include <memory>

#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_add_graphic_page.h"
#include "setup/templates/widgets/wizard_chosen_header.h"
#include "setup/templates/widgets/wizard_fields_page.h"
#include "setup/templates/widgets/wizard_finish_page.h"
#include "setup/templates/widgets/wizard_frame_times_page.h"
#include "setup/templates/widgets/wizard_graphics_page.h"
#include "setup/templates/widgets/wizard_image_edit_page.h"
#include "setup/templates/widgets/wizard_name_fonts_page.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/templates/widgets/wizard_programme_page.h"
#include "setup/templates/widgets/wizard_resize_page.h"
#include "setup/templates/widgets/wizard_resolution_page.h"
#include "setup/templates/widgets/wizard_templates_page.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class StepPages;
}

namespace templates {

// No Q_OBJECT: the handlers are connected through lambdas. The pages'
// controls are reached through the window by their object names.
class frmTEMPL_WIZARD : public QDialog,
                        public WizardView,
                        public TemplatesPageControls,
                        public ResolutionPageControls,
                        public GraphicsPageControls,
                        public AddGraphicPageControls,
                        public WizardChosenControls,
                        public NameFontsPageControls,
                        public FrameTimesPageControls,
                        public ImageEditPageControls,
                        public ResizePageControls,
                        public FieldsPageControls,
                        public ProgrammePageControls,
                        public FinishPageControls {
 public:
  // Builds the controls and runs Form_Load; the wizard works on the state
  // of `owner` and its own `wizardState` with `services` (the program's are
  // wizard_widget_services.h).
  frmTEMPL_WIZARD(QWidget* parent, workspace::StateOwner& owner, TemplatesOwner& wizardState, WizardServices& services);
  ~frmTEMPL_WIZARD() override;

  TemplateWizard& wizard() { return *wizard_; }
  // The frame of a step (nullptr for kNone).
  QGroupBox* step_frame(WizardStep step) const;
  QGroupBox* shown_frame() const;

  // WizardView.
  void show_step(WizardStep step) override;
  void refresh(WizardPart part) override;
  void show_template_menu() override;
  void close_wizard() override;

  // The title bar's close acts as "Close Wizard".
  void reject() override;

  // The controls outside the steps' frames, named as the language files name them.
  QPushButton* cmdCANCEL = nullptr;
  QLabel* imgBRAND1 = nullptr;

 protected:
  // The template tree's and the image editor's mouse and key events.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape never ends the wizard: it is pressed as often to close a
  // drop-down or to drop a choice as to leave.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_pages();
  void build_bottom_row();

  std::unique_ptr<TemplateWizard> wizard_;
  forms::StepPages* steps_ = nullptr;
  std::unique_ptr<WizardPageKit> kit_;
  std::unique_ptr<TemplatesPage> templates_;
  std::unique_ptr<ResolutionPage> resolution_;
  std::unique_ptr<GraphicsPage> graphics_;
  std::unique_ptr<AddGraphicPage> addGraphic_;
  std::unique_ptr<NameFontsPage> nameFonts_;
  std::unique_ptr<FrameTimesPage> frameTimes_;
  std::unique_ptr<ImageEditPage> imageEdit_;
  std::unique_ptr<ResizePage> resize_;
  std::unique_ptr<FieldsPage> fields_;
  std::unique_ptr<ProgrammePage> programme_;
  std::unique_ptr<FinishPage> finish_;
};

}  // namespace templates
