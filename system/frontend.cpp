// Dispatch to the active front end. Until one is installed, and after it is
// closed, every hook does nothing and no event can come.
#include "system/frontend.h"

#include "system/keyboard.h"
#include "system/pointer.h"

namespace tube {

namespace frontend {
namespace {
void Nothing() {}
bool NoEvent() { return false; }
constexpr Hooks None = {Nothing, NoEvent, Nothing, Nothing};
Hooks Active = None;
}  // namespace

// A front end starts with no key held and the pointer nowhere; a hook it
// leaves null does nothing.
void Install(const Hooks& hooks) {
  Shutdown();
  Active = {hooks.pump != nullptr ? hooks.pump : None.pump,
            hooks.waitForEvent != nullptr ? hooks.waitForEvent : None.waitForEvent,
            hooks.present != nullptr ? hooks.present : None.present,
            hooks.close != nullptr ? hooks.close : None.close};
  ResetKeyState();
  ResetPointer();
}

void Pump() { Active.pump(); }
bool WaitForEvent() { return Active.waitForEvent(); }
void Present() { Active.present(); }

void Shutdown() {
  void (*close)() = Active.close;
  Active = None;
  close();
}

}  // namespace frontend

}  // namespace tube
