/*
 * Lets the user edit the template's fields and their options. The field table in the owner's state
 * is the data; shown_ is the window's copy, with the 1-based selection in field and option. The
 * edit handlers change the table through the owner, and those that alter what is listed then bring
 * shown_ into line and refresh the view. enter() drops the whole selection and show_field() drops
 * the option, so a handler that needs one selects it again afterwards. Next writes the table to
 * the fields file.
 */
#include "setup/templates/fields_step.h"

#include <functional>

#include "common/strings.h"
#include "setup/pipeline/template_keys.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_context.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::Answer;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;
using workspace::OverlayField;

namespace {

using FieldTable = common::List<OverlayField>;

const FieldTable& table(const workspace::StateOwner& owner) { return owner.state().fields.OverlayFields; }

// The field table changed through the owner (announced as kFields).
void change_table(workspace::StateOwner& owner, const std::function<void(FieldTable&)>& edit) {
  owner.change(workspace::Aspect::kFields, [&edit](workspace::Workspace& w) { edit(w.fields.OverlayFields); });
}

// The list with `item` inserted at `position` (1-based); the later entries move up.
template <typename T>
void insert_at(common::List<T>& list, int position, const T& item) {
  // A position past the end appends: in a list of 3, position 4 becomes the last entry, and
  // position 1 in an empty list, where the loop does not run, becomes the only one.
  common::List<T> rebuilt;
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (i == position) rebuilt.append(item);
    rebuilt.append(list[i]);
  }
  if (position > list.upper_bound()) rebuilt.append(item);
  list = rebuilt;
}

template <typename T>
void remove_at(common::List<T>& list, int position) {
  common::List<T> rebuilt;
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (i != position) rebuilt.append(list[i]);
  }
  list = rebuilt;
}

QStringList keys_of(const common::StringList& list) {
  QStringList out;
  for (const QString& s : list) out << s;
  return out;
}

}  // namespace

void WizardFields::enter() {
  shown_ = FieldsStep();
  if (context_.template_holds_psd()) {
    for (const OverlayField& f : table(context_.owner)) shown_.fields << f.Field;
    shown_.setupVisible = true;
    check_fields();
  }
  context_.view.refresh(WizardPart::kFields);
}

// The fields against the tokens the template's last analysis found.
void WizardFields::check_fields() {
  const workspace::Workspace& w = context_.owner.state();
  shown_.check = pipeline::template_field_warnings(w.messages, w.overlay.TemplateFolder, w.fields.OverlayFields);
}

void WizardFields::show_field() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  const OverlayField& f = table(context_.owner)[n];
  shown_.userName = f.Comment;
  shown_.options = keys_of(f.Texts);
  // The old option number belongs to the field shown before, or to a list that has changed since.
  shown_.option = 0;
  shown_.detailVisible = true;
  shown_.list = f.Type != workspace::FieldType::kText;
  shown_.optionNameVisible = shown_.list;
  shown_.optionName.clear();
  context_.view.refresh(WizardPart::kFields);
}

void WizardFields::lstPSD_FIELDS_Click(int index) {
  if (index < 1 || index > table(context_.owner).upper_bound()) return;
  shown_.field = index;
  show_field();
}

void WizardFields::optPSD_FIELD_TEXT_Click() {
  if (shown_.field < 1 || shown_.field > table(context_.owner).upper_bound()) return;
  // Only the type changes. The options stay in the table, so switching back to a list brings them
  // up again.
  change_table(context_.owner, [this](FieldTable& t) { t[shown_.field].Type = workspace::FieldType::kText; });
  show_field();
}

void WizardFields::optPSD_FIELD_LIST_Click() {
  if (shown_.field < 1 || shown_.field > table(context_.owner).upper_bound()) return;
  change_table(context_.owner, [this](FieldTable& t) { t[shown_.field].Type = workspace::FieldType::kList; });
  show_field();
}

void WizardFields::txtPSD_FIELD_USERNAME_Change(const QString& text) {
  // The box keeps the text exactly as typed, while the table gets it without the outer blanks;
  // otherwise a blank typed before the next word would vanish from shown_ at once.
  shown_.userName = text;
  if (shown_.field < 1 || shown_.field > table(context_.owner).upper_bound()) return;
  change_table(context_.owner, [this, &text](FieldTable& t) { t[shown_.field].Comment = common::trim_blanks(text); });
}

void WizardFields::lstPSD_FIELD_OPTIONS_Click(int index) {
  if (shown_.field < 1 || shown_.field > table(context_.owner).upper_bound()) return;
  const OverlayField& f = table(context_.owner)[shown_.field];
  if (index < 1 || index > f.Texts.upper_bound()) return;
  shown_.option = index;
  // TextComments may be shorter than Texts; an option beyond its end is shown with an empty user
  // name.
  shown_.optionName = index <= f.TextComments.upper_bound() ? f.TextComments[index] : QString();
  context_.view.refresh(WizardPart::kFields);
}

void WizardFields::txtPSD_OPTION_USERNAME_Change(const QString& text) {
  shown_.optionName = text;
  if (shown_.field < 1 || shown_.field > table(context_.owner).upper_bound()) return;
  if (shown_.option < 1 || shown_.option > table(context_.owner)[shown_.field].TextComments.upper_bound()) return;
  change_table(context_.owner, [this, &text](FieldTable& t) {
    t[shown_.field].TextComments[shown_.option] = common::trim_blanks(text);
  });
}

