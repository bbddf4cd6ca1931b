// Where the window can be shown: which of SDL's video drivers to ask for, what
// to tell the user when there is nowhere to show it, and whether a graphics
// processor is there to scale the picture. The X11 and Wayland desktops in
// display.cpp, Windows in display_windows.cpp.
#pragma once

#include <string>

namespace tube {

namespace frontend {

// Whether there is a display worth trying; before SDL_Init, which the driver
// hint it may give is for.
bool ChooseVideoDriver();
// The line for when SDL found no display to open a window on.
std::string NoDisplayProblem();
bool HasGraphicsDevice();

}  // namespace frontend

}  // namespace tube
