// Dispatch to the active front end, and the headless one, which has no window:
// its clock is virtual and its keys come from PushKey alone.
#include "platform/frontend.h"

#include "platform/adapter.h"

namespace frontend {
namespace {
void Nothing() {}
bool NoEvent() { return false; }
Hooks Active = {Nothing, NoEvent, Nothing, Nothing};
}  // namespace

void Install(const Hooks& hooks) {
  Shutdown();
  Active = hooks;
  adapter::SetRetraceHook(Active.Present);
}

void Pump() { Active.Pump(); }
bool WaitForEvent() { return Active.WaitForEvent(); }
void Present() { Active.Present(); }

void Shutdown() {
  void (*close)() = Active.Close;
  Active = {Nothing, NoEvent, Nothing, Nothing};
  adapter::SetRetraceHook(nullptr);
  close();
}

void OpenHeadless() {
  Install({Nothing, NoEvent, Nothing, Nothing});
  adapter::PowerOn(adapter::Clock::Virtual);
}

}  // namespace frontend
