#pragma once
// The Scheduling mode's logic with a scripted main window (FakeHost), a
// scripted job chain (FakeChain) and recorded message boxes.

#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "setup/schedule/event_list.h"
#include "setup/schedule/event_overlays.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/retry_event.h"
#include "setup/schedule/schedule_evaluator.h"
#include "setup/schedule/scheduling.h"
#include "tests/setup/schedule/schedule_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace schedule_test {

class FakeHost : public schedule::SchedulingHost {
 public:
  QString input_box(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    inputs << title + "|" + prompt + "|" + text + "|" + QString::number(maxLength);
    if (whileAsking) whileAsking();
    return answer();
  }
  QString plain_input(const QString& prompt, const QString& title, const QString& text) override {
    inputs << title + "|" + prompt + "|" + text;
    return answer();
  }
  bool pick_date(QDate& date) override {
    calendarOpenedAt = date;
    if (!picked.isValid()) return false;
    date = picked;
    return true;
  }
  void show_info(const QString& caption, const QString& body, int seconds) override {
    infos << caption + "|" + body + "|" + QString::number(seconds);
  }
  void enable_main_controls(bool enable) override {
    mainControls.push_back(enable);
    eventRunningAtEnable.push_back(workspace::owner().state().EventRunning);
  }
  void show_setup_mode() override { ++setupModeShown; }
  void manage_machines() override { ++machinesManaged; }
  QString current_tree_overlay() override { return treeCurrent; }
  bool open_tree_overlay(const QString& name) override {
    opened << name;
    appStateAtOpen << workspace::owner().state().control.AppState;
    if (!tree.contains(name)) return false;
    workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
      w.overlay.OverlayName = name;
      w.overlay.TemplateName = withoutTemplate.contains(name) ? QString() : QStringLiteral("Lower third");
    });
    return true;
  }
  void select_tree_root() override { ++rootSelected; }
  bool save_overlay_items() override {
    saved << workspace::owner().state().overlay.OverlayName;
    return !unsavable.contains(workspace::owner().state().overlay.OverlayName);
  }
  QStringList unsavable;  // overlays whose settings cannot be written

  QString answer() {
    if (answers.empty()) return QString();
    QString a = answers.front();
    answers.pop_front();
    return a;
  }

  std::deque<QString> answers;        // of the input boxes, in turn
  std::function<void()> whileAsking;  // runs while an input box is open
  QStringList inputs;
  QDate picked;
  QDate calendarOpenedAt;
  QStringList infos;
  std::vector<bool> mainControls;
  // The window keeps its controls locked while an event is marked running.
  std::vector<bool> eventRunningAtEnable;
  int setupModeShown = 0;
  int machinesManaged = 0;
  QString treeCurrent;
  QSet<QString> tree;             // overlay nodes of the workspace tree
  QSet<QString> withoutTemplate;  // overlay nodes without a template
  QStringList opened;
  // The app state a controller is told while each overlay is opened.
  QList<workspace::AppStateCode> appStateAtOpen;
  int rootSelected = 0;
  QStringList saved;
};

// Each queued overlay goes through render, raster and the loads of its
// event overlay's machines, one stage per planning step. Loads into the
// machines of `failing` fail and join the retry; a cancel ends every
// waiting task as an error and retries none of them.
class FakeChain : public schedule::JobChain {
 public:
  explicit FakeChain(schedule::ScheduleOwner& schedule) : schedule_(schedule) {}

  void queue_overlay(int e, int o) override {
    Job job;
    job.event = e;
    job.overlay = o;
    const schedule::ScheduleEvent* ev = schedule::event_at(schedule_.state(), e);
    job.name = ev->Overlays[o].Name;
    for (int32_t m : ev->Overlays[o].Machines) job.machines.push_back(m);
    jobs.push_back(job);
    queued.push_back({e, o});
    schedule_.change([](schedule::ScheduleState& s) { ++s.tally.RendersQueued; });
  }
  void plan() override {
    ++plans;
    for (Job& job : jobs) step(job);
  }
  bool busy() const override {
    if (plans < holdUntil) return true;
    for (const Job& job : jobs) {
      if (job.stage < 3) return true;
    }
    return false;
  }
  void cancel() override { cancelled = true; }

  static QString machine_name(int32_t m) { return workspace::owner().state().machines.KXmachs[m].Machine; }

  struct Job {
    int event = 0;
    int overlay = 0;
    QString name;
    std::vector<int32_t> machines;
    int stage = 0;  // 0 render, 1 raster, 2 loads, 3 done
  };
  std::vector<Job> jobs;
  std::vector<std::pair<int, int>> queued;
  std::set<std::pair<QString, QString>> failing;  // overlay, machine
  QStringList loaded;                             // "overlay>machine" of every load
  bool cancelled = false;
  int plans = 0;
  int holdUntil = 0;  // the lanes stay busy for this many planning steps

