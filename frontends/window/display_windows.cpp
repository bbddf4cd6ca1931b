// The window's display on Windows: the desktop is always there, and SDL's own
// Windows driver is the one to use whatever a Unix variable in the environment
// says (under wine, DISPLAY is set and names no driver of this build).
#include "frontends/window/display.h"

namespace tube {

namespace frontend {

bool ChooseVideoDriver() { return true; }

std::string NoDisplayProblem() { return "no desktop to open a window on"; }

// The window's own surface, a section of memory the desktop shows, takes the
// picture scaled on the processor: no renderer to load and probe.
bool HasGraphicsDevice() { return false; }

}  // namespace frontend

}  // namespace tube
