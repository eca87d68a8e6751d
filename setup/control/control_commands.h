#pragma once
// The external-control command set: one reply text (wire form) per parsed
// request. Queries are answered in every app state; the server hands a
// command here only while the app is idle (else its word is "CANT").

#include <QString>

#include <cstdint>

#include "setup/control/control_host.h"
#include "setup/control/control_protocol.h"
#include "setup/workspace/owner.h"

namespace control {

// What handling a request gave: the reply text and, for an accepted render
// or load, the unattended state the deferred start is to run
// (UnattendedCode::kRenderRequested or kLoadRequested; kInteractive: none).
struct CommandOutcome {
  QString Reply;
  workspace::UnattendedCode Start = workspace::UnattendedCode::kInteractive;
  ReplyLines Lines = ReplyLines::kOne;  // how reply_line frames it
};

// On the state of `owner`: queries read it, commands change it through the
// owner's operations and carry out the rest through `host`.
CommandOutcome handle_control_request(const ControlRequest& request, workspace::StateOwner& owner, ControlHost& host);

// The reply to "HELP".
QString help_text();

}  // namespace control
