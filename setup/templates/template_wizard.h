#pragma once
// The template wizard without its window: the steps, the one way between
// them (show_wizard_step, which runs each step's entry operation), the
// launch modes, "Close Wizard", the template tree of step 1 with its
// commands and the screen-resolution step. The window (frmTEMPL_WIZARD)
// shows the models below and forwards its controls' events to the handlers;
// it learns what changed through WizardView.
//
// The state it works on, through the owner it is made with: templates (the
// launch request and the working state), the current overlay's template,
// the field table and the screen format of the start-up settings.

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

#include "setup/templates/crop_frame.h"
#include "setup/templates/finish_steps.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/resolution_step.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/template_tree.h"
#include "setup/templates/wizard_services.h"

namespace workspace {
class StateOwner;
struct MessageTable;
struct TemplatesState;
struct Workspace;
}

namespace templates {

// The steps; the numbers are the arguments of show_wizard_step.
enum WizardStep : int {
  kStepTemplates = 1,
  kStepResolution = 6,
  kStepGraphics = 7,
  kStepAddGraphic = 8,
  kStepNameFonts = 9,
  kStepFrameTimes = 10,
  kStepImageEdit = 11,
  kStepResize = 12,
  kStepFields = 20,
  kStepProgramme = 21,
  kStepFinish = 22,
};
inline constexpr int kWizardSteps[] = {1, 6, 7, 8, 9, 10, 11, 12, 20, 21, 22};

// The parts of the models a view shows.
enum class WizardPart {
  kTree,          // the nodes changed (refill, added or removed nodes)
  kTreeState,     // selection, enabled state, menu entries, information line
  kPreview,       // the preview of step 1
  kEditingName,   // "You are editing the template:" of steps 6 to 22
  kResolution,    // the lists of step 6
  kScreenOutline, // the screen outline of step 12
  kGraphics,      // step 7: the graphics list, the fonts, the ready state
  kGraphicInfo,   // step 7: the information line
  kAddGraphic,    // step 8: the format, the analysis text, the hourglass
  kChosenFile,    // the headers of steps 9 to 11
  kNameFonts,     // step 9
  kFrameTimesMode, // step 10: adding a new sequence or editing one
  kFrameTimes,    // step 10: the frame list, the selected time, the duration
  kImageEdit,     // step 11: the preview, the key group, the status pictures
  kCropFrame,     // step 11: the handles and shapes
  kProgress,      // steps 11 and 12: the progress display
  kResize,        // step 12
  kFields,        // step 20
  kFinish,        // step 22
};

// Keys of the template tree that run commands.
enum class TreeKey { kOther, kDelete, kCtrlC, kCtrlV, kCtrlE, kF2 };

class WizardView {
 public:
  virtual ~WizardView() = default;
  // Makes the step's frame the one shown.
  virtual void showStep(int step) = 0;
  virtual void refresh(WizardPart part) = 0;
  // Shows the template menu at the pointer (its entries call the mnu handlers).
  virtual void show_template_menu() = 0;
  // Unloads the window.
  virtual void close_wizard() = 0;
};

// The entries of the template menu.
struct TreeMenu {
  bool copy = false;
  bool paste = false;
  bool mkdir = false;
  bool mktempl = false;
  bool edit = false;
  bool rename = false;
  bool del = false;
  bool undoVisible = false;
  QString undoCaption;
};

class TemplateWizard {
 public:
  TemplateWizard(WizardView& view, workspace::StateOwner& owner, WizardServices& services);
  ~TemplateWizard();
  TemplateWizard(const TemplateWizard&) = delete;
  TemplateWizard& operator=(const TemplateWizard&) = delete;

  // The start: `previewArea` is the designed geometry of the step-1 picture,
  // `screenBox` the designed size of the screen outline of step 12 (it
  // stands for a 1920 x 1080 screen).
  void Form_Load(const QRect& previewArea, const QSize& screenBox);
  void show_wizard_step(int step);

