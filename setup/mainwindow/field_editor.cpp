/*
 * Keeps the page and current field of the settings panel and turns the operator's actions into
 * changes of the overlay's fields. Rows map to field numbers through row_field, so what a row
 * means depends on PageStart at that moment. Changes go through the state owner, and edits raise
 * the unsaved marker, which a successful save, opening or closing clears. open_overlay must run
 * once the overlay's tables are loaded, as store_text relies on the text counts it remembers. The
 * free functions at the end run the dialogs around the panel.
 */
#include "setup/mainwindow/field_editor.h"

#include <algorithm>

#include "common/linefiles.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/descriptor.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::OverlayField;

namespace {

int text_count(const OverlayField& f) { return f.Texts.upper_bound(); }

QStringList entries_of(const OverlayField& f) {
  QStringList entries;
  for (int i = 1; i <= text_count(f); ++i) entries << f.Texts[i];
  return entries;
}

// The entry (from 1) of a text field's box that holds an entry of its list:
// the entry the panel showed selected when the text is its, else the first
// of the field's texts that reads so (one picked from the drop-down); 0
// when the box holds none (it showed nothing chosen). A field without texts
// shows one empty entry, which counts only where the panel selected it.
int32_t box_entry(const OverlayField& f, const QString& text) {
  const int count = text_count(f);
  // Has to follow build_field_panel, where a choice past the end shows the first entry. With 3
  // texts and Selected 5 the box showed text 1, so an untouched box counts as entry 1, not as a
  // new text.
  const int32_t shown = f.Selected > std::max(count, 1) ? 1 : f.Selected;
  if (shown >= 1 && (count == 0 ? QString() : f.Texts[shown]) == text) return shown;
  for (int i = 1; i <= count; ++i) {
    if (f.Texts[i] == text) return i;
  }
  return 0;
}

QString caption_of(int n, const OverlayField& f) {
  return QStringLiteral(" %1. ").arg(n) + (f.Comment.isEmpty() ? f.Field : f.Comment);
}

}  // namespace

const common::List<OverlayField>& FieldEditor::fields() const { return owner_.state().fields.OverlayFields; }

void FieldEditor::set_selected(int field, int32_t selected) {
  owner_.change(workspace::Aspect::kFields,
                [&](workspace::Workspace& w) { w.fields.OverlayFields[field].Selected = selected; });
}

void FieldEditor::open_overlay() {
  opened_ = owner_.state().overlay.OverlayFolder;
  // Slot 0 stays unused so that the field number is the index. The counts are not updated when a
  // text is typed, which is how store_text recognises one.
  textsRead_.assign(static_cast<size_t>(field_count()) + 1, 0);
  for (int n = 1; n <= field_count(); ++n) textsRead_[static_cast<size_t>(n)] = text_count(fields()[n]);
  PageStart = 1;
  clear_settings_changed();
}

void FieldEditor::close_overlay() {
  opened_.clear();
  textsRead_.clear();
  clear_settings_changed();
}

bool FieldEditor::overlay_open() const {
  // The remembered folder must still be the state's current overlay, and its programme file must
  // exist on disk at the time of the call.
  return !opened_.isEmpty() && opened_ == owner_.state().overlay.OverlayFolder &&
         platform::is_file(platform::resolve_case(platform::join_path(opened_, workspace::kProgrammeFileName)));
}

int FieldEditor::field_count() const { return fields().upper_bound(); }

int FieldEditor::row_field(int row) const {
  if (row < 0 || row >= kFieldRows) return 0;
  // With PageStart 5, row 3 shows field 8; rows past the last field give 0, which the callers
  // treat as nothing to do.
  const int n = PageStart + row;
  return n >= 1 && n <= field_count() ? n : 0;
}

