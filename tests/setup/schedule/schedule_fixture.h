#pragma once
// A fresh workspace with its folders and the message table, for the
// Scheduling mode's tests: overlays with bindings, playlists with event
// files, and a local time zone of the test's choice.

#include <QDir>
#include <QStringList>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <utility>

#include "setup/schedule/schedule_state.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

// Readable failure messages for texts and lists of texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (int i = 0; i < list.size(); ++i) *os << (i > 0 ? ", \"" : "\"") << list[i].toStdString() << '"';
  *os << '}';
}
QT_END_NAMESPACE

namespace schedule_test {

// Sets the local time zone for the life of the object.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) : had_(std::getenv("TZ") != nullptr) {
    if (had_) old_ = std::getenv("TZ");
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  bool had_;
  std::string old_;
};

class ScheduleTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    workspace::load_default_MSG(workspace::owner());
    QDir().mkpath(labels());
    QDir().mkpath(playlists());
  }

  // The schedule's own state, as the program's main holds it.
  const schedule::ScheduleState& schedule_state() const { return scheduleState.state(); }
  template <typename Edit>
  void edit_schedule(Edit&& edit) {
    scheduleState.change(std::forward<Edit>(edit));
  }

  QString labels() const { return workspace::owner().state().settings.LabelsFolder; }
  QString playlists() const { return workspace::owner().state().settings.PlaylistsFolder; }

  // Machines named as given, in this order (KXmachs 1 to n).
  void machines(const QStringList& names) {
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      w.machines.KXmachs.clear();
      for (const QString& name : names) {
        workspace::KXmach m;
        m.Machine = name;
        m.IPSettings = QStringLiteral("127.0.0.1:5000 TCP 0");
        w.machines.KXmachs.append(m);
      }
    });
  }

  // An overlay folder with its programme and the bindings to the machines.
  void overlayFolder(const QString& name, const QStringList& bound) {
    const QString folder = labels() + name + QLatin1Char('/');
    write(folder + QStringLiteral("programme.ini"), "[Program 1]\r\n");
    QStringList lines{QStringLiteral(";bindings"), QString()};
    for (const QString& m : bound) lines << QStringLiteral("Machine = ") + m;
    write(folder + QStringLiteral("bind.ini"), workspace_test::crlf(lines));
  }

  QString event_path(const QString& playlist, const QString& event) const {
    return playlists() + playlist + QLatin1Char('/') + event + QStringLiteral(".KXeve");
  }

  schedule::ScheduleOwner scheduleState;
};

}  // namespace schedule_test