  // The state the window shows.
  const workspace::Workspace& state() const;
  // The message table of the state.
  const workspace::MessageTable& messages() const;
  int step() const { return step_; }
  bool closed() const { return closed_; }
  // True inside a wait that lets the message loop run: the window then
  // passes no input on.
  bool waiting() const { return waitDepth_ > 0; }
  bool suppress_events() const { return suppressEvents_; }
  const TemplateTree& tree() const { return tree_; }
  const QString& selected_node() const { return selectedNode_; }
  bool tree_enabled() const { return treeEnabled_; }
  const TreeMenu& menu() const { return menu_; }
  const QString& listInfo() const { return listInfo_; }
  const TemplatePreview& preview() const { return preview_; }
  const QString& editing_name() const { return editingName_; }
  const ResolutionChoices& resolution() const { return resolution_; }
  const QSize& screen_outline() const { return screenOutline_; }
  bool tree_needs_refresh() const { return treeNeedsRefresh_; }

  // Step 1: the template tree.
  void fill_template_tree(const QString& key);
  void select_node(const QString& key);
  void TreeView1_NodeClick(const QString& key);
  // button 1 left, 2 right.
  void TreeView1_MouseUp(int button);
  void TreeView1_KeyUp(const QString& selectedKey, TreeKey key);
  void mnuCOPY_Click();
  void mnuPASTE_Click();
  void mnuMKDIR_Click();
  void mnuMKTEMPL_Click();
  void mnuEDITTEMPL_Click();
  void mnuREN_Click();
  void mnuDEL_Click();
  void mnuUNDO_Click();

  // Every step. When closing throws work away (a new template with its
  // graphics, or a step whose work is not written yet) the operator is
  // asked first; the wizard stays open unless the answer is OK.
  void cmdCANCEL_Click();
  // The question "Close Wizard" asks now; "" when nothing would be lost.
  QString close_question() const;

  // Step 6: the screen resolution.
  void listRESOLUTION_Click(int row);
  void listFRAMERATE_Click(int row);
  void cmdBACK_EDIT0_Click();
  void cmdNEXT_EDIT0_Click();

  // Step 7: the graphics list (its entries are TemplateGraphics).
  const GraphicsStep& graphics_step() const { return graphics_; }
  void cmdBACK_EDIT1_Click();
  void cmdNEXT_EDIT1_Click();
  void cmdGRAPHIC_ADD_Click();
  void cmdREFRESH_Click();
  // index: the entry clicked, from 1.
  void lstGRAPHIC_Click(int index);
  void cmdGRAPHIC_EDIT_Click();
  void cmdGRAPHIC_DEL_Click();

  // Step 8: the import.
  const AddGraphicStep& add_graphic_step() const { return addGraphic_; }
  // The option buttons optPSD ... optJPG: the format's code.
  void optFORMAT_Click(int code);
  void cmdNEXT_EDIT2_Click();

  // The header of step 9 (index 0), 10 (1) or 11 (2).
  const ChosenFileText& chosen_text(int index) const { return chosen_[index]; }

  // Step 9: name and fonts of a PSD or GIF.
  const NameFontsStep& name_fonts_step() const { return nameFonts_; }
  void txtEDIT3_CHOOSEN_RENAME_Change(const QString& text);
  void cmdNEXT_EDIT3_Click();
  // The fonts of the template (or of the graphic being added).
  const TemplateFontList& template_fonts() const { return fonts_; }

  // Step 10: true while a new sequence is added ("ADD THIS FILE>"), false
  // while an existing one is edited ("SAVE THE CHANGES>").
  bool adding_sequence() const { return addingSequence_; }
  const FrameTimesStep& frame_times_step() const { return frameTimes_; }
  // index: the frame clicked, from 1.
  void lstPNG_SEQ_Click(int index);
  void txtPNG_SEQ_TIME_Change(const QString& text);
  // On losing the focus and on Enter.
  void txtPNG_SEQ_TIME_Validate();
  void frame_time_up();
  void frame_time_down();
  // One step of an arrow (direction 1 up, 2 down); the window repeats it
  // while the arrow is held.
  void cmdPNG_SEQ_TIME_Step(int direction);
  void cmdFPS_Click();
  void cmdEDIT_THIS_FRAME_Click();
  void cmdNEXT_EDIT4_ADD_Click();
  void cmdNEXT_EDIT4_EDIT_Click();

