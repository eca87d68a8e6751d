// control-bench: 2000 status queries ("ZEB-APP-STATE?") one after the other
// over loopback against the external-control server with its own 100 ms
// step, then 200 more while a render runs (a stand-in render that keeps the
// message loop running, as the real one does). Reports the mean and the
// 99th percentile of the round trips; the last line is "ratio: X" (the idle
// 99th percentile / the 100 ms step), with the lowest and highest of the
// same figure over each fifth of the idle queries as its spread.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

#include "setup/control/control_server.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

void pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QThread::usleep(200);
}

// A main window whose render only lets the message loop run for a while.
class BenchHost : public control::ControlHost {
 public:
  std::function<void()> duringRender;
  bool select_overlay_node(const QString&) override { return false; }
  void fields_edited() override {}
  bool save_settings() override { return true; }
  void binding_saved() override {}
  void set_play_after_load(bool) override {}
  bool programme_request(int32_t, bool) override { return false; }
  // No machine answered.
  const devices::DeviceLinkState& device_link() override { return link_; }
  void run_render() override {
    active_ = true;
    workspace::owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) {
      w.control.AppState = workspace::AppStateCode::kBusyRenderLoad;
    });
    if (duringRender) duringRender();
    workspace::owner().change(workspace::Aspect::kAppState,
                              [&](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kReady; });
    active_ = false;
  }
  void run_load() override {}
  bool run_active() override { return active_; }
  bool stop_flag() override { return false; }
  int32_t progress_percent() override { return 50; }
  void set_progress_percent(int32_t) override {}

 private:
  bool active_ = false;
  devices::DeviceLinkState link_;
};

// One query's round trip in milliseconds; -1 when no reply came.
double round_trip(QTcpSocket& socket) {
  QElapsedTimer t;
  t.start();
  socket.write("ZEB-APP-STATE?\r");
  socket.flush();
  QByteArray reply;
  while (!reply.endsWith("\r\n")) {
    if (t.elapsed() > 5000) return -1;
    pump();
    reply += socket.readAll();
  }
  return t.nsecsElapsed() / 1e6;
}

struct Figures {
  double mean = 0;
  double p99 = 0;
};

Figures figures(std::vector<double> trips) {
  std::sort(trips.begin(), trips.end());
  Figures f;
  f.mean = std::accumulate(trips.begin(), trips.end(), 0.0) / double(trips.size());
  f.p99 = trips[std::min(trips.size() - 1, size_t(double(trips.size()) * 0.99))];
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  workspace::Environment env;
  env.programFolder = tmp.path() + QStringLiteral("/");
  testsupport::FakeServices services;
  testsupport::CurrentStateOwner owner(env, services);
  workspace::load_default_MSG(owner);
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  owner.change(workspace::Aspect::kStartup,
               [&](workspace::Workspace& w) { w.startup.ControlPort = probe.serverPort(); });
  probe.close();
  owner.change(workspace::Aspect::kStartup, [](workspace::Workspace& w) { w.startup.ControlEnabled = true; });

  BenchHost host;
  control::ControlServer server(owner, host);
  server.set_listen_address(QHostAddress::LocalHost);
  server.start();
  QElapsedTimer wait;
  wait.start();
  while (!server.listening() && wait.elapsed() < 2000) pump();
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, owner.state().startup.ControlPort);
  if (!socket.waitForConnected(2000)) {
    std::fprintf(stderr, "control-bench: no connection\n");
    return 1;
  }

  std::vector<double> idle;
  for (int i = 0; i < 2000; ++i) {
    const double ms = round_trip(socket);
    if (ms < 0) return 1;
    idle.push_back(ms);
  }

  std::vector<double> busy;
  host.duringRender = [&] {
    for (int i = 0; i < 200; ++i) busy.push_back(round_trip(socket));
  };
  host.run_render();

  const Figures f = figures(idle);
  const Figures b = figures(busy);
  constexpr int kParts = 5;
  const size_t part = idle.size() / kParts;
  double low = 1e18;
  double high = 0;
  for (int k = 0; k < kParts; ++k) {
    const std::vector<double> fifth(idle.begin() + static_cast<long>(k * part),
                                    idle.begin() + static_cast<long>((k + 1) * part));
    const double ratio = figures(fifth).p99 / control::ControlServer::kStepMs;
    low = std::min(low, ratio);
    high = std::max(high, ratio);
  }
  std::printf("idle: %zu queries, mean %.1f ms, 99th percentile %.1f ms\n", idle.size(), f.mean, f.p99);
  std::printf("during a render: %zu queries, mean %.1f ms, 99th percentile %.1f ms (within two steps: %s)\n",
              busy.size(), b.mean, b.p99, b.p99 <= 2.0 * control::ControlServer::kStepMs ? "yes" : "no");
  std::printf("ratio: %.3f (the 99th percentile of %zu queries; of each fifth of them %.3f to %.3f)\n",
              f.p99 / control::ControlServer::kStepMs, idle.size(), low, high);
  return 0;
}
