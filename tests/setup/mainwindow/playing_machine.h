#pragma once
// Simulated KX machines with one output each on loopback addresses
// (kx-sim in-process); null when they could not start.

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/kx-sim/simulator.h"

namespace mainwindow_test {

// Machines on the given addresses, one port for all (`port`, or one the
// system chooses when 0); `playing` ones play.
inline std::unique_ptr<kxsim::Simulator> machines(const std::vector<std::string>& addresses, const std::string& model,
                                                  bool playing = false, int port = 0) {
  kxsim::Options o;
  o.port = port;
  for (const std::string& a : addresses) {
    kxsim::MachineOptions m;
    m.address = a;
    m.profile.model = model;
    m.profile.outputs = 1;
    if (playing) m.profile.params["150.0"] = 1;
    o.machines.push_back(m);
  }
  auto sim = std::make_unique<kxsim::Simulator>(o);
  if (!sim->start()) return nullptr;
  return sim;
}

// One machine, playing.
inline std::unique_ptr<kxsim::Simulator> playing_machine(const std::string& address, const std::string& model) {
  return machines({address}, model, true);
}

// The machine at `address` holds the bank files of the overlay's temp
// folder on its output 0, byte for byte: the image in bank 0 (decodable
// into frames), the markup in bank 127, no catalogue (one programme).
inline void expect_loaded(const kxsim::Simulator& sim, const std::string& address, const QString& temp) {
  const auto banks = sim.banks(address);
  const auto held = [&](const std::string& bank) {
    const auto it = banks.find(bank);
    return it == banks.end() ? QByteArray() : QByteArray::fromStdString(it->second);
  };
  EXPECT_EQ(held("bank0.ch0"), testsupport::read_file(temp + "temp.image"));
  EXPECT_EQ(held("bank127.ch0"), testsupport::read_file(temp + "temp.markup"));
  EXPECT_EQ(banks.count("aux0"), 0u);
  std::vector<kximage::Frame> frames;
  std::string error;
  EXPECT_TRUE(sim.bank_image(address, 0, frames, error)) << error;
  EXPECT_FALSE(frames.empty());
}

}  // namespace mainwindow_test
