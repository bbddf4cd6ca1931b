// shape-paint: the shapes library in mode 13h: a picture of circles, ellipses
// and boxes, and a cross moved with the arrow keys; Space floods the area under
// it with the next colour, B floods up to the white outlines, Escape quits.
#include <tube/data.h>
#include <tube/font.h>
#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/runner.h>
#include <tube/screen.h>
#include <tube/shapes.h>

using namespace tube;

namespace {

constexpr uint8_t White = 15;
constexpr int16_t Arm = 3;  // the cross's arms, in pixels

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
  const char* title = "Arrows, Space, B, Esc";
  ScreenOps.OutText(static_cast<int16_t>((320 - shapes::TextWidth(title)) / 2), 2, title);
  shapes::Rectangle(4, 22, 315, 195);
  shapes::SetViewport(5, 23, 314, 194);  // the fills stay inside the frame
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

int Paint(int, char**, void*) {
  InitGraphics(ModeRow(8));  // 320 x 200, 256 colours, the linear driver
  Scene();
  int16_t x = 160, y = 110;
  uint8_t next = 2;
  for (;;) {
    Cross(x, y, true);
    WaitRetrace();
    if (!run::FrameDone()) break;
    uint8_t key = ReadKey();
    Cross(x, y, false);
    if (key == 27) break;
    if (key == ' ' || key == 'b' || key == 'B') {
      FillColor = next;
      next = static_cast<uint8_t>(next % 14 + 1);
      if (key == ' ')
        shapes::SeedFill(x, y);
      else
        shapes::FloodFill(x, y, White);
    } else if (key == 0) {
      const uint8_t scan = ReadKey();
      const int16_t step = 4;
      if (scan == 72 && y - step > 23) y = static_cast<int16_t>(y - step);
      if (scan == 80 && y + step < 194) y = static_cast<int16_t>(y + step);
      if (scan == 75 && x - step > 5) x = static_cast<int16_t>(x - step);
      if (scan == 77 && x + step < 314) x = static_cast<int16_t>(x + step);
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
        "Circles, ellipses and boxes in mode 13h; the arrows move a cross, Space floods "
        "the area under it, B floods up to the white outlines, Escape quits.",
    .marksFrames = true,
    .withoutScreen = "or use shape-paint-capture to make its frames without a screen",
    .main = Paint,
};
