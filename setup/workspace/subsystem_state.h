#pragma once
// A subsystem's own part of ZEB-Setup's state, with the same operations as
// the workspace's owner (owner.h): read through state(), changed through
// change(), each change announced once its edit has returned. The shared
// core (settings, start-up, overlay, fields, machines, programmes,
// messages, language, results) stays in the workspace; what only one
// subsystem keeps lies in its folder, in a SubsystemState of its own.
//
// The program's main makes one of each (setup/program/subsystem_states.h)
// and hands it to the logic objects and windows that use it when they are
// made; a test makes its own.
//
// A subsystem whose listeners tell parts of its state apart names them in
// an enum of its own (`Aspect`); the others have the one aspect kWhole and
// change it with change(edit).

#include <QObject>

#include <type_traits>
#include <utility>

namespace workspace {

// The signal of every SubsystemState (a template cannot declare one).
class SubsystemSignals : public QObject {
  Q_OBJECT

 public:
  SubsystemSignals() = default;
  ~SubsystemSignals() override;

 signals:
  // `aspect`: the subsystem's aspect that changed, as its number.
  void changed(int aspect);
};

// The aspect of a subsystem that announces its state as a whole.
enum class WholeState { kWhole = 0 };

template <typename State, typename Aspect = WholeState>
class SubsystemState : public SubsystemSignals {
 public:
  SubsystemState() = default;
  SubsystemState(const SubsystemState&) = delete;
  SubsystemState& operator=(const SubsystemState&) = delete;

  const State& state() const { return state_; }

  // Runs `edit` on the state and announces `aspect` once it has returned.
  template <typename Edit>
  void change(Aspect aspect, Edit&& edit) {
    std::forward<Edit>(edit)(state_);
    announce(aspect);
  }
  // The same for a subsystem of one aspect (one of several aspects names
  // the aspect of each change).
  template <typename Edit>
  void change(Edit&& edit) {
    static_assert(std::is_same_v<Aspect, WholeState>);
    change(WholeState::kWhole, std::forward<Edit>(edit));
  }

  // Announces a change made elsewhere (a run that ended, say).
  void announce(Aspect aspect) { emit changed(static_cast<int>(aspect)); }
  void announce() {
    static_assert(std::is_same_v<Aspect, WholeState>);
    announce(WholeState::kWhole);
  }

  // Calls `react(aspect)` after each announced change while `context` lives.
  template <typename React>
  QMetaObject::Connection follow(const QObject* context, React react) const {
    return QObject::connect(this, &SubsystemSignals::changed, context,
                            [react](int aspect) { react(static_cast<Aspect>(aspect)); });
  }

 private:
  State state_;
};

}  // namespace workspace
