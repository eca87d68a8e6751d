#pragma once
// The overlay field editor's logic: the rows of the settings panel over
// OverlayFields (eleven rows, a page starting at PageStart, the current
// field), storing a chosen entry or a typed text, the unsaved-changes
// marker, the description, and saving the open overlay's settings
// ("fields.ini", the product tables, "tv_descr.ini"). The panel's window
// (frameITEMSET) only shows build_field_panel and passes the operator's
// actions in.
//
// Fields are numbered from 1 as in OverlayFields. A field of Type 2 is a
// list field (its texts are the options); any other is a text field (its
// texts are the ones known so far; a typed text is added at the top once
// per opening of the overlay, later typing replaces it; a typed text is new
// also where it reads as one already held).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "setup/pipeline/descriptor.h"
#include "setup/workspace/tables.h"

namespace workspace {
class RenderService;
class StateOwner;
}  // namespace workspace

namespace mainwindow {

inline constexpr int kFieldRows = 11;
inline constexpr int kDescriptionLength = 60;

// One row of the panel as build_field_panel fills it.
struct FieldRow {
  bool visible = false;
  int field = 0;         // the field's number
  QString caption;       // labITEM: " n. " + comment (or the key)
  bool list = false;     // lstITEM (list field) or cmbITEM (text field)
  bool current = false;  // the highlight colour
  QStringList entries;
  int position = -1;  // the entry selected; -1 none (an empty text part)
};

struct FieldPanel {
  FieldRow rows[kFieldRows];
  bool hasFields = false;      // cmdSAVEITEMS enabled, labNOITEMSETTINGS hidden
  bool scrollVisible = false;  // 12 fields or more
  int scrollMaximum = 0;       // the number of fields
  int scrollValue = 0;         // CurrentField
};

// The keys the text boxes pass on.
enum class FieldKey { kUp, kDown, kEnter, kOther };

// Where a text box's text comes from: an entry of its list (as the panel
// filled the box, or picked from the drop-down), or typed into the box
// since.
enum class TextSource { kList, kTyped };

class FieldEditor {
 public:
  // The editor of the owner's fields; it changes them through the owner,
  // and a save the product tables through the pipeline's holder.
  FieldEditor(workspace::StateOwner& owner, pipeline::PipelineOwner& pipeline) : owner_(owner), pipeline_(pipeline) {}

  // The tree opened an overlay (its tables are loaded): the page starts at
  // field 1, the number of texts of every field is remembered as read, the
  // marker is hidden and saving is possible.
  void open_overlay();
  // The tree opened a folder or the root: nothing to save.
  void close_overlay();
  // An overlay is open (saving and the buttons work on it).
  bool overlay_open() const;

  int field_count() const;
  FieldPanel build_field_panel() const;

  int PageStart = 1;
  int CurrentField = 1;  // kept when another overlay is opened

  // The operator moved the focus into row `row`.
  void focus_row(int row);
  // The scroll bar was moved to `value`.
  void scroll_to(int value);
  // A key in the text box of row `row` holding `text`: Up, Down and Enter
  // move the current field (after committing the text to that row's
  // field); Enter commits the text also on the last field. The row to
  // focus afterwards, or -1 when nothing moved.
  int key_down(int row, FieldKey key, const QString& text, TextSource source);
  // The drop-down list of row `row` chose `position` (-1 none).
  void list_click(int row, int position);
  // The text box of row `row` was left holding `text`: an entry of the
  // list is chosen; a typed text is stored as text 1, also one that reads
  // as a text already held (so is an empty text left where the box showed
  // nothing chosen).
  void commit_text(int row, const QString& text, TextSource source);

  // The description: a text that is not empty replaces it (cut to 60
  // characters). True when it changed.
  bool set_description(const QString& text);

  // The unsaved-changes marker (imgUPDATE_SETTINGS).
  bool settings_changed() const { return changed_; }
  void mark_settings_changed() { changed_ = true; }
  void clear_settings_changed() { changed_ = false; }

  // cmdSAVEITEMS: "fields.ini", the product tables and "tv_descr.ini" of
  // the open overlay; true when both files were written: the marker is
  // hidden. False when no overlay is open (nothing written), or when a file
  // could not be written: the settings then count as unsaved (the marker
  // shows) and last_save() names the files.
  [[nodiscard]] bool save();
  const pipeline::SettingsSave& last_save() const { return lastSave_; }

 private:
  const common::List<workspace::OverlayField>& fields() const;
  // The field shown in row `row`, 0 when the row shows none.
  int row_field(int row) const;
  void set_selected(int field, int32_t selected);
  void store_text(int field, const QString& text);

  workspace::StateOwner& owner_;
  pipeline::PipelineOwner& pipeline_;

  QString opened_;              // the open overlay's folder, "" none
  std::vector<int> textsRead_;  // by field number
  bool changed_ = false;
  pipeline::SettingsSave lastSave_;
};

// What the buttons around the panel open; the main window gives its own.
class FieldEditorServices {
 public:
  virtual ~FieldEditorServices() = default;
  // The text-input box (title, prompt, text, maximum length); "" after
  // Cancel.
  virtual QString ask_text(const QString& title, const QString& prompt, const QString& text, int maxLength) = 0;
  virtual void programme_editor() = 0;  // frmPROGRAMME, modal
  virtual void bind_dialog() = 0;       // frmBIND_OVERLAY and "bind.ini"
  // frmTEMPL_INFO, modal; true when the operator asked to edit the template.
  virtual bool template_info() = 0;
  virtual void edit_template() = 0;  // the tree's edit_template
  virtual void show_overlay_properties() = 0;
  virtual void show_load_results() = 0;
};

// What the operator chose for the open overlay's unsaved settings before
// the tree opens another node.
enum class LeaveOverlay { kSave, kDiscard, kStay };
// The question (Yes saves, No drops, Cancel stays; Yes is the default):
// the first line of message 5 and the overlay's name, under message 4.
LeaveOverlay ask_leave_overlay(workspace::StateOwner& owner, const QString& overlayName);

// cmdEDIT_DESRC_ITEM: asks for the description; true when it changed.
bool edit_description(workspace::StateOwner& owner, FieldEditor& editor, FieldEditorServices& services);
// cmdMOVEMENT: the template's times files (through `render`), the programme
// editor, the marker when the screen values changed, the overlay panel.
void edit_movement(workspace::StateOwner& owner, workspace::RenderService& render, FieldEditor& editor,
                   FieldEditorServices& services);
// cmdBIND: the bind dialog, then the overlay panel and the load results.
void edit_binding(workspace::StateOwner& owner, FieldEditorServices& services);
// cmdTEMPL_INFO: the template information, then edit_template when asked.
void show_template_info(FieldEditorServices& services);

}  // namespace mainwindow
