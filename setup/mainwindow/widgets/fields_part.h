#pragma once
// The overlay field editor as a part of the main window: the settings panel
// (frameITEMSET) with its eleven rows over the part's field editor, the
// scroll bar, the unsaved-settings marker, the description and the buttons
// that save, edit the playback programme, bind the overlay and show the
// template's information; the panel after each open step and after every
// change of the fields.

#include <QObject>

#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/programmes/programme_editor_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace workspace {
class RenderService;
class StateOwner;
}  // namespace workspace

namespace mainwindow {

class FieldEditor;
enum class TextSource;
class frmMAIN;
class TreePart;

// The window's child; builds frameITEMSET into frameSELECT (after the tree,
// before the overlay panel, in stacking and tab order), holds its controls
// and handles them, and handles the overlay panel's cmdTEMPL_INFO. The field
// editor works on the state of `owner` and saves the product tables into the
// pipeline's `pipelineState`; cmdMOVEMENT renders the template's
// times files through `render` and opens the programme editor on its state
// `programmeEditor` (all outlive the part). What its buttons need of the
// parts made after it, it asks through its signals.
class FieldsPart : public QObject, public FieldOps {
  Q_OBJECT

 public:
  FieldsPart(frmMAIN& window, workspace::StateOwner& owner, programmes::ProgrammeEditorOwner& programmeEditor,
             pipeline::PipelineOwner& pipelineState, workspace::RenderService& render);
  ~FieldsPart() override;

  // The editor behind the panel, made with the part's owner.
  FieldEditor& field_editor() { return *editor_; }

  bool save_items_enabled() override;
  bool save_items() override;
  bool settings_unsaved() override;
  void overlay_opening() override;
  void field_panel_opened(bool overlayOpen) override;
  void fields_edited() override;
  void show_programme_editor() override;
  bool overlay_open() override;
  void commit_field_edit() override;
  QStringList unwritten_files() override;

  // save_items, and a failed save told to the operator.
  void cmdSAVEITEMS_Click();
  void cmdMOVEMENT_Click();
  void cmdEDIT_DESRC_ITEM_Click();
  void cmdBIND_Click();
  void cmdTEMPL_INFO_Click();

  static constexpr int kItemRows = 11;
  QGroupBox* frameITEMSET = nullptr;
  QLabel* labITEM[kItemRows] = {};
  QLabel* labSELLIST[kItemRows] = {};
  QComboBox* lstITEM[kItemRows] = {};
  QComboBox* cmbITEM[kItemRows] = {};
  QScrollBar* scrollITEMSET = nullptr;
  QLabel* labNOITEMSETTINGS = nullptr;
  QLabel* imgUPDATE_SETTINGS = nullptr;
  QPushButton* cmdSAVEITEMS = nullptr;
  QPushButton* cmdMOVEMENT = nullptr;
  QLabel* labCOMMENT_ITEM = nullptr;
  QPushButton* cmdEDIT_DESRC_ITEM = nullptr;
  QPushButton* cmdBIND = nullptr;

 signals:
  // The overlay panel is to be shown anew (the description or the binding
  // changed, the programme editor closed).
  void overlay_panel_wanted();
  // The load summary is to be shown anew (after the binding changed).
  void load_results_wanted();
  // The template information asked to edit the overlay's template.
  void edit_template_wanted();

 private:
  class FieldKeys;
  class PartFieldServices;

  void build_itemset_frame();
  // The tree opened a node: an overlay (its tables loaded; page 1) or a
  // folder or the root (nothing to edit or save).
  void open_field_panel(bool overlayOpen);
  void build_field_panel();
  // The fields changed in the state: the panel shown anew (the text being
  // typed in a row's box stays) unless the change is the panel's own, and
  // the unsaved marker.
  void fields_changed();
  void refresh_field_panel();
  bool typing_in_row(int row) const;
  TextSource text_source(int row) const;
  void text_committed(int row);
  // Commits the text of the row being edited (the focus may still be there).
  void commit_row_text();
  void show_settings_changed();
  void field_row_focused(int row);
  void field_row_left(int row);
  bool field_row_key(int row, int key);
  void focus_field_row(int row);

  frmMAIN& window_;
  workspace::StateOwner& owner_;
  programmes::ProgrammeEditorOwner& programmeEditor_;
  workspace::RenderService& render_;
  std::unique_ptr<FieldEditor> editor_;
  bool fillingControls_ = false;  // FillingControls
  bool ownFieldEdit_ = false;     // the panel writes the operator's edit
  bool fieldButtonBusy_ = false;
};

// The window's fields part; nullptr in a window without one.
FieldsPart* fields_part(frmMAIN& window);

}  // namespace mainwindow
