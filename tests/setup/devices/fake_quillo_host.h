#pragma once
// The main window's Quillo parts for the Quillo button's tests: each does
// what the test put in, or nothing (no run going on, no load wanted).

#include <functional>

#include "setup/devices/quillo_batch.h"

namespace devices_test {

class FakeQuilloHost : public devices::QuilloBatchHost {
 public:
  void show_light(devices::QuilloLight light) override {
    if (showLight) showLight(light);
  }
  bool open_setup_machine() override { return openSetupMachine && openSetupMachine(); }
  bool load_wanted() const override { return loadTicked && loadTicked(); }
  bool run_active() const override { return runActive && runActive(); }
  bool run_load() override { return load && load(); }

  std::function<void(devices::QuilloLight)> showLight;
  std::function<bool()> openSetupMachine;
  std::function<bool()> loadTicked;  // chkQUILLO_LOAD
  std::function<bool()> runActive;
  std::function<bool()> load;
};

}  // namespace devices_test
