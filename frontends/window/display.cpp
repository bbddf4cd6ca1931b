// The window's display on X11 and Wayland desktops: DISPLAY, WAYLAND_DISPLAY or
// SDL_VIDEODRIVER says where it goes, and a DRM device node that there is a
// graphics processor.
#include "frontends/window/display.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace tube {

namespace frontend {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

}  // namespace

// SDL's own wording names its internals, and with nowhere to show a window its
// probes print lines of their own; what the user can do is set DISPLAY.
bool ChooseVideoDriver() {
  if (Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // no Wayland probe to fail aloud
  }
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

std::string NoDisplayProblem() {
  return Set("DISPLAY")
             ? std::string("cannot open the display ") + std::getenv("DISPLAY") + ": check DISPLAY"
             : "no display to open a window on: set DISPLAY (for example DISPLAY=:0)";
}

// Without a device node, asking SDL for its default renderer would load a
// processor-drawn OpenGL (tens of megabytes and tens of milliseconds) only to
// be turned down.
bool HasGraphicsDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace frontend

}  // namespace tube
