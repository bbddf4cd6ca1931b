// The pointer: the mouse in the window or on the page, and a finger on a touch
// screen (its touch the left button), in the current mode's pixels. The front
// ends and key scripts move it; a program reads Pointer.
#pragma once

#include <cstdint>

namespace tube {

struct PointerState {
  // Where it points, in the current mode's pixels from the top-left corner.
  // Off the picture (beyond the window's letterbox, outside the page's canvas,
  // outside the window) X and Y are clamped to the nearest pixel of it and
  // Inside is false.
  int16_t X, Y;
  bool Inside;
  uint8_t Buttons;      // the buttons held: PointerLeft | PointerRight | PointerMiddle
  uint32_t Presses[3];  // presses of each button since start, left, right, middle:
                        // one pressed and released between two waits still counts
  int32_t Wheel;        // wheel notches turned away from the user since start, less
                        // those turned back
};

inline constexpr uint8_t PointerLeft = 1;
inline constexpr uint8_t PointerRight = 2;
inline constexpr uint8_t PointerMiddle = 4;

// Set as the front end's events come, when the program waits (for a retrace,
// a frame or a key) or tests for a key; until the pointer first moves, (0, 0)
// and not Inside. A program that never reads it is not touched by it.
extern PointerState Pointer;

// The front ends' side. The pointer at (x, y) of a picture of width x height
// pixels, anywhere, in or out of it; a picture of no pixels (text mode) has
// the pointer at (0, 0), outside.
void PlacePointer(int32_t x, int32_t y, int32_t width, int32_t height);
// A button (PointerLeft ...) going down or up; the others are left as they are.
void SetPointerButton(uint8_t button, bool down);
void TurnWheel(int32_t notches);
// The pointer left the window or the page: where it was last, not Inside.
void LeavePointer();
// As at start.
void ResetPointer();

}  // namespace tube
