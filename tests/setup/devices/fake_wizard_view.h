#pragma once
// The machine wizard's window for its logic's tests: what a test wants to
// happen when the form is shown or the settings window opens.

#include <functional>

#include "setup/devices/wizard_state.h"

namespace devices_test {

class FakeWizardView : public devices::WizardView {
 public:
  void show_form() override {
    ++shows;
    if (shown) shown();
  }
  void open_setup_machine() override {
    ++settingsOpened;
    if (opening) opening();
  }

  std::function<void()> shown;    // each time the form is shown now
  std::function<void()> opening;  // the settings window, modal
  int shows = 0;
  int settingsOpened = 0;
};

}  // namespace devices_test
