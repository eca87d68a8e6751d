#pragma once
// What the field panel's buttons open, for the field editor's tests: each
// window records its call; the text box gives `answer`, the template
// information asks to edit the template when `editAsked`.

#include <QString>
#include <QStringList>

#include <functional>

#include "setup/mainwindow/field_editor.h"

namespace mainwindow_test {

class FakeFieldServices : public mainwindow::FieldEditorServices {
 public:
  QStringList calls;
  QString answer;
  bool editAsked = false;
  std::function<void()> duringProgrammeEditor;  // what the operator changes there

  QString ask_text(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    calls << title + "|" + prompt + "|" + text + "|" + QString::number(maxLength);
    return answer;
  }
  void programme_editor() override {
    calls << "programme";
    if (duringProgrammeEditor) duringProgrammeEditor();
  }
  void bind_dialog() override { calls << "bind"; }
  bool template_info() override {
    calls << "info";
    return editAsked;
  }
  void edit_template() override { calls << "edit template"; }
  void show_overlay_properties() override { calls << "properties"; }
  void show_load_results() override { calls << "results"; }
};

}  // namespace mainwindow_test
