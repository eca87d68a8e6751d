#pragma once
// Puts the programme editor in place for the main window (its "Movement &&
// Trasparency" button, on the current overlay) and for the template
// wizard (on the wizard's working folder).

class QWidget;

namespace programmes {

void install_programme_part(QWidget& mainWindow);

}  // namespace programmes