void WizardFields::cmdPSD_FIELD_ADD_Click() {
  const QString name =
      common::trim_blanks(context_.services.ask_plain_text(MSG(context_.messages(), msg::kAddNewFieldNameText),
                                                           MSG(context_.messages(), msg::kAddNewFieldName), QString()));
  if (name.isEmpty()) return;
  OverlayField f;
  f.Field = name;
  f.Comment = name;
  f.Type = workspace::FieldType::kText;
  f.Selected = 0;
  f.Count = 0;
  // The new field goes right after the selected one: with field 2 of 5 selected it becomes number
  // 3. With none selected it goes to the front. This is worked out before enter() clears the
  // selection.
  const int position = shown_.field >= 1 && shown_.field <= table(context_.owner).upper_bound() ? shown_.field + 1 : 1;
  change_table(context_.owner, [position, &f](FieldTable& t) { insert_at(t, position, f); });
  // enter() rebuilds the list of keys with nothing selected, so the click has to come after it to
  // open the new field.
  enter();
  lstPSD_FIELDS_Click(position);
}

void WizardFields::cmdPSD_FIELDS_RENAME_Click() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  const QString name =
      common::trim_blanks(context_.services.ask_plain_text(MSG(context_.messages(), msg::kRenameFieldTextSetting),
                                                           MSG(context_.messages(), msg::kChangeFieldName),
                                                           table(context_.owner)[n].Field));
  if (name.isEmpty()) return;
  change_table(context_.owner, [n, &name](FieldTable& t) { t[n].Field = name; });
  // The one entry is patched instead of calling enter(), which would lose the selection. n counts
  // from 1, the QStringList from 0. The check is repeated because the new key may match other
  // tokens than the old one did.
  shown_.fields[n - 1] = name;
  check_fields();
  context_.view.refresh(WizardPart::kFields);
}

void WizardFields::cmdPSD_FIELDS_DELETE_Click() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  if (wizard_box(context_.owner, MSG(context_.messages(), msg::kDeleteFieldTextSetting), msg::kDeleteField,
                 Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk)
    return;
  change_table(context_.owner, [n](FieldTable& t) { remove_at(t, n); });
  // No field is selected afterwards, so the old number is not applied to the field that moved into
  // the gap.
  enter();
}

void WizardFields::cmdPSD_OPTION_ADD_Click() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  const QString name =
      common::trim_blanks(context_.services.ask_plain_text(MSG(context_.messages(), msg::kAddNewOptionSelected),
                                                           MSG(context_.messages(), msg::kAddNewOption), QString()));
  if (name.isEmpty()) return;
  const int count = table(context_.owner)[n].Texts.upper_bound();
  const int position = shown_.option >= 1 && shown_.option <= count ? shown_.option + 1 : 1;
  change_table(context_.owner, [n, position, &name](FieldTable& t) {
    OverlayField& f = t[n];
    // The two lists are paired by position, so the names are first brought to the length of the
    // options. With 3 options but 1 name, an insert at 3 would otherwise append the new name at 2
    // and give it to the wrong option.
    f.TextComments.resize(f.Texts.upper_bound());
    insert_at(f.Texts, position, name);
    insert_at(f.TextComments, position, name);
    f.Count = f.Texts.upper_bound();
  });
  show_field();
  lstPSD_FIELD_OPTIONS_Click(position);
}

void WizardFields::cmdPSD_OPTION_RENAME_Click() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  const OverlayField& f = table(context_.owner)[n];
  const int o = shown_.option;
  if (o < 1 || o > f.Texts.upper_bound()) return;
  const QString name =
      common::trim_blanks(context_.services.ask_plain_text(MSG(context_.messages(), msg::kChangeTextOption),
                                                           MSG(context_.messages(), msg::kChangeOption), f.Texts[o]));
  if (name.isEmpty()) return;
  change_table(context_.owner, [n, o, &name](FieldTable& t) { t[n].Texts[o] = name; });
  // Patched in place, so the option stays selected; its user name in TextComments is untouched.
  shown_.options[o - 1] = name;
  context_.view.refresh(WizardPart::kFields);
}

void WizardFields::cmdPSD_OPTION_DELETE_Click() {
  const int n = shown_.field;
  if (n < 1 || n > table(context_.owner).upper_bound()) return;
  const int o = shown_.option;
  if (o < 1 || o > table(context_.owner)[n].Texts.upper_bound()) return;
  if (wizard_box(context_.owner, MSG(context_.messages(), msg::kDeleteOptionConfirm), msg::kDeleteOption,
                 Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk)
    return;
  change_table(context_.owner, [n, o](FieldTable& t) {
    OverlayField& f = t[n];
    // Both lists get one length and then lose the same position, so the options that move down
    // keep their own user names. Count has to follow Texts here as it does when an option is
    // added.
    f.TextComments.resize(f.Texts.upper_bound());
    remove_at(f.Texts, o);
    remove_at(f.TextComments, o);
    f.Count = f.Texts.upper_bound();
  });
  show_field();
}

// "TEXTS/SETTINGS OK, NEXT>": every field with options starts on its first.
void WizardFields::cmdNEXT_EDIT10_Click() {
  change_table(context_.owner, [](FieldTable& t) {
    for (OverlayField& f : t) {
      // Selected counts from 1; a field without options keeps the value it has.
      if (f.Texts.upper_bound() >= 1) f.Selected = 1;
    }
  });
  // A table that could not be written is said and stays on this step.
  const QString fields = context_.owner.state().overlay.TemplateFolder + workspace::kFieldsFileName;
  if (!workspace::save_fields_ini(context_.owner.state(), fields)) {
    workspace::report_unwritten_files(context_.owner, {fields});
    return;
  }
  // The table is the same as at the change above; this second notice comes once the file holds it
  // too.
  context_.owner.announce(workspace::Aspect::kFields);
  context_.show_step(WizardStep::kProgramme);
}

// Nothing is saved on the way back: the edits are in the state's table already, but not in the
// file.
void WizardFields::cmdBACK_EDIT10_Click() { context_.show_step(WizardStep::kGraphics); }

}  // namespace templates
