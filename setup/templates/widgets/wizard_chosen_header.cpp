/*
 * Builds the header that names the file chosen for adding, and refreshes up to three such headers
 * from the wizard's chosen_text.
 */
#include "setup/templates/widgets/wizard_chosen_header.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"

namespace templates {

using forms::make_label;

QGridLayout* add_chosen_header(WizardChosenControls& controls, QGroupBox* frame, int index, const char* label) {
  // The index runs from 0 to 2 and the object names from 3 to 5: index 1 gives txtEDIT4_CHOOSEN
  // and txtEDIT4_CHOOSEN_PROP.
  const QByteArray file = QByteArray("txtEDIT") + QByteArray::number(index + 3) + "_CHOOSEN";
  const QByteArray prop = file + "_PROP";
  auto* grid = new QGridLayout;
  QLabel* caption = make_label(frame, label, QStringLiteral("The following file is selected to add:"));
  caption->setWordWrap(false);
  controls.txtCHOOSEN[index] = make_label(frame, file.constData());
  controls.txtCHOOSEN_PROP[index] = make_label(frame, prop.constData());
  grid->addWidget(caption, 0, 0, Qt::AlignTop);
  grid->addWidget(controls.txtCHOOSEN[index], 0, 1);
  grid->addWidget(controls.txtCHOOSEN_PROP[index], 1, 1);
  // Spare width goes to the file's texts, not to the caption.
  grid->setColumnStretch(1, 1);
  return grid;
}

void refresh_chosen_headers(const WizardChosenControls& controls, TemplateWizard& wizard) {
  for (int i = 0; i < 3; ++i) {
    // A header that has not been built still has null labels and is skipped, so this may run
    // before all pages exist.
    if (controls.txtCHOOSEN[i] != nullptr) controls.txtCHOOSEN[i]->setText(wizard.chosen_text(i).file);
    if (controls.txtCHOOSEN_PROP[i] != nullptr) controls.txtCHOOSEN_PROP[i]->setText(wizard.chosen_text(i).properties);
  }
}

}  // namespace templates