 private:
  // Counts into a copy of the tally, put back once the step is done (the
  // loads' outcomes go into the retry event meanwhile).
  void step(Job& job) {
    schedule::JobChainTally t = schedule_.state().tally;
    count(job, t);
    schedule_.change([&t](schedule::ScheduleState& s) { s.tally = t; });
  }
  void count(Job& job, schedule::JobChainTally& t) {
    if (job.stage == 0) {
      ++t.RendersFinished;
      if (cancelled) {
        ++t.RenderErrors;
        t.RenderErrorLines += "Render error (cancelled), overlay: " + job.name + "\r\n";
        job.stage = 3;
        return;
      }
      t.RenderOkLines += "Render OK, overlay: " + job.name + "\r\n";
      ++t.RastersQueued;
      job.stage = 1;
    } else if (job.stage == 1) {
      ++t.RastersFinished;
      t.RasterOkLines += "Prepare OK, overlay: " + job.name + "\r\n";
      t.LoadsQueued += static_cast<int>(job.machines.size());
      job.stage = 2;
    } else if (job.stage == 2) {
      const int64_t period = schedule::retry_period_seconds(workspace::owner().state());
      for (int32_t m : job.machines) {
        ++t.LoadsFinished;
        loaded << job.name + ">" + machine_name(m);
        if (cancelled || failing.count({job.name, machine_name(m)}) != 0) {
          ++t.LoadErrors;
          t.LoadErrorLines += "Loading error, device: " + machine_name(m) + ", overlay: " + job.name + "\r\n";
          // As the pipeline's chain: loads of a stopped run are not retried.
          if (!cancelled) {
            schedule::record_load_failure(schedule_, period, job.name, m, workspace::owner().state().env.now());
          }
        } else {
          t.LoadOkLines += "Loading OK, device: " + machine_name(m) + ", overlay: " + job.name + "\r\n";
          schedule::record_load_success(schedule_, job.name, m);
        }
      }
      job.stage = 3;
    }
  }

  schedule::ScheduleOwner& schedule_;
};

class SchedulingTest : public ScheduleTest {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    testsupport::FakeServices& services = testsupport::fake_services();
    services.on_inform = [this](const QString& text, const QString& title) { boxes << title + "|" + text; };
    services.on_ask = [this](const QString& text, const QString& title, workspace::Buttons, workspace::BoxIcon) {
      boxes << title + "|" + text;
      if (replies.empty()) return workspace::Answer::kCancel;
      const workspace::Answer a = replies.front();
      replies.pop_front();
      return a;
    };
    panel = &make_scheduling();
    panel->set_job_chain(&chain);
  }
  void TearDown() override {
    drop_scheduling();
    panel = nullptr;
    ScheduleTest::TearDown();
  }

  // The Scheduling under test (window tests take the one of their window).
  virtual schedule::Scheduling& make_scheduling() {
    owned_ = std::make_unique<schedule::Scheduling>(workspace::owner(), scheduleState, host);
    return *owned_;
  }
  virtual void drop_scheduling() { owned_.reset(); }

  schedule::SchedulingModel& model() { return panel->model(); }
  schedule::PlaylistPanel& playlist_panel() { return panel->playlists(); }
  schedule::EventList& event_list() { return panel->event_list(); }
  schedule::EventOverlaysPanel& overlays() { return panel->overlays(); }
  schedule::EventPlayer& player() { return panel->player(); }
  const std::vector<schedule::ScheduleEvent>& table() const { return scheduleState.state().ScheduleEvents; }
  // A failed load of the overlay into the machine at `at`, as the job chain
  // records it.
  void record_failure(const QString& overlay, int32_t machine, const QDateTime& at) {
    const int64_t period = schedule::retry_period_seconds(workspace::owner().state());
    schedule::record_load_failure(scheduleState, period, overlay, machine, at);
  }

  // A playlist folder with event files (name, lines).
  void playlist(const QString& name, const std::vector<std::pair<QString, QStringList>>& eventFiles = {}) {
    QDir().mkpath(playlists() + name);
    for (const auto& file : eventFiles) write(event_path(name, file.first), workspace_test::crlf(file.second));
  }

  // An event file that fires its overlays.
  static QStringList event_lines(const QStringList& overlays, const QStringList& schedule = {}) {
    QStringList lines{";event", QString()};
    lines << schedule;
    for (const QString& o : overlays) lines << "overlay = " + o;
    return lines;
  }

  // The log lines without their time stamps.
  QStringList log_texts() {
    QStringList out;
    for (const QString& line : model().lstEVENT_LOG.lines) out << line.mid(20);
    return out;
  }

  // Runs the plan timer until the run ends (at most `ticks` ticks).
  void run_to_end(int ticks = 20) {
    for (int i = 0; i < ticks && player().running(); ++i) player().Timer_PARALLEL_PLAN_Timer();
  }

  FakeHost host;
  FakeChain chain{scheduleState};
  schedule::Scheduling* panel = nullptr;
  QStringList boxes;  // "title|text" of every message box
  std::deque<workspace::Answer> replies;

 private:
  std::unique_ptr<schedule::Scheduling> owned_;
};

}  // namespace schedule_test