FieldPanel FieldEditor::build_field_panel() const {
  FieldPanel panel;
  for (int r = 0; r < kFieldRows; ++r) {
    const int n = row_field(r);
    if (n == 0) continue;
    const OverlayField& f = fields()[n];
    FieldRow& row = panel.rows[r];
    row.visible = true;
    row.field = n;
    row.caption = caption_of(n, f);
    row.current = n == CurrentField;
    row.list = f.Type == workspace::FieldType::kList;
    row.entries = entries_of(f);
    if (row.list) {
      // Selected counts from 1, positions from 0. A list field with a choice out of range shows
      // none, while a text field past its end falls back to the first entry.
      row.position = f.Selected >= 1 && f.Selected <= row.entries.size() ? f.Selected - 1 : -1;
    } else {
      if (row.entries.isEmpty()) row.entries << QString();
      if (f.Selected > row.entries.size()) {
        row.position = 0;
      } else {
        row.position = f.Selected - 1;  // 0 selects nothing
      }
    }
  }
  const int count = field_count();
  panel.hasFields = count > 0;
  panel.scrollVisible = count >= kFieldRows + 1;
  panel.scrollMaximum = count;
  // CurrentField may come from an overlay with more fields, so it is limited here; without fields
  // both bounds are 0.
  panel.scrollValue = std::clamp(CurrentField, count > 0 ? 1 : 0, count);
  return panel;
}

void FieldEditor::focus_row(int row) {
  const int n = row_field(row);
  if (n != 0) CurrentField = n;
}

void FieldEditor::scroll_to(int value) {
  // With no fields the upper bound of the clamp would lie below its lower bound, which std::clamp
  // does not allow.
  if (field_count() == 0) return;
  CurrentField = std::clamp(value, 1, field_count());
  // Moves the page just far enough: from PageStart 1, value 15 gives PageStart 5, so fields 5 to
  // 15 show and the current one is in the last row.
  if (CurrentField > PageStart + kFieldRows - 1) PageStart = CurrentField - (kFieldRows - 1);
  if (CurrentField < PageStart) PageStart = CurrentField;
}

int FieldEditor::key_down(int row, FieldKey key, const QString& text, TextSource source) {
  int next = CurrentField;
  if (key == FieldKey::kUp && CurrentField >= 2) next = CurrentField - 1;
  if ((key == FieldKey::kDown || key == FieldKey::kEnter) && CurrentField < field_count()) next = CurrentField + 1;
  // Enter confirms the text also where the current field cannot move (the
  // last field), as leaving the box does.
  if (next == CurrentField) {
    if (key == FieldKey::kEnter) commit_text(row, text, source);
    return -1;
  }
  // The text belongs to the row it was typed in, before the page moves.
  commit_text(row, text, source);
  CurrentField = next;
  if (CurrentField < PageStart) PageStart = CurrentField;
  if (CurrentField > PageStart + kFieldRows - 1) PageStart = CurrentField - (kFieldRows - 1);
  // The row is counted on the moved page: Down from field 11 with PageStart 1 makes PageStart 2
  // and returns row 10.
  return CurrentField - PageStart;
}

void FieldEditor::list_click(int row, int position) {
  const int n = row_field(row);
  if (n == 0 || fields()[n].Type != workspace::FieldType::kList) return;
  const int32_t selected = position >= 0 && position < text_count(fields()[n]) ? position + 1 : 0;
  if (selected == fields()[n].Selected) return;
  set_selected(n, selected);
  mark_settings_changed();
}

void FieldEditor::commit_text(int row, const QString& boxText, TextSource source) {
  // A pasted NUL ends the text, as it ends it in every file of the overlay.
  const QString text = common::text_before_nul(boxText);
  const int n = row_field(row);
  if (n == 0 || fields()[n].Type == workspace::FieldType::kList) return;
  const OverlayField& f = fields()[n];
  // 0 sends the text on to store_text: a typed text gets there directly, one from the list only
  // when it matches no entry.
  const int32_t selected = source == TextSource::kTyped ? 0 : box_entry(f, text);
  if (selected != 0) {
    if (selected != f.Selected) {
      set_selected(n, selected);
      mark_settings_changed();
    }
    return;
  }
  // A typed text chooses no entry of the list, not even one that reads the
  // same: the field's choice has changed when it had one.
  if (f.Selected != 0) mark_settings_changed();
  store_text(n, text);
}

