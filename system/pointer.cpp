// The pointer's state, kept for the program as the front ends report it.
#include "system/pointer.h"

#include <algorithm>

namespace tube {

// One state shared by the whole program, which the calls below change in place.
PointerState Pointer;

void PlacePointer(int32_t x, int32_t y, int32_t width, int32_t height) {
  Pointer.Inside = width > 0 && height > 0 && x >= 0 && y >= 0 && x < width && y < height;
  // At width 320 an x of 400 becomes 319; at width 0 the inner max keeps clamp's upper bound at 0,
  // not below its lower.
  Pointer.X = static_cast<int16_t>(std::clamp(x, 0, std::max(width - 1, 0)));
  Pointer.Y = static_cast<int16_t>(std::clamp(y, 0, std::max(height - 1, 0)));
}

void SetPointerButton(uint8_t button, bool down) {
  // A repeated down for a button already held adds no press.
  if (down && (Pointer.Buttons & button) == 0) {
    for (int i = 0; i < 3; ++i) Pointer.Presses[i] += (button >> i) & 1;
  }
  Pointer.Buttons = down ? (Pointer.Buttons | button) : (Pointer.Buttons & ~button);
}

void TurnWheel(int32_t notches) { Pointer.Wheel += notches; }

void LeavePointer() { Pointer.Inside = false; }

void ResetPointer() { Pointer = {}; }

}  // namespace tube
