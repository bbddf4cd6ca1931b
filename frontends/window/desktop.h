// What the window does as a desktop program besides showing pictures: its icon,
// the pointer hidden in full screen, and the size it really has on the screen.
#pragma once

#include <SDL.h>

namespace tube {

namespace frontend {

void SetIcon(SDL_Window* window);
void ShowPointer(bool fullScreen);
// The window's size as the window system has it. Without a window manager a
// full-screen request changes SDL's idea of the size but not the window, so
// SDL's figure alone would crop the picture.
void VisibleSize(SDL_Window* window, int& width, int& height);

}  // namespace frontend

}  // namespace tube
