// cmdFONT_WORKAROUND: the current template's folder in the file manager.
// With no current template it opens nothing.

#include <QGroupBox>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;

// Making the window the QObject parent ties this part's lifetime to it and puts it among the
// direct children that font_workaround_part searches. owner_ is only a reference, so the state
// owner has to outlive the part.
FontWorkaroundPart::FontWorkaroundPart(frmMAIN& w, TreePart& tree, const workspace::StateOwner& owner)
    : QObject(&w), owner_(owner) {
  // font_workaround_part finds the part by this exact name, so the two literals must stay equal.
  setObjectName(QStringLiteral("FontWorkaroundPart"));
  cmdFONT_WORKAROUND = make_button(tree.framePROPERTIES, "cmdFONT_WORKAROUND", QStringLiteral("Template fonts..."),
                                   1260, 2160, 2100, 390);
  cmdFONT_WORKAROUND->setToolTip(QStringLiteral("Open the template's folder to manage the font files it uses."));
  connect(cmdFONT_WORKAROUND, &QPushButton::clicked, this, [this] { cmdFONT_WORKAROUND_Click(); });
}

void FontWorkaroundPart::cmdFONT_WORKAROUND_Click() {
  // The folder is read at each click, so a change of template needs no update here.
  pipeline::open_template_folder(owner_.state().overlay.TemplateFolder);
}

FontWorkaroundPart* font_workaround_part(frmMAIN& window) {
  return window.findChild<FontWorkaroundPart*>(QStringLiteral("FontWorkaroundPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
