#pragma once
// The numbered message table MSG: English defaults, overridden by the
// language file; "|" in a text becomes CR LF once the table is filled.

#include <QString>

namespace workspace {

// Message n (0 to 400); empty for any other number.
QString MSG(int n);

// Fills the table from the defaults through set_MSG, computes message 29
// and turns every "|" into CR LF.
void load_default_MSG();

}  // namespace workspace
