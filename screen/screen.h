// The screen set-up: the mode table, opening a mode of it (the row's driver
// installed in ScreenOps, the palette unit opened), choosing the image routines
// for an image target, the retrace wait and the return to text mode. It sits
// above the drivers and the palette unit, the only place that picks between them;
// beside them, the waits and the clock a program's frame loop keeps time with.
#pragma once

#include "graphics/graphics.h"
#include "graphics/image.h"

namespace tube {

inline constexpr int ModeRows = 18;
// Row r of the table (1 to 18) is ModeTable[r - 1]; row 8 is 320 x 200 x 256.
// Each row names its driver's record (modes.cpp).
extern const ModeEntry ModeTable[ModeRows];
// The row of no kind, all zero and without a driver, that ModeRow gives for a
// number outside the table: InitGraphics refuses it like a row without a driver.
inline constexpr ModeEntry NoModeRow = {};
inline const ModeEntry& ModeRow(int row) {
  return row >= 1 && row <= ModeRows ? ModeTable[row - 1] : NoModeRow;
}

// Installs the entry's driver and switches the display to its mode. Returns
// false, before touching the display, for an entry whose record has no driver.
bool InitGraphics(const ModeEntry& entry);
// Makes image the target of ImageOps: its size, clip rectangle and row table,
// and the image routines of its kind (chunky or planar). Returns false, with the
// target and the table as they were, for an image of any other kind.
bool SetImageTarget(const Image& image);
// Returns once the display is in its vertical retrace (at once during one); a
// window shows the picture there.
void WaitRetrace();
// The frame wait: waits for the end of the retrace under way, if any, then for
// the start of the next, so that a loop that calls it once a pass runs at the
// display's 70 passes a second however little it draws (on the virtual clock
// of a capture, exactly one retrace period a pass).
void WaitFrame();
// Milliseconds since the display was powered on, on the adapter's clock: real
// time in a window or on a page, the virtual time of a capture there, so that
// a program paced by it gives the same frames on every machine.
uint32_t ClockMs();
// Closes the palette unit and returns the display to text mode 3.
void CloseGraphics();

}  // namespace tube
