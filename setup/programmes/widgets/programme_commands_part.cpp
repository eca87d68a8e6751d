/*
 * Builds the bottom row of the programme editor window and connects its buttons. Save, restore and
 * undo are handed to ProgrammeEditor handlers through the FormRun. The two exit buttons finish
 * with the window's reject, so both pass the same question about unsaved edits as the close box.
 * After that, refresh only switches the visibility of the restore button and the change marker.
 */
#include "setup/programmes/widgets/programme_commands_part.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

using forms::make_button;
using forms::make_label;
using forms::set_tooltip;

// The controls and run are held by reference, here and in the click handlers, so both must live as
// long as the window's connections.
ProgrammeCommandsPart::ProgrammeCommandsPart(ProgrammeCommandsControls& c, QDialog* window, FormRun& run)
    : controls_(c) {
  const int top = 10020;
  c.cmdRESTOREPROG =
      make_button(window, "cmdRESTOREPROG", QStringLiteral("Restore from template"), 120, top, 2100, 420);
  set_tooltip(c.cmdRESTOREPROG,
              QStringLiteral("Got entangled with changes? Restore the original programme from the template."));
  c.cmdUNDO = make_button(window, "cmdUNDO", QStringLiteral("Undo changes"), 2340, top, 1500, 420);
  set_tooltip(c.cmdUNDO, QStringLiteral("Undo to the last saved programme."));
  // The last button ends at right + 9840 + 1800, which is kWindowWidth - 120, the same margin as
  // on the left.
  const int right = kWindowWidth - 11760;  // the buttons keep to the right edge
  c.imgUPDATE_PROG = make_label(window, "imgUPDATE_PROG", QStringLiteral("\u270E"), right + 6120, top + 30, 360, 360);
  c.imgUPDATE_PROG->setStyleSheet(QStringLiteral("color: #C00000; font-size: 14pt;"));
  set_tooltip(c.imgUPDATE_PROG, QStringLiteral("Something changed. Click to save."));
  c.cmdSAVEPROGR = make_button(window, "cmdSAVEPROGR", QStringLiteral("&Save"), right + 6540, top, 1400, 420);
  set_tooltip(c.cmdSAVEPROGR, QStringLiteral("After any changes, make sure your programme is safe."));
  // In Qt a doubled ampersand shows as one, while the single one before the x makes that letter
  // the shortcut.
  c.cmdSAVEPROGR_EXIT =
      make_button(window, "cmdSAVEPROGR_EXIT", QStringLiteral("Save && E&xit"), right + 8040, top, 1700, 420);
  set_tooltip(c.cmdSAVEPROGR_EXIT, QStringLiteral("Done with programme, accept the changes."));
  c.cmdEXIT = make_button(window, "cmdEXIT", QStringLiteral("Cancel"), right + 9840, top, 1800, 420);
  set_tooltip(c.cmdEXIT, QStringLiteral("Omit any changes since last Save."));
  // The buttons' pictures: a click on one is the button's.
  const auto icon = [](QPushButton* on, const char* name, const QString& glyph, const char* colour,
                       const QString& tip) {
    // As a child of the button, the label counts 45, 60 from the button's corner, and the mouse
    // press it does not handle passes up to the button.
    QLabel* l = make_label(on, name, glyph, 45, 60, 300, 300);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour)));
    set_tooltip(l, tip);
  };
  icon(c.cmdSAVEPROGR_EXIT, "imgSAVE_EXIT", QStringLiteral("\u2714"), "#007000",
       QStringLiteral("Click to accept changes and exit the editor."));
  icon(c.cmdEXIT, "imgNOSAVE_EXIT", QStringLiteral("\u2718"), "#C00000", QStringLiteral("Omit changes."));

  run.clicks(window, {
                         {c.cmdSAVEPROGR, &ProgrammeEditor::cmdSAVEPROGR_Click},
                         {c.cmdRESTOREPROG, &ProgrammeEditor::cmdRESTOREPROG_Click},
                         {c.cmdUNDO, &ProgrammeEditor::cmdUNDO_Click},
                     });
  QObject::connect(c.cmdSAVEPROGR_EXIT, &QPushButton::clicked, window, [window, &run] {
    // Saving comes before reject, which would otherwise ask about the very edits this button is
    // meant to keep. If some remain unsaved, that question still appears.
    run.run([&run] { run.editor().cmdSAVEPROGR_Click(); });
    window->reject();
  });
  // reject is virtual, so the call through QDialog reaches the editor window's own version with
  // its close check.
  QObject::connect(c.cmdEXIT, &QPushButton::clicked, window, [window] { window->reject(); });
}

void ProgrammeCommandsPart::refresh(const EditorForm& f) {
  // Taken from the form on every refresh, so a handler changes the form's flags and leaves the
  // widgets alone.
  controls_.cmdRESTOREPROG->setVisible(f.restoreShown);
  controls_.imgUPDATE_PROG->setVisible(f.dirty);
}

}  // namespace programmes
