#pragma once
// Console input of the interactive run. Never waits when standard input is
// not a terminal or is closed.

namespace pictor {

// One non-blank character of the answer, or 0 when there is none.
char readAnswer();

// Waits for one key on a terminal; returns at once otherwise.
void waitForKey();

}  // namespace pictor
