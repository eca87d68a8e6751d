#pragma once
// The wizard's services on real windows: the text-input box, the file
// dialog, the desktop's "open" and the clipboard.

#include <functional>

#include "setup/templates/wizard_services.h"

class QWidget;

namespace templates {

// `services` with every empty member filled: the windows' own for the
// dialogs, the quiet services' for the rest.
WizardServices complete_wizard_services(WizardServices services, QWidget* owner);

// The programme editor that the wizard's windows open on a folder (the
// programme editor's part puts it in place; without one, nothing opens).
void set_wizard_programme_editor(std::function<void(QWidget* owner, const QString& folder)> editor);
// True once a programme editor is in place.
bool wizard_programme_editor_set();

// The file dialog for one existing file, opened at `startPath` (a file or a
// folder) with the filter below; an empty text when cancelled.
QString ask_existing_file(QWidget* owner, const QString& title, const QString& filter, const QString& startPath);

// "*.jpg;*.jpeg|*.jpg;*.jpeg" as a file-dialog filter: "*.jpg;*.jpeg (*.jpg *.jpeg)".
QString dialog_filter(const QString& filter);

}  // namespace templates
