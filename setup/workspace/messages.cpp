#include "setup/workspace/messages.h"

#include "setup/workspace/state.h"

namespace workspace {

QString MSG(int n) { return n >= 0 && n < kMessageCount ? workspace().messages.text[n] : QString(); }

void load_default_MSG() {}

}  // namespace workspace
