// Step 20 of the template wizard: the template's fields (a text, or a
// settings list) with their options and user-friendly names, saved into
// "fields.ini".

#include <functional>

#include "common/strings.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/wizard_boxes.h"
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

constexpr int kFieldNameLength = 80;

using FieldTable = common::List<OverlayField>;

const FieldTable& table(const workspace::StateOwner& owner) { return owner.state().fields.OverlayFields; }

// The field table changed through the owner (announced as kFields).
void change_table(workspace::StateOwner& owner, const std::function<void(FieldTable&)>& edit) {
  owner.change(workspace::Aspect::kFields, [&edit](workspace::Workspace& w) { edit(w.fields.OverlayFields); });
}

// The list with `item` inserted at `position` (1-based); the later entries move up.
template <typename T>
void insertAt(common::List<T>& list, int position, const T& item) {
  common::List<T> rebuilt;
  for (int i = 1; i <= list.upperBound(); ++i) {
    if (i == position) rebuilt.append(item);
    rebuilt.append(list[i]);
  }
  if (position > list.upperBound()) rebuilt.append(item);
  list = rebuilt;
}

template <typename T>
void removeAt(common::List<T>& list, int position) {
  common::List<T> rebuilt;
  for (int i = 1; i <= list.upperBound(); ++i) {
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

void TemplateWizard::fill_fields_step() {
  fields_ = FieldsStep();
  if (template_holds_psd()) {
    for (const OverlayField& f : table(owner_)) fields_.fields << f.Field;
    fields_.setupVisible = true;
  }
  view_.refresh(WizardPart::kFields);
}

void TemplateWizard::show_field() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  const OverlayField& f = table(owner_)[n];
  fields_.userName = f.Comment;
  fields_.options = keys_of(f.Texts);
  fields_.option = 0;
  fields_.detailVisible = true;
  fields_.list = f.Type != 0;
  fields_.optionNameVisible = fields_.list;
  fields_.optionName.clear();
  view_.refresh(WizardPart::kFields);
}

void TemplateWizard::lstPSD_FIELDS_Click(int index) {
  if (index < 1 || index > table(owner_).upperBound()) return;
  fields_.field = index;
  show_field();
}

void TemplateWizard::optPSD_FIELD_TEXT_Click() {
  if (fields_.field < 1 || fields_.field > table(owner_).upperBound()) return;
  change_table(owner_, [this](FieldTable& t) { t[fields_.field].Type = 0; });
  show_field();
}

void TemplateWizard::optPSD_FIELD_LIST_Click() {
  if (fields_.field < 1 || fields_.field > table(owner_).upperBound()) return;
  change_table(owner_, [this](FieldTable& t) { t[fields_.field].Type = 2; });
  show_field();
}

void TemplateWizard::txtPSD_FIELD_USERNAME_Change(const QString& text) {
  fields_.userName = text;
  if (fields_.field < 1 || fields_.field > table(owner_).upperBound()) return;
  change_table(owner_, [this, &text](FieldTable& t) { t[fields_.field].Comment = common::TrimBlanks(text); });
}

void TemplateWizard::lstPSD_FIELD_OPTIONS_Click(int index) {
  if (fields_.field < 1 || fields_.field > table(owner_).upperBound()) return;
  const OverlayField& f = table(owner_)[fields_.field];
  if (index < 1 || index > f.Texts.upperBound()) return;
  fields_.option = index;
  fields_.optionName = index <= f.TextComments.upperBound() ? f.TextComments[index] : QString();
  view_.refresh(WizardPart::kFields);
}

void TemplateWizard::txtPSD_OPTION_USERNAME_Change(const QString& text) {
  fields_.optionName = text;
  if (fields_.field < 1 || fields_.field > table(owner_).upperBound()) return;
  if (fields_.option < 1 || fields_.option > table(owner_)[fields_.field].TextComments.upperBound()) return;
  change_table(owner_, [this, &text](FieldTable& t) {
    t[fields_.field].TextComments[fields_.option] = common::TrimBlanks(text);
  });
}

void TemplateWizard::cmdPSD_FIELD_ADD_Click() {
  const QString name = common::TrimBlanks(services_.ask_text(MSG(messages(), msg::kAddNewFieldNameText), MSG(messages(), msg::kAddNewFieldName), QString(), kFieldNameLength));
  if (name.isEmpty()) return;
  OverlayField f;
  f.Field = name;
  f.Comment = name;
  f.Type = 0;
  f.Selected = 0;
  f.Count = 0;
  const int position = fields_.field >= 1 && fields_.field <= table(owner_).upperBound() ? fields_.field + 1 : 1;
  change_table(owner_, [position, &f](FieldTable& t) { insertAt(t, position, f); });
  fill_fields_step();
  lstPSD_FIELDS_Click(position);
}

void TemplateWizard::cmdPSD_FIELDS_RENAME_Click() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  const QString name = common::TrimBlanks(services_.ask_text(MSG(messages(), msg::kRenameFieldTextSetting), MSG(messages(), msg::kChangeFieldName), table(owner_)[n].Field, kFieldNameLength));
  if (name.isEmpty()) return;
  change_table(owner_, [n, &name](FieldTable& t) { t[n].Field = name; });
  fields_.fields[n - 1] = name;
  view_.refresh(WizardPart::kFields);
}

