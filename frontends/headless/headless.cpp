// The headless front end: nothing to show of its own, events only from its
// driver, the adapter on the virtual clock.
#include "frontends/headless/headless.h"

#include "frontends/common/open.h"

namespace tube {

namespace frontend {

void OpenHeadless(const Hooks& driver) { Open(driver, adapter::Clock::Virtual); }

}  // namespace frontend

}  // namespace tube
