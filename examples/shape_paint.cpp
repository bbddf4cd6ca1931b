// shape-paint: the shapes library and the library's input in mode 13h: a picture
// of circles, ellipses and boxes, and a cross that the pointer and the arrow
// keys move. Dragging (the left button, or a finger) draws white lines, a click
// or a tap floods the area under the cross with the next colour, the right
// button or B floods up to the white outlines, Space floods as a click does,
// Escape quits. The loop keeps the display's pace with WaitFrame.
#include <tube/data.h>
#include <tube/font.h>
#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/pointer.h>
#include <tube/runner.h>
#include <tube/screen.h>
#include <tube/shapes.h>

#include <algorithm>

using namespace tube;

namespace {

constexpr uint8_t White = 15;
constexpr int16_t Arm = 3;  // the cross's arms, in pixels
// Inside the white frame, where the cross and the brush may go.
constexpr int16_t Left = 6, Top = 24, Right = 313, Bottom = 193;

// The pixels under the cross, kept to put back before it moves.
uint8_t Under[2][2 * Arm + 1];

void Cross(int16_t x, int16_t y, bool show) {
  for (int16_t i = -Arm; i <= Arm; ++i) {
    const auto h = static_cast<int16_t>(x + i), v = static_cast<int16_t>(y + i);
    if (show) {
      Under[0][i + Arm] = ScreenOps.GetPixel(h, y);
      Under[1][i + Arm] = ScreenOps.GetPixel(x, v);
    }
  }
  for (int16_t i = -Arm; i <= Arm; ++i) {
    DrawColor = show ? White : Under[0][i + Arm];
    ScreenOps.PutPixel(static_cast<int16_t>(x + i), y);
  }
  for (int16_t i = -Arm; i <= Arm; ++i) {
    DrawColor = show ? White : Under[1][i + Arm];
    ScreenOps.PutPixel(x, static_cast<int16_t>(y + i));
  }
}

void Scene() {
  LoadFont(LibraryFile("sansf16b.fnt"), Font);
  DrawColor = White;
  const char* title = "Drag draws, click fills, B, Esc";
  ScreenOps.OutText(static_cast<int16_t>((320 - shapes::TextWidth(title)) / 2), 2, title);
  shapes::Rectangle(4, 22, 315, 195);
  shapes::SetViewport(5, 23, 314, 194);  // the fills and lines stay inside the frame
  FillColor = 1;
  shapes::FillEllipse(160, 110, 120, 60);
  shapes::Ellipse(160, 110, 120, 60);
  shapes::Circle(110, 100, 35);
  shapes::Circle(210, 100, 35);
  shapes::Circle(160, 130, 25);
  shapes::Rectangle(20, 150, 80, 185);
  shapes::Rectangle(240, 30, 300, 70);
  FillColor = 4;
  shapes::FillCircle(270, 160, 20);
}

uint8_t Next = 2;  // the colour of the next fill

// B and the right button stop at white, a click, a tap and Space at any other colour.
void Fill(int16_t x, int16_t y, bool toWhite) {
  FillColor = Next;
  Next = static_cast<uint8_t>(Next % 14 + 1);
  if (toWhite) {
    shapes::FloodFill(x, y, White);
  } else {
    shapes::SeedFill(x, y);
  }
}

int16_t Clamp(int v, int low, int high) { return static_cast<int16_t>(std::clamp(v, low, high)); }

int Paint(int, char**, void*) {
  InitGraphics(ModeRow(8));  // 320 x 200, 256 colours, the linear driver
  Scene();
  int16_t x = 160, y = 110;
  // The left button since it last went down: where, and whether it has moved
  // (a drag draws; a press let go where it began is a click). Presses are
  // counted, so that a click between two frames is seen too.
  bool pressed = false, dragged = false;
  int16_t fromX = 0, fromY = 0;
  int16_t pointerX = Pointer.X, pointerY = Pointer.Y;
  uint32_t leftPresses = 0, rightPresses = 0;
  for (;;) {
    Cross(x, y, true);
    WaitFrame();
    if (!run::FrameDone()) break;
    Cross(x, y, false);
    // Arrows held move the cross two pixels a frame, together if two are held;
    // the pointer, when it moves over the picture.
    x = Clamp(x + 2 * (KeysDown[ScanRight] - KeysDown[ScanLeft]), Left, Right);
    y = Clamp(y + 2 * (KeysDown[ScanDown] - KeysDown[ScanUp]), Top, Bottom);
    if (Pointer.Inside && (Pointer.X != pointerX || Pointer.Y != pointerY)) {
      x = Clamp(Pointer.X, Left, Right);
      y = Clamp(Pointer.Y, Top, Bottom);
    }
    pointerX = Pointer.X;
    pointerY = Pointer.Y;
    if (Pointer.Presses[0] != leftPresses) {
      // Where the pointer is as the press is seen, even if it was let go before.
      x = Clamp(Pointer.X, Left, Right);
      y = Clamp(Pointer.Y, Top, Bottom);
      leftPresses = Pointer.Presses[0];
      pressed = true;
      dragged = false;
      fromX = x;
      fromY = y;
    }
    const bool held = (Pointer.Buttons & PointerLeft) != 0;
    if (pressed && held && (dragged || x != fromX || y != fromY)) {
      DrawColor = White;
      ScreenOps.Line(fromX, fromY, x, y);
      fromX = x;
      fromY = y;
      dragged = true;
    }
    if (pressed && !held) {
      if (!dragged) Fill(x, y, false);
      pressed = false;
    }
    if (Pointer.Presses[1] != rightPresses) {
      rightPresses = Pointer.Presses[1];
      Fill(x, y, true);
    }
    while (KeyPressed()) {
      const uint8_t key = ReadKey();
      if (key == KeyEscape) {
        CloseGraphics();
        return 0;
      }
      if (key == 0) ReadKey();  // the arrows' scan codes: their state moves the cross
      if (key == ' ' || key == 'b' || key == 'B') Fill(x, y, key != ' ');
    }
  }
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "shape-paint",
    .version = run::LibraryVersion,  // the library's own examples go with its version
    .title = "Shapes and flood fills",
    .summary =
        "Circles, ellipses and boxes in mode 13h and a cross that the pointer and the "
        "arrow keys move: dragging draws white lines, a click or a tap floods the area "
        "under the cross with the next colour (Space too), the right button or B floods "
        "up to the white outlines, Escape quits.",
    .marksFrames = true,
    .withoutScreen = "or use shape-paint-capture to make its frames without a screen",
    .main = Paint,
};
