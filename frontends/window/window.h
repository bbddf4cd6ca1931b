// The window front end: the SDL2 window. Only the window runner opens it.
#pragma once

#include <string>

namespace tube {

namespace frontend {

struct WindowSettings {
  const char* title = "Tube";
  int width = 960;  // the window's size, also when it leaves full screen
  int height = 720;
  bool fullScreen = false;
  // F12 saves the screen as NAME-NNN.png (and a 4:3 copy) in the current directory.
  const char* shotName = "tube";
};

// Opens the window, installs it as the active front end and powers the adapter
// on with the real clock. On failure returns false and sets error to one line
// saying why.
bool OpenWindow(const WindowSettings& settings, std::string& error);

}  // namespace frontend

}  // namespace tube
