// The headless front end: nothing to show of its own, events only from its
// driver, the adapter on the virtual clock.
#include "frontends/headless/headless.h"

#include "frontends/common/open.h"

namespace tube {

namespace frontend {
namespace {
void Nothing() {}
bool NoEvent() { return false; }
}  // namespace

void OpenHeadless(const Hooks& driver) {
  Open({driver.pump != nullptr ? driver.pump : Nothing,
        driver.waitForEvent != nullptr ? driver.waitForEvent : NoEvent,
        driver.present != nullptr ? driver.present : Nothing,
        driver.close != nullptr ? driver.close : Nothing},
       adapter::Clock::Virtual);
}

}  // namespace frontend

}  // namespace tube
