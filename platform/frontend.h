// What shows the emulated display and feeds the keyboard: the SDL2 window or the
// headless front end. The platform calls the active one through these hooks.
#pragma once

#include <string>

namespace frontend {

struct Hooks {
  void (*Pump)();          // take pending window events into the keyboard buffer
  bool (*WaitForEvent)();  // block until an event came; false if none can come
  void (*Present)();       // show the adapter's picture (at a retrace)
  void (*Close)();
};

// Makes hooks the active front end; the previous one is closed first.
void Install(const Hooks& hooks);

void Pump();
bool WaitForEvent();
void Present();
// Closes the active front end, if any; safe to call more than once.
void Shutdown();

// The headless front end: no window, virtual retrace clock, keys only from
// PushKey. Powers the adapter on.
void OpenHeadless();

struct WindowSettings {
  const char* title = "Tube";
  int width = 960;  // the window's size, also when it leaves full screen
  int height = 720;
  bool fullScreen = false;
  // F12 saves the screen as NAME-NNN.png (and a 4:3 copy) in the current directory.
  const char* shotName = "tube";
};

// The SDL2 window (window target only). Powers the adapter on with the real
// clock. On failure returns false and sets error to one line saying why.
bool OpenWindow(const WindowSettings& settings, std::string& error);

}  // namespace frontend
