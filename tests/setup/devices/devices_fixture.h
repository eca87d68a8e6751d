#pragma once
// A fresh workspace with the message table and simulated KX machines on
// loopback addresses (kx-sim in-process), every wait bounded.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "setup/devices/device_connection.h"
#include "setup/devices/devices_state.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace devices_test {

// Runs the event loop until `done` holds or `ms` passed.
inline bool pump_until(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}

inline void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

// A wait clock that runs `factor` times faster than the real one.
inline devices::WaitClock fast_clock(int factor) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  return [timer, factor] { return timer->elapsed() * factor; };
}

// One simulated machine on a loopback address.
inline kxsim::MachineOptions machine(const std::string& address, const std::string& model = "KX-400", int outputs = 4) {
  kxsim::MachineOptions m;
  m.address = address;
  m.profile.model = model;
  m.profile.outputs = outputs;
  return m;
}

class DevicesTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
  }
  void TearDown() override {
    if (sim) sim->stop();
    WorkspaceTest::TearDown();
  }

  // Starts the machines, all on one port chosen by the system, and makes it
  // the device port of the settings.
  kxsim::Simulator& start_sim(const std::vector<kxsim::MachineOptions>& machines) {
    kxsim::Options o;
    o.machines = machines;
    sim = std::make_unique<kxsim::Simulator>(o);
    EXPECT_TRUE(sim->start());
    workspace::owner().change(workspace::Aspect::kSettings,
                              [&](workspace::Workspace& w) { w.settings.DevicePort = sim->port(); });
    return *sim;
  }
  int port() const { return sim->port(); }
  QString ip_settings(const QString& address, int channel) const {
    return address + QLatin1Char(':') + QString::number(port()) + QStringLiteral(" TCP ") + QString::number(channel);
  }

  // The request texts a machine received, in order.
  std::vector<std::string> requests(const std::string& machine) const {
    std::vector<std::string> out;
    for (const kxsim::Request& r : sim->requests(machine)) out.push_back(r.text);
    return out;
  }
  // How often a machine received the request.
  int received(const std::string& machine, const std::string& text) const {
    int n = 0;
    for (const kxsim::Request& r : sim->requests(machine)) n += r.text == text;
    return n;
  }

  std::unique_ptr<kxsim::Simulator> sim;
  // The device side's state of the test's logic objects.
  devices::DevicesOwner deviceState;
};

}  // namespace devices_test