void FieldEditor::store_text(int field, const QString& text) {
  const size_t index = static_cast<size_t>(field);
  const int read = index < textsRead_.size() ? textsRead_[index] : 0;
  const OverlayField& f = fields()[field];
  // More texts than at opening means text 1 was typed since: with 3 read and 4 held it is
  // overwritten, with 3 held a new one goes on top.
  if (text_count(f) > read && text_count(f) >= 1) {
    // A text typed since the overlay was opened: it is replaced.
    const bool differs = f.Texts[1] != text || f.Selected != 1;
    owner_.change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
      OverlayField& g = w.fields.OverlayFields[field];
      g.Texts[1] = text;
      g.Selected = 1;
    });
    if (differs) mark_settings_changed();
    return;
  }
  owner_.change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
    OverlayField& g = w.fields.OverlayFields[field];
    // Both lists are rebuilt together so that each comment moves down with its text; missing
    // comments are filled with empty ones to keep the numbering equal.
    common::StringList texts;
    common::StringList comments;
    texts.append(text);
    comments.append(QString());
    for (int i = 1; i <= g.Texts.upper_bound(); ++i) {
      texts.append(g.Texts[i]);
      comments.append(i <= g.TextComments.upper_bound() ? g.TextComments[i] : QString());
    }
    g.Texts = texts;
    g.TextComments = comments;
    g.Count = texts.upper_bound();
    g.Selected = 1;
  });
  mark_settings_changed();
}

bool FieldEditor::set_description(const QString& text) {
  if (text.isEmpty()) return false;
  // Cut before comparing, so a longer text whose first 60 characters match the present description
  // is no change.
  const QString comment = text.left(kDescriptionLength);
  if (comment == owner_.state().fields.OverlayComment) return false;
  owner_.change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayComment = comment; });
  mark_settings_changed();
  return true;
}

bool FieldEditor::save() {
  // Cleared first, so that last_save() does not show an earlier save's result when no overlay is
  // open.
  lastSave_ = pipeline::SettingsSave();
  if (!overlay_open()) return false;
  lastSave_ = pipeline::save_overlay_settings(owner_, pipeline_);
  if (!lastSave_.ok()) {
    mark_settings_changed();
    return false;
  }
  clear_settings_changed();
  return true;
}

LeaveOverlay ask_leave_overlay(workspace::StateOwner& owner, const QString& overlayName) {
  const workspace::MessageTable& messages = owner.state().messages;
  const QString crlf = QStringLiteral("\r\n");
  const QString text = MSG(messages, msg::kChangedButNotSaved).split(crlf).value(0) + crlf + crlf + overlayName + crlf +
                       crlf + MSG(messages, msg::kLeaveOverlayQuestion);
  switch (owner.services().ask(text, MSG(messages, msg::kDataNotSaved), workspace::Buttons::kYesNoCancel,
                               workspace::BoxIcon::kExclamation)) {
    case workspace::Answer::kYes: return LeaveOverlay::kSave;
    case workspace::Answer::kNo: return LeaveOverlay::kDiscard;
    // Cancel, and whatever else is not Yes or No, answers kStay, so nothing is saved or dropped
    // without a clear choice.
    default: return LeaveOverlay::kStay;
  }
}

bool edit_description(workspace::StateOwner& owner, FieldEditor& editor, FieldEditorServices& services) {
  if (!editor.overlay_open()) return false;
  const workspace::Workspace& w = owner.state();
  const QString text =
      services.ask_text(MSG(w.messages, msg::kEnterComment), MSG(w.messages, msg::kEnterCommentOverlay),
                        w.fields.OverlayComment, kDescriptionLength);
  return editor.set_description(text);
}

void edit_movement(workspace::StateOwner& owner, workspace::RenderService& render, FieldEditor& editor,
                   FieldEditorServices& services) {
  if (!editor.overlay_open()) return;
  const workspace::Workspace& w = owner.state();
  render.render_template(w.settings.TemplatesFolder, w.overlay.TemplateName, w.overlay.OverlayFolder);
  // A copy, since the programme editor may change the state; a reference could then compare the
  // new values with themselves.
  const workspace::StartupSettings before = w.startup;
  services.programme_editor();
  const workspace::StartupSettings& after = owner.state().startup;
  if (after.ScreenWidth != before.ScreenWidth || after.ScreenHeight != before.ScreenHeight ||
      after.ScreenFps != before.ScreenFps) {
    editor.mark_settings_changed();
  }
  services.show_overlay_properties();
}

void edit_binding(workspace::StateOwner& owner, FieldEditorServices& services) {
  services.bind_dialog();
  services.show_overlay_properties();
  workspace::restore_pellam_results(owner);
  services.show_load_results();
}

void show_template_info(FieldEditorServices& services) {
  if (services.template_info()) services.edit_template();
}

}  // namespace mainwindow
