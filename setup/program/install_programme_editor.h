#pragma once
// Puts the programme editor in place for the template wizard (on the
// wizard's working folder). The main window's "Movement && Trasparency"
// button opens it through the window's fields part.

namespace programmes {

void install_programme_part();

}  // namespace programmes