  // Steps 11 and 12: the progress display.
  const WizardProgress& progress() const { return progress_; }

  // Step 11: the editing of a still image (its settings are
  // the state's templates.edit).
  const ImageEditStep& image_edit_step() const { return imageEdit_; }
  const CropFrame& crop_frame() const { return crop_; }
  void cmdEDIT_IMG_ROT_Click();
  void cmdEDIT_IMG_MIRROR_Click();
  void chkUSE_TRANSP_Click(bool checked);
  void scrollTRANSP_FUZZ_Change(int value);
  // x, y in the preview's own coordinates.
  void pictPREVIEWJ_MouseDown(int x, int y);
  void cmdNO_CROP_Click();
  void imgHANDLE_MouseDown(CropHandle h, double pointer);
  void imgHANDLE_MouseMove(CropHandle h, bool leftButton, double pointer);
  void imgHANDLE_MouseUp(CropHandle h);
  void cmdNEXT_EDIT5_Click();
  // Where the preview of step 11 is fitted (in its area's coordinates) and
  // the size of a crop handle.
  QRect edit_preview_area() const;
  static QSize crop_handle_size() { return QSize(12, 12); }

  // Step 12: resize and save.
  const ResizeStep& resize_step() const { return resize_; }
  void scrollRESIZE_Change(int value);
  void scrollRESIZE_Scroll(int value);
  void txtEDIT6_CHOOSEN_RENAME_Change(const QString& text);
  void cmdNEXT_EDIT6_Click();

  // Step 20: the template's fields (the state's fields.OverlayFields).
  const FieldsStep& fields_step() const { return fields_; }
  // index: the field or option clicked, from 1.
  void lstPSD_FIELDS_Click(int index);
  void optPSD_FIELD_TEXT_Click();
  void optPSD_FIELD_LIST_Click();
  void txtPSD_FIELD_USERNAME_Change(const QString& text);
  void cmdPSD_FIELD_ADD_Click();
  void cmdPSD_FIELDS_RENAME_Click();
  void cmdPSD_FIELDS_DELETE_Click();
  void lstPSD_FIELD_OPTIONS_Click(int index);
  void txtPSD_OPTION_USERNAME_Change(const QString& text);
  void cmdPSD_OPTION_ADD_Click();
  void cmdPSD_OPTION_RENAME_Click();
  void cmdPSD_OPTION_DELETE_Click();

  // Step 21: the playback programme.
  void cmdPROGRAMME_EDITOR_Click();

  // Step 22: description, preview picture, finish.
  const FinishStep& finish_step() const { return finish_; }
  void txtDESCRIPTION_Change(const QString& text);
  void cmdSELECT_IMAGE_Click();
  void cmdEDIT_PICTURE_Click();
  void cmdREFRESH_PREVIEW_Click();

  // The back and next buttons of the later steps.
  void cmdBACK_EDIT2_Click();
  void cmdBACK_EDIT3_Click();
  void cmdBACK_EDIT4_Click();
  void cmdBACK_EDIT5_Click();
  void cmdBACK_EDIT6_Click();
  void cmdBACK_EDIT10_Click();
  void cmdNEXT_EDIT10_Click();
  void cmdBACK_EDIT11_Click();
  void cmdNEXT_EDIT11_Click();
  void cmdBACK_EDIT12_Click();
  void cmdNEXT_EDIT12_Click();

