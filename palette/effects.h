// Palette effects on the palette unit: a fade of a range of entries towards
// black or towards other colours over a number of frames, and the rotation of a
// range (colour cycling). Every change goes through SetDacEntry, so the table
// and the DAC always agree; the entries' use counts are left as they are.
#pragma once

#include <cstdint>

#include "palette/palette.h"

namespace tube {

// A fade under way: the colours it starts from and goes to, entry by entry,
// and how far it has come. Filled by StartFade, moved on by FadeStep.
struct PaletteFade {
  uint8_t First = 0, Last = 0;
  uint16_t Frames = 0;  // steps from the start colours to the end ones
  uint16_t Done = 0;    // steps taken
  RgbTriple From[256] = {};
  RgbTriple To[256] = {};
};

// Starts a fade of the entries first to last (either order; those past the
// table are left out) from the colours they hold now to to[first] ...
// to[last] (a whole palette as GetPaletteRgb gives it), or to black when to is
// null, over frames steps (0 counts as 1). Sets nothing yet.
void StartFade(PaletteFade& fade, uint8_t first, uint8_t last, const RgbTriple* to,
               uint16_t frames);
// One step, a frame's: Done rises by one and every entry of the range becomes
// From + (To - From) * Done / Frames, each of red, green and blue on its own,
// the quotient truncated toward zero, so the last step gives To exactly.
// Returns false, setting nothing, once all Frames steps are taken.
bool FadeStep(PaletteFade& fade);

// Colour cycling: the colours of entries first to last (either order) move n
// places up the range, wrapping round: the colour entry first + i held goes to
// first + (i + n) mod (the range's length); a negative n moves them down. The
// entries past the table are left out of the range.
void RotatePalette(uint8_t first, uint8_t last, int16_t n);

}  // namespace tube
