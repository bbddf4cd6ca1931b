// The one way a front end opens, whichever it is: its hooks made the active
// front end, the adapter powered on behind them, and the adapter's retrace
// pointed at their present hook, so that the picture is shown at every retrace.
#pragma once

#include "adapter/adapter.h"
#include "system/frontend.h"

namespace tube {

namespace frontend {

// Installs hooks (closing the front end before) and powers the adapter on with clock.
void Open(const Hooks& hooks, adapter::Clock clock);

}  // namespace frontend

}  // namespace tube
