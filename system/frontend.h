// What shows the emulated display and feeds the keyboard: the window, the web
// page's canvas or the headless front end. The keyboard buffer and the runners
// call the active one through these hooks; a front end installs its own.
#pragma once

namespace tube {

namespace frontend {

struct Hooks {
  void (*pump)();          // take pending window events into the keyboard buffer
  bool (*waitForEvent)();  // block until an event came; false if none can come
  void (*present)();       // show the adapter's picture (at a retrace)
  void (*close)();
};

// Makes hooks the active front end; the previous one is closed first.
void Install(const Hooks& hooks);

void Pump();
bool WaitForEvent();
void Present();
// Closes the active front end, if any; safe to call more than once.
void Shutdown();

}  // namespace frontend

}  // namespace tube