void TemplateWizard::cmdPSD_FIELDS_DELETE_Click() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  if (wizard_box(owner_, MSG(messages(), msg::kDeleteFieldTextSetting), msg::kDeleteField, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return;
  change_table(owner_, [n](FieldTable& t) { removeAt(t, n); });
  fill_fields_step();
}

void TemplateWizard::cmdPSD_OPTION_ADD_Click() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  const QString name = common::TrimBlanks(services_.ask_text(MSG(messages(), msg::kAddNewOptionSelected), MSG(messages(), msg::kAddNewOption), QString(), kFieldNameLength));
  if (name.isEmpty()) return;
  const int count = table(owner_)[n].Texts.upperBound();
  const int position = fields_.option >= 1 && fields_.option <= count ? fields_.option + 1 : 1;
  change_table(owner_, [n, position, &name](FieldTable& t) {
    OverlayField& f = t[n];
    f.TextComments.resize(f.Texts.upperBound());
    insertAt(f.Texts, position, name);
    insertAt(f.TextComments, position, name);
    f.Count = f.Texts.upperBound();
  });
  show_field();
  lstPSD_FIELD_OPTIONS_Click(position);
}

void TemplateWizard::cmdPSD_OPTION_RENAME_Click() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  const OverlayField& f = table(owner_)[n];
  const int o = fields_.option;
  if (o < 1 || o > f.Texts.upperBound()) return;
  const QString name = common::TrimBlanks(services_.ask_text(MSG(messages(), msg::kChangeTextOption), MSG(messages(), msg::kChangeOption), f.Texts[o], kFieldNameLength));
  if (name.isEmpty()) return;
  change_table(owner_, [n, o, &name](FieldTable& t) { t[n].Texts[o] = name; });
  fields_.options[o - 1] = name;
  view_.refresh(WizardPart::kFields);
}

void TemplateWizard::cmdPSD_OPTION_DELETE_Click() {
  const int n = fields_.field;
  if (n < 1 || n > table(owner_).upperBound()) return;
  const int o = fields_.option;
  if (o < 1 || o > table(owner_)[n].Texts.upperBound()) return;
  if (wizard_box(owner_, MSG(messages(), msg::kDeleteOptionConfirm), msg::kDeleteOption, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return;
  change_table(owner_, [n, o](FieldTable& t) {
    OverlayField& f = t[n];
    f.TextComments.resize(f.Texts.upperBound());
    removeAt(f.Texts, o);
    removeAt(f.TextComments, o);
    f.Count = f.Texts.upperBound();
  });
  show_field();
}

// "TEXTS/SETTINGS OK, NEXT>": every field with options starts on its first.
void TemplateWizard::cmdNEXT_EDIT10_Click() {
  change_table(owner_, [](FieldTable& t) {
    for (OverlayField& f : t) {
      if (f.Texts.upperBound() >= 1) f.Selected = 1;
    }
  });
  // A table that could not be written is said and stays on this step.
  const QString fields = owner_.state().overlay.TemplateFolder + QStringLiteral("fields.ini");
  if (!workspace::save_fields_ini(owner_.state(), fields)) {
    workspace::report_unwritten_files(owner_, {fields});
    return;
  }
  owner_.announce(workspace::Aspect::kFields);
  show_wizard_step(kStepProgramme);
}

}  // namespace templates
