/*
 * Builds and repaints the step that shows a chosen file's new name and the fonts it uses. Button
 * clicks reach WizardNameFonts through the kit's guard, while name edits and font selections go to
 * it directly. refresh() copies the step's state back with signals blocked, so that its own writes
 * are not taken for input. A missing font disables the way forward and shows the controls made in
 * build_way_out().
 */
#include "setup/templates/widgets/wizard_name_fonts_page.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_chosen_header.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_button;
using forms::make_label;

NameFontsPage::NameFontsPage(NameFontsPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit)
    : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kNameFonts);
  auto* column = new QVBoxLayout(frame);
  // Index 0 is the first of the chosen-file headers.
  column->addLayout(add_chosen_header(chosen, frame, 0, "labEDIT3_CHOOSEN"));
  column->addSpacing(12);
  auto* rename = new QHBoxLayout;
  QLabel* renameLabel = make_label(frame, "labEDIT3_CHOOSEN_RENAME", QStringLiteral("The file will be renamed to:"));
  renameLabel->setWordWrap(false);
  rename->addWidget(renameLabel);
  controls_.txtEDIT3_CHOOSEN_RENAME = new QLineEdit(frame);
  controls_.txtEDIT3_CHOOSEN_RENAME->setObjectName(QStringLiteral("txtEDIT3_CHOOSEN_RENAME"));
  controls_.txtEDIT3_CHOOSEN_RENAME->setMinimumWidth(260);
  controls_.txtEDIT3_CHOOSEN_RENAME_EXT = make_label(frame, "txtEDIT3_CHOOSEN_RENAME_EXT");
  controls_.txtEDIT3_CHOOSEN_RENAME_EXT->setWordWrap(false);
  rename->addWidget(controls_.txtEDIT3_CHOOSEN_RENAME);
  rename->addWidget(controls_.txtEDIT3_CHOOSEN_RENAME_EXT);
  rename->addStretch(1);
  column->addLayout(rename);
  column->addSpacing(12);
  controls_.labEDIT3_FONTS = make_label(frame, "labEDIT3_FONTS", QStringLiteral("This file uses the following fonts:"));
  controls_.lstEDIT3_FONTS = make_read_list(frame, "lstEDIT3_FONTS");
  controls_.lstEDIT3_FONTS->setSelectionMode(QAbstractItemView::SingleSelection);
  controls_.lstEDIT3_FONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  controls_.labEDIT3_FONTS_ALERT = make_label(frame, "labEDIT3_FONTS_ALERT", QStringLiteral("** This font is missing"));
  controls_.labEDIT3_FONTS_ALERT->setStyleSheet(QStringLiteral("color: #b00000;"));
  column->addWidget(controls_.labEDIT3_FONTS);
  column->addWidget(controls_.lstEDIT3_FONTS, 1);
  column->addWidget(controls_.labEDIT3_FONTS_ALERT);
  // Must run before the connections at the end, because it makes the two buttons they take.
  build_way_out(frame, column);
  // With its factor of 0 this takes no room while the font list, with a factor of 1, is shown.
  // When the list is hidden it fills the space and keeps the other rows at the top.
  column->addStretch(0);

  controls_.cmdBACK_EDIT3 =
      make_button(frame, "cmdBACK_EDIT3", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT3 =
      make_button(frame, "cmdNEXT_EDIT3", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 3, {controls_.cmdBACK_EDIT3, controls_.cmdNEXT_EDIT3});
  WizardNameFonts& step = kit.wizard().name_fonts();
  kit.wire(controls_.cmdBACK_EDIT3, step, &WizardNameFonts::cmdBACK_EDIT3_Click);
  kit.wire(controls_.cmdNEXT_EDIT3, step, &WizardNameFonts::cmdNEXT_EDIT3_Click);
  // Not passed through handle(), so the step hears of an edit even while the wizard waits.
  QObject::connect(controls_.txtEDIT3_CHOOSEN_RENAME, &QLineEdit::textChanged, kit.window(),
                   [&step](const QString& text) { step.txtEDIT3_CHOOSEN_RENAME_Change(text); });
  // Qt counts rows from 0 and the step counts fonts from 1: row 2 is font 3, and row -1, nothing
  // selected, becomes 0.
  QObject::connect(controls_.lstEDIT3_FONTS, &QListWidget::currentRowChanged, kit.window(),
                   [&step](int row) { step.lstEDIT3_FONTS_Click(row + 1); });
  kit.wire(controls_.cmdEDIT3_FONTS_AGAIN, step, &WizardNameFonts::cmdEDIT3_FONTS_AGAIN_Click);
  kit.wire(controls_.cmdEDIT3_FONT_FILE, step, &WizardNameFonts::cmdEDIT3_FONT_FILE_Click);
}

