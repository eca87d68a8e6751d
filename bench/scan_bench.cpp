// scan-bench: the machine wizard's network scan of 127.0.0.2 to 127.0.0.254
// with three answering simulated machines (DHCP devices, so each gets all
// three queries) and nothing listening anywhere else, once with the fast and
// once with the slow network choice. The budget of a scan is what its
// connect tries and reply waits allow: per address (tries + 1) state tests
// 50 ms apart, and per answering machine three reply waits of at least 1 s.
// The fast scan runs in five rounds, the slow one once; the last line is
// "ratio: X" (the fast scan's time / its budget: the median of the rounds,
// with their lowest and highest). KX_BENCH_ROUNDS sets the number of rounds
// of the fast scan (default 5).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "setup/devices/machine_wizard.h"
#include "setup/devices/network_scan.h"
#include "setup/devices/scan_range_page.h"
#include "setup/forms/dialogs.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tools/kx-sim/simulator.h"

namespace {

const int kFirst = 2;
const int kLast = 254;
const std::vector<std::string> kAnswering = {"127.0.0.50", "127.0.0.120", "127.0.0.200"};
const int kQueriesPerMachine = 3;

// A scan opens no dialog: one that opens all the same spoils the figure, so
// it is counted and the benchmark fails.
class NoDialogs : public forms::Dialogs {
 public:
  int opened = 0;
  std::optional<QString> input_box(const forms::InputBoxArgs&) override { return none<QString>(); }
  std::optional<QDate> pick_date(const QDate&, const QDate&) override { return none<QDate>(); }
  void show_info(const forms::InfoBoxArgs&) override { ++opened; }

 private:
  template <typename T>
  std::optional<T> none() {
    ++opened;
    return std::nullopt;
  }
};

NoDialogs dialogs;

double budget_seconds(int tries) {
  const int addresses = kLast - kFirst + 1;
  return addresses * (tries + 1) * devices::kConnectPollMs / 1000.0 +
         double(kAnswering.size()) * kQueriesPerMachine * devices::kScanReplySeconds;
}

// The wizard's window: nothing to show.
class NoWindow : public devices::WizardView {
 public:
  void show_form() override {}
  void open_setup_machine() override {}
};

// One scan; its time in seconds, -1 when it did not find the three machines.
double scan(workspace::StateOwner& owner, bool slow) {
  NoWindow window;
  devices::DevicesOwner deviceState;
  devices::MachineWizard wizard(owner, deviceState, window, dialogs);
  wizard.load();
  devices::WizardForm& f = wizard.form();
  wizard.range().txtLOOKUP1_Change(QStringLiteral("127.0.0.%1").arg(kFirst));
  wizard.range().chkLOOKUP2_Click(true);
  wizard.range().txtLOOKUP2_Change(QStringLiteral("127.0.0.%1").arg(kLast));
  f.selLAN_SLOW.checked = slow;
  f.selLAN_FAST.checked = !slow;
  QElapsedTimer t;
  t.start();
  wizard.handle([&] { wizard.show_wizard_step(devices::WizardStep::kScan); });
  const double seconds = t.elapsed() / 1000.0;
  const bool found = f.lstFOUND.count() == int(kAnswering.size());
  return found && dialogs.opened == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  const QString program = folder.path() + QStringLiteral("/");
  QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/KX-Machines-Setup.ini"),
              program + QStringLiteral("KX-Machines-Setup.ini"));
  workspace::Environment env = workspace::system_environment();
  env.programFolder = program;
  testsupport::FakeServices services;
  testsupport::CurrentStateOwner owner(env, services);
  workspace::load_default_MSG(owner);

  kxsim::Options options;
  for (const std::string& address : kAnswering) {
    kxsim::MachineOptions m;
    m.address = address;
    m.profile.dhcp = 1;
    m.profile.name = "localhost";
    options.machines.push_back(m);
  }
  kxsim::Simulator sim(options);
  if (!sim.start()) {
    std::fprintf(stderr, "scan-bench: the simulator cannot listen\n");
    return 1;
  }
  owner.change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.DevicePort = sim.port(); });

  const double fastBudget = budget_seconds(devices::kScanTriesFast);
  const double slowBudget = budget_seconds(devices::kScanTriesSlow);
  std::vector<double> fastTimes;
  bench::Ratios ratios;
  const int rounds = bench::rounds(5);
  for (int round = 0; round < rounds; ++round) {
    const double fast = scan(owner, false);
    if (fast < 0) break;
    fastTimes.push_back(fast);
    ratios.add(fast / fastBudget);
  }
  const double slow = static_cast<int>(fastTimes.size()) == rounds ? scan(owner, true) : -1;
  sim.stop();
  if (slow < 0) {
    std::fprintf(stderr, "scan-bench: the scan did not find the three machines\n");
    return 1;
  }
  std::printf("scan 127.0.0.%d to 127.0.0.%d, %d answering machines on port %d\n", kFirst, kLast,
              int(kAnswering.size()), sim.port());
  for (int round = 0; round < rounds; ++round) std::printf("round %d: fast %.3f s\n", round + 1, fastTimes[round]);
  std::printf("fast: median %.3f s (budget %.3f s)\n", bench::median(fastTimes), fastBudget);
  std::printf("slow: %.3f s (budget %.3f s)\n", slow, slowBudget);
  std::printf("ratio: %s)\n", ratios.text(4).c_str());
  return 0;
}
