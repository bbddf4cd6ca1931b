// The pointer's state as the front ends report it: a position placed in a
// picture of any size, clamped to its nearest pixel off it; the buttons held
// and their presses; the wheel; and a new front end starting with the pointer
// nowhere and no key held.
#include <gtest/gtest.h>

#include "frontends/headless/headless.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/pointer.h"

using namespace tube;

namespace {

TEST(Pointer, PlacedInThePictureOrClampedToItsNearestPixel) {
  struct Case {
    int32_t x, y, width, height;
    int16_t wantX, wantY;
    bool inside;
  } const cases[] = {
      {0, 0, 320, 200, 0, 0, true},
      {319, 199, 320, 200, 319, 199, true},
      {160, 100, 320, 200, 160, 100, true},
      {320, 100, 320, 200, 319, 100, false},  // one past the right edge
      {-1, 100, 320, 200, 0, 100, false},
      {100, -1, 320, 200, 100, 0, false},
      {100, 200, 320, 200, 100, 199, false},
      {-5000, 90000, 640, 480, 0, 479, false},
      {1279, 1023, 1280, 1024, 1279, 1023, true},
      {5, 5, 0, 0, 0, 0, false},  // text mode: no picture to point at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x << ", " << c.y << ") of " << c.width << " x " << c.height);
    ResetPointer();
    PlacePointer(c.x, c.y, c.width, c.height);
    EXPECT_EQ(Pointer.X, c.wantX);
    EXPECT_EQ(Pointer.Y, c.wantY);
    EXPECT_EQ(Pointer.Inside, c.inside);
  }
  // Leaving keeps the place.
  PlacePointer(10, 20, 320, 200);
  LeavePointer();
  EXPECT_EQ(Pointer.X, 10);
  EXPECT_EQ(Pointer.Y, 20);
  EXPECT_FALSE(Pointer.Inside);
}

TEST(Pointer, ButtonsHeldTheirPressesAndTheWheel) {
  ResetPointer();
  SetPointerButton(PointerLeft, true);
  SetPointerButton(PointerLeft, true);  // still held: no second press
  SetPointerButton(PointerRight, true);
  EXPECT_EQ(Pointer.Buttons, PointerLeft | PointerRight);
  SetPointerButton(PointerLeft, false);
  SetPointerButton(PointerMiddle, false);  // never held
  EXPECT_EQ(Pointer.Buttons, PointerRight);
  SetPointerButton(PointerLeft, true);
  SetPointerButton(PointerLeft, false);
  EXPECT_EQ(Pointer.Buttons, PointerRight);
  EXPECT_EQ(Pointer.Presses[0], 2u) << "a press let go at once counts";
  EXPECT_EQ(Pointer.Presses[1], 1u);
  EXPECT_EQ(Pointer.Presses[2], 0u);
  TurnWheel(3);
  TurnWheel(-5);
  EXPECT_EQ(Pointer.Wheel, -2);
}

TEST(Pointer, ANewFrontEndStartsWithNothingHeldAndThePointerNowhere) {
  frontend::OpenHeadless();
  PlacePointer(10, 10, 320, 200);
  SetPointerButton(PointerLeft, true);
  TurnWheel(1);
  PressKey(ScanSpace);
  frontend::OpenHeadless();
  EXPECT_EQ(Pointer.X, 0);
  EXPECT_EQ(Pointer.Y, 0);
  EXPECT_FALSE(Pointer.Inside);
  EXPECT_EQ(Pointer.Buttons, 0);
  EXPECT_EQ(Pointer.Presses[0], 0u);
  EXPECT_EQ(Pointer.Wheel, 0);
  EXPECT_FALSE(KeysDown[ScanSpace]);
  KeyEvent event{};
  EXPECT_FALSE(NextKeyEvent(event));
  frontend::Shutdown();
}

}  // namespace
