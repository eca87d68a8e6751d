/*
 * Shows the current template's picture, properties and description in a modal dialog and records
 * which button closed it. The constructor builds the controls and then runs Form_Load, which
 * translates them, notes the picture area and fills in what template_preview returns. Both buttons
 * store their code in result_ before accepting the dialog, so the value of exec() cannot tell them
 * apart.
 */
#include "setup/templates/widgets/frm_templ_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using forms::make_label;
using forms::make_scaled_picture;

frmTEMPL_INFO::frmTEMPL_INFO(QWidget* parent, workspace::StateOwner& owner) : QDialog(parent), owner_(owner) {
  setObjectName(QStringLiteral("frmTEMPL_INFO"));
  setWindowTitle(QStringLiteral("Template details"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  labTEMPLDESCR = make_label(this, "labTEMPLDESCR", QStringLiteral("Template in use - description/preview:"));
  labTEMPLDESCR->setToolTip(QStringLiteral("Description supplied for you by the designer of this template."));
  // The picture is placed by setGeometry in a fixed 400 by 225 holder, not by a layout, so its
  // geometry is already final when Form_Load reads it before the dialog is shown.
  auto* area = new QWidget(this);
  area->setFixedSize(400, 225);
  pictPREVIEWT = make_scaled_picture(area, "pictPREVIEWT");
  pictPREVIEWT->setGeometry(0, 0, 400, 225);
  pictPREVIEWT->setToolTip(QStringLiteral(
      "Sample view of an Overlay created from this template, supplied for you by the designer of this template."));
  Picture1 = make_scaled_picture(this, "Picture1");
  Picture1->hide();
  txtTEMPLPROPERTIES = make_label(this, "txtTEMPLPROPERTIES", QStringLiteral("-"));
  txtTEMPLDESCR = new QPlainTextEdit(this);
  txtTEMPLDESCR->setObjectName(QStringLiteral("txtTEMPLDESCR"));
  txtTEMPLDESCR->setReadOnly(true);
  txtTEMPLDESCR->setMinimumHeight(140);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdEDIT = new QPushButton(QStringLiteral("Edit this template"), this);
  cmdEDIT->setObjectName(QStringLiteral("cmdEDIT"));
  // With auto-default left on, cmdEDIT would become the default button while it has the focus, and
  // Enter would press it instead of cmdOK.
  cmdEDIT->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdEDIT);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  auto* column = new QVBoxLayout(this);
  column->addWidget(labTEMPLDESCR);
  column->addWidget(area, 0, Qt::AlignHCenter);
  column->addWidget(txtTEMPLPROPERTIES);
  column->addWidget(txtTEMPLDESCR, 1);
  column->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdEDIT, &QPushButton::clicked, this, [this] { cmdEDIT_Click(); });
  Form_Load();
}

void frmTEMPL_INFO::Form_Load() {
  // The translation runs first, so the template's own texts are written after it.
  workspace::translate_form(owner_.state().language, this);
  // Taken before show_picture receives the label with a rectangle for one picture, so area_ holds
  // the whole 400 by 225 area.
  area_ = pictPREVIEWT->geometry();
  show_template_info_text();
  set_result(templates::kTemplateInfoOk);
}

void frmTEMPL_INFO::set_result(int32_t result) { result_ = result; }

void frmTEMPL_INFO::show_template_info_text() {
  const TemplatePreview p =
      template_preview(owner_.state(), owner_.state().overlay.TemplateFolder, area_, FitAlign::kCentred);
  show_picture(pictPREVIEWT, p.picture, p.rect);
  txtTEMPLPROPERTIES->setText(p.properties);
  txtTEMPLDESCR->setPlainText(p.description);
}

void frmTEMPL_INFO::cmdOK_Click() {
  set_result(templates::kTemplateInfoOk);
  QDialog::accept();
}

void frmTEMPL_INFO::cmdEDIT_Click() {
  set_result(templates::kTemplateInfoEdit);
  QDialog::accept();
}

// Goes through cmdOK_Click, so exec() returns Accepted here too.
void frmTEMPL_INFO::reject() { cmdOK_Click(); }

}  // namespace templates