 private:
  // Counts a wait that lets the message loop run.
  class Wait {
   public:
    explicit Wait(TemplateWizard& w) : w_(w) { ++w_.waitDepth_; }
    ~Wait() { --w_.waitDepth_; }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

   private:
    TemplateWizard& w_;
  };
  void start_mode1();
  void start_with_template();
  void finish_with_template();
  void close();
  // The request's TemplatePath emptied: the wizard made no template.
  void clear_template_path();
  // The wizard's working state changed through the owner (announced as
  // kTemplates).
  void change_templates(const std::function<void(workspace::TemplatesState&)>& edit);
  // The overlay folder the field and programme files are read from and
  // written to: the template's own, or `folder` (announced as kOverlay).
  void overlay_folder_is_template();
  void set_overlay_folder(const QString& folder);
  void delete_created_template();
  void enterStep(int step);
  void enter_resolution_step();
  void show_template_preview();
  void clear_template_preview();
  void update_menu();
  // Adds and selects the node of a template just made in the parent's
  // folder; an empty name only enables the tree again.
  void show_new_template(const QString& parentKey, const QString& name);
  QString ask_name(const QString& prompt, const QString& title, const QString& text);
  bool template_holds_psd() const;

  // Steps 7 to 9.
  void build_graphics_list();
  void enter_add_graphic_step();
  void enter_name_fonts_step();
  void show_chosen_file(const QString& info);
  // Analyses the chosen PSD or GIF in the scratch template; false when the
  // analysis gave no times file for it.
  bool analyse_in_scratch();
  bool measure_chosen_image();
  void refuse_chosen_file();
  // Makes the template self-contained in fonts; false after message 149.
  bool copy_template_fonts();
  void restore_template_fonts(const QString& path);

  // Steps 10 to 12.
  void fill_frame_times_list();
  void show_sequence_duration();
  void save_frame_times(const QString& base);
  void build_edit_preview();
  void fail_edit_preview();
  void show_resize_step();
  void show_wizard_progress(bool visible);
  void set_wizard_progress(int percent);
  // Steps 20 to 22.
  void fill_fields_step();
  void show_field();
  void prepare_programme_step();
  void prepare_finish_step();
  void show_finish_picture();
  // The template's sample picture from `picture`; the picture's size goes
  // into the image size of the working state.
  void make_sample(const QString& picture, const QString& folder);
  // Writes the template's files; false when a font is not in the template.
  bool finish_template();

  // A picture's new name: false (after the Part's messages) when it is empty,
  // not a plain name, or names a file the operator keeps.
  bool accept_graphic_name(QString& name, const QString& suffix, QString& fileName);

  WizardView& view_;
  workspace::StateOwner& owner_;
  WizardServices& services_;
  int step_ = 0;
  bool closed_ = false;
  int waitDepth_ = 0;
  bool suppressEvents_ = false;
  bool treeNeedsRefresh_ = false;

  TemplateTree tree_;
  QString selectedNode_;
  QString copiedNode_;
  QString lastRecycled_;
  int removedFolderCount_ = 0;
  bool treeEnabled_ = true;
  TreeMenu menu_;
  QString listInfo_;
  QRect previewArea_;
  TemplatePreview preview_;

  QSize screenBox_;
  QSize screenOutline_;
  QString editingName_;
  ResolutionChoices resolution_;

  // The folder made by the start in mode 2; the only one "Close Wizard"
  // deletes.
  QString createdTemplate_;

  GraphicsStep graphics_;
  AddGraphicStep addGraphic_;
  ChosenFileText chosen_[3];
  NameFontsStep nameFonts_;
  TemplateFontList fonts_;
  bool addingSequence_ = true;
  FrameTimesStep frameTimes_;
  common::LongList workTimes_;  // the frame times being edited
  WizardProgress progress_;
  ImageEditStep imageEdit_;
  CropFrame crop_;
  ResizeStep resize_;
  FieldsStep fields_;
  FinishStep finish_;
  QString readmeRead_;  // the readme the description came from
};

}  // namespace templates
