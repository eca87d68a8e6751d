// cmdFONT_WORKAROUND: the current template's folder in the file manager.
// With no current template it opens nothing.

#include <QGroupBox>
#include <QPushButton>

#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/pipeline/template_fonts.h"

namespace mainwindow {

// The folder is read from the state at the click, so it is the one of the overlay open at that
// moment.
void frmMAIN::cmdFONT_WORKAROUND_Click() { pipeline::open_template_folder(owner_.state().overlay.TemplateFolder); }

FontWorkaroundPart::FontWorkaroundPart(frmMAIN& w) : QObject(&w) {
  setObjectName(QStringLiteral("FontWorkaroundPart"));
  // A button the window already has is kept, but the click is connected in either case. One part
  // per window is therefore the rule: a second would open the folder twice per click.
  if (w.cmdFONT_WORKAROUND == nullptr) {
    w.cmdFONT_WORKAROUND =
        make_button(w.framePROPERTIES, "cmdFONT_WORKAROUND", QStringLiteral("Template fonts..."), 1260, 2160, 2100, 390);
    w.cmdFONT_WORKAROUND->setToolTip(QStringLiteral("Open the template's folder to manage the font files it uses."));
  }
  connect(w.cmdFONT_WORKAROUND, &QPushButton::clicked, this, [&w] { w.cmdFONT_WORKAROUND_Click(); });
}

}  // namespace mainwindow
