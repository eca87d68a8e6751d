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
    : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepNameFonts);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(chosen, frame, 0, "labEDIT3_CHOOSEN"));
  column->addSpacing(12);
  auto* rename = new QHBoxLayout;
  QLabel* renameLabel = make_label(frame, "labEDIT3_CHOOSEN_RENAME", QStringLiteral("The file will be renamed to:"));
  renameLabel->setWordWrap(false);
  rename->addWidget(renameLabel);
  c_.txtEDIT3_CHOOSEN_RENAME = new QLineEdit(frame);
  c_.txtEDIT3_CHOOSEN_RENAME->setObjectName(QStringLiteral("txtEDIT3_CHOOSEN_RENAME"));
  c_.txtEDIT3_CHOOSEN_RENAME->setMinimumWidth(260);
  c_.txtEDIT3_CHOOSEN_RENAME_EXT = make_label(frame, "txtEDIT3_CHOOSEN_RENAME_EXT");
  c_.txtEDIT3_CHOOSEN_RENAME_EXT->setWordWrap(false);
  rename->addWidget(c_.txtEDIT3_CHOOSEN_RENAME);
  rename->addWidget(c_.txtEDIT3_CHOOSEN_RENAME_EXT);
  rename->addStretch(1);
  column->addLayout(rename);
  column->addSpacing(12);
  c_.labEDIT3_FONTS = make_label(frame, "labEDIT3_FONTS", QStringLiteral("This file uses the following fonts:"));
  c_.lstEDIT3_FONTS = make_read_list(frame, "lstEDIT3_FONTS");
  c_.lstEDIT3_FONTS->setSelectionMode(QAbstractItemView::SingleSelection);
  c_.lstEDIT3_FONTS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  c_.labEDIT3_FONTS_ALERT = make_label(frame, "labEDIT3_FONTS_ALERT", QStringLiteral("** This font is missing"));
  c_.labEDIT3_FONTS_ALERT->setStyleSheet(QStringLiteral("color: #b00000;"));
  column->addWidget(c_.labEDIT3_FONTS);
  column->addWidget(c_.lstEDIT3_FONTS, 1);
  column->addWidget(c_.labEDIT3_FONTS_ALERT);
  build_way_out(frame, column);
  column->addStretch(0);

  c_.cmdBACK_EDIT3 = make_button(frame, "cmdBACK_EDIT3", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  c_.cmdNEXT_EDIT3 = make_button(frame, "cmdNEXT_EDIT3", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 3, {c_.cmdBACK_EDIT3, c_.cmdNEXT_EDIT3});
  WizardNameFonts& step = kit.wizard().name_fonts();
  kit.wire(c_.cmdBACK_EDIT3, step, &WizardNameFonts::cmdBACK_EDIT3_Click);
  kit.wire(c_.cmdNEXT_EDIT3, step, &WizardNameFonts::cmdNEXT_EDIT3_Click);
  QObject::connect(c_.txtEDIT3_CHOOSEN_RENAME, &QLineEdit::textChanged, kit.window(),
                   [&step](const QString& text) { step.txtEDIT3_CHOOSEN_RENAME_Change(text); });
  QObject::connect(c_.lstEDIT3_FONTS, &QListWidget::currentRowChanged, kit.window(),
                   [&step](int row) { step.lstEDIT3_FONTS_Click(row + 1); });
  kit.wire(c_.cmdEDIT3_FONTS_AGAIN, step, &WizardNameFonts::cmdEDIT3_FONTS_AGAIN_Click);
  kit.wire(c_.cmdEDIT3_FONT_FILE, step, &WizardNameFonts::cmdEDIT3_FONT_FILE_Click);
}

// Under the alert: which fonts are missing and what to do, and the two ways on.
void NameFontsPage::build_way_out(QWidget* frame, QVBoxLayout* column) {
  c_.labEDIT3_FONTS_WAY_OUT = forms::make_plain_label(frame, "labEDIT3_FONTS_WAY_OUT");
  c_.cmdEDIT3_FONTS_AGAIN = make_button(frame, "cmdEDIT3_FONTS_AGAIN", QStringLiteral("Look again"),
                                        QStringLiteral("Find the fonts installed since"));
  c_.cmdEDIT3_FONT_FILE = make_button(frame, "cmdEDIT3_FONT_FILE", QStringLiteral("Use a font file..."),
                                      QStringLiteral("Give the selected font a font file for this template"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(c_.cmdEDIT3_FONTS_AGAIN);
  buttons->addWidget(c_.cmdEDIT3_FONT_FILE);
  buttons->addStretch(1);
  column->addWidget(c_.labEDIT3_FONTS_WAY_OUT);
  column->addLayout(buttons);
}

void NameFontsPage::refresh() {
  const NameFontsStep& n = kit_.wizard().name_fonts().shown();
  {
    const QSignalBlocker blocker(c_.txtEDIT3_CHOOSEN_RENAME);
    c_.txtEDIT3_CHOOSEN_RENAME->setText(n.name);
  }
  c_.txtEDIT3_CHOOSEN_RENAME_EXT->setText(n.extension);
  c_.labEDIT3_FONTS->setVisible(n.fontsVisible);
  c_.lstEDIT3_FONTS->setVisible(n.fontsVisible);
  {
    const QSignalBlocker blocker(c_.lstEDIT3_FONTS);
    c_.lstEDIT3_FONTS->clear();
    c_.lstEDIT3_FONTS->addItems(n.fontLines);
    c_.lstEDIT3_FONTS->setCurrentRow(n.font - 1);
  }
  c_.labEDIT3_FONTS_ALERT->setVisible(n.missing);
  c_.labEDIT3_FONTS_WAY_OUT->setText(n.wayOut);
  for (QWidget* w : std::initializer_list<QWidget*>{c_.labEDIT3_FONTS_WAY_OUT, c_.cmdEDIT3_FONTS_AGAIN, c_.cmdEDIT3_FONT_FILE}) {
    w->setVisible(n.missing);
  }
  c_.cmdNEXT_EDIT3->setEnabled(!n.missing);
}

}  // namespace templates