// Under the alert: which fonts are missing and what to do, and the two ways on.
void NameFontsPage::build_way_out(QWidget* frame, QVBoxLayout* column) {
  controls_.labEDIT3_FONTS_WAY_OUT = forms::make_plain_label(frame, "labEDIT3_FONTS_WAY_OUT");
  controls_.cmdEDIT3_FONTS_AGAIN = make_button(frame, "cmdEDIT3_FONTS_AGAIN", QStringLiteral("Look again"),
                                               QStringLiteral("Find the fonts installed since"));
  controls_.cmdEDIT3_FONT_FILE = make_button(frame, "cmdEDIT3_FONT_FILE", QStringLiteral("Use a font file..."),
                                             QStringLiteral("Give the selected font a font file for this template"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(controls_.cmdEDIT3_FONTS_AGAIN);
  buttons->addWidget(controls_.cmdEDIT3_FONT_FILE);
  buttons->addStretch(1);
  column->addWidget(controls_.labEDIT3_FONTS_WAY_OUT);
  column->addLayout(buttons);
}

// The rows for fonts depend on two flags: fontsVisible shows the list and its caption, while
// missing shows the alert, the advice and the two buttons.
void NameFontsPage::refresh() {
  const NameFontsStep& n = kit_.wizard().name_fonts().shown();
  {
    // Setting the text emits textChanged, which would send the step its own name back as an edit.
    const QSignalBlocker blocker(controls_.txtEDIT3_CHOOSEN_RENAME);
    controls_.txtEDIT3_CHOOSEN_RENAME->setText(n.name);
  }
  controls_.txtEDIT3_CHOOSEN_RENAME_EXT->setText(n.extension);
  controls_.labEDIT3_FONTS->setVisible(n.fontsVisible);
  controls_.lstEDIT3_FONTS->setVisible(n.fontsVisible);
  {
    // Clearing and filling the list can change the current row. Unblocked, that would call
    // lstEDIT3_FONTS_Click in the middle of the refill, while n still refers to the step's state
    // and n.font has yet to be read.
    const QSignalBlocker blocker(controls_.lstEDIT3_FONTS);
    controls_.lstEDIT3_FONTS->clear();
    controls_.lstEDIT3_FONTS->addItems(n.fontLines);
    // The way back from the step's count: font 3 selects row 2, and 0 gives -1, which selects
    // nothing.
    controls_.lstEDIT3_FONTS->setCurrentRow(n.font - 1);
  }
  controls_.labEDIT3_FONTS_ALERT->setVisible(n.missing);
  controls_.labEDIT3_FONTS_WAY_OUT->setText(n.wayOut);
  // The element type is spelled out because the list mixes labels and buttons.
  for (QWidget* w : std::initializer_list<QWidget*>{controls_.labEDIT3_FONTS_WAY_OUT, controls_.cmdEDIT3_FONTS_AGAIN,
                                                    controls_.cmdEDIT3_FONT_FILE}) {
    w->setVisible(n.missing);
  }
  // The file cannot be added from here while a font is missing.
  controls_.cmdNEXT_EDIT3->setEnabled(!n.missing);
}

}  // namespace templates
