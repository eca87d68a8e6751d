#pragma once
// "Show rendered" (cmdSHOW_RENDERED_Click): the first rendered frame of an
// overlay in the image viewer.

#include <QString>

namespace workspace {
struct Environment;
}

namespace pipeline {

// Shows the first "*.png" of the overlay folder in the image viewer and
// returns when the viewer has ended; false (nothing shown) when the folder
// holds none. The viewer is the one of `env`.
bool show_rendered(const workspace::Environment& env, const QString& overlayFolder);

}  // namespace pipeline
