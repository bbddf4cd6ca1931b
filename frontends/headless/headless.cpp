// The headless front end: nothing to show and no events to wait for, so a
// program that waits for a key with none queued gets 0 at once.
#include "frontends/headless/headless.h"

#include "adapter/adapter.h"
#include "system/frontend.h"

namespace tube {

namespace frontend {
namespace {
void Nothing() {}
bool NoEvent() { return false; }
}  // namespace

void OpenHeadless() {
  Install({Nothing, NoEvent, Nothing, Nothing});
  adapter::PowerOn(adapter::Clock::Virtual);
  adapter::SetRetraceHook(Present);
}

}  // namespace frontend

}  // namespace tube
