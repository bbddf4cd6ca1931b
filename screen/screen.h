// The screen set-up: opening a mode of the mode table (the driver of its kind
// installed in ScreenOps, the palette unit opened), choosing the image routines
// for an image target, the retrace wait and the return to text mode. It sits
// above the drivers and the palette unit, the only place that picks between them.
#pragma once

#include "graphics/graphics.h"
#include "graphics/image.h"

namespace tube {

// Installs the driver of the entry's kind and switches the display to its mode.
// Returns false, before touching the display, for a kind that has no driver.
bool InitGraphics(const ModeEntry& entry);
// Makes image the target of ImageOps: its size, clip rectangle and row table,
// and the image routines of its kind (chunky or planar). Returns false, with the
// target and the table as they were, for an image of any other kind.
bool SetImageTarget(const Image& image);
// Returns once the display is in its vertical retrace (at once during one); a
// window shows the picture there.
void WaitRetrace();
// Closes the palette unit and returns the display to text mode 3.
void CloseGraphics();

}  // namespace tube
