// The headless front end: no window, the adapter on its virtual retrace clock,
// keys only from the keyboard buffer or from whoever drives the run. Tests,
// captures and fuzzers run on it.
#pragma once

#include "system/frontend.h"

namespace tube {

namespace frontend {

// Installs the headless front end and powers the adapter on. What stands in
// for a person (the capture runner's key script) gives its own hooks: pump
// for the keys typed ahead, waitForEvent for a program waiting on a key,
// present for each retrace. A hook left null does nothing, and without a wait
// no event can come, so a program waiting for a key gets 0 at once.
void OpenHeadless(const Hooks& driver = {});

}  // namespace frontend

}  // namespace tube
