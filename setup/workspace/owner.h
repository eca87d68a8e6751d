#pragma once
// The one owner of ZEB-Setup's program-wide state. The data model's readers
// and restore_/save_ routines work on the state it holds; windows, timers
// and the control server change it only through `change` (or a
// named operation built on it), and every change is announced with the
// aspect it touched, so views refresh themselves without being called.
//
// The program's main makes the owner with its environment and keeps it for
// the whole run; a test makes its own (the test programs make a fresh one
// before each test).

#include <QObject>

#include <utility>

#include "setup/workspace/services.h"
#include "setup/workspace/state.h"

namespace workspace {

// What a change touched. Listeners refresh what shows that aspect.
enum class Aspect {
  kEverything = 0,  // a reset, a whole new workspace
  kSettings,        // application settings, video modes, language, message table
  kStartup,         // start-up settings
  kOverlay,         // the current overlay, its template and screen values
  kFields,          // the overlay's fields and their texts
  kMachines,        // machine records and bindings
  kProgrammes,      // the overlay's programmes and frame sets
  kTemplates,       // the template register
  kResults,         // render and load results
  kAppState,        // app state, unattended state, run flags
  kCatalogue,       // the package catalogue
  kMachineStates,   // what the device link keeps of the machine records (online, model, playback, pending action)
  kQuillo,          // the Quillo-mode recording
  kOptions,         // the command line's options
};

class StateOwner : public QObject {
  Q_OBJECT

 public:
  // A fresh state with the given environment, and the services of the run
  // (kept by the caller, alive as long as the owner).
  StateOwner(Environment env, Services& services);
  ~StateOwner() override;

  const Workspace& state() const { return state_; }
  const Environment& env() const { return state_.env; }
  // The services the owner was made with.
  Services& services() const { return services_; }

  // Runs `edit` on the state and announces `aspect` once it has returned.
  template <typename Edit>
  void change(Aspect aspect, Edit&& edit) {
    std::forward<Edit>(edit)(state_);
    announce(aspect);
  }

  // Announces a change that a data-model routine made on the state.
  void announce(Aspect aspect);

 signals:
  void changed(workspace::Aspect aspect);

 private:
  Services& services_;
  Workspace state_;
};

}  // namespace workspace
