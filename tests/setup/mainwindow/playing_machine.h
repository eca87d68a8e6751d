#pragma once
// One simulated KX machine with one output on a loopback address, playing
// (kx-sim in-process); null when it could not start.

#include <memory>
#include <string>

#include "tools/kx-sim/simulator.h"

namespace mainwindow_test {

inline std::unique_ptr<kxsim::Simulator> playing_machine(const std::string& address, const std::string& model) {
  kxsim::MachineOptions m;
  m.address = address;
  m.profile.model = model;
  m.profile.outputs = 1;
  m.profile.params["150.0"] = 1;  // playing
  kxsim::Options o;
  o.machines = {m};
  auto sim = std::make_unique<kxsim::Simulator>(o);
  if (!sim->start()) return nullptr;
  return sim;
}

}  // namespace mainwindow_test
