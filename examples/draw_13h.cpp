// draw-13h: the library's 256-colour drawing in mode 13h: lines, a flat and a
// shaded triangle, text in the proportional font, and a key to quit.
#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/palette.h>
#include <tube/runner.h>
#include <tube/screen.h>

using namespace tube;

namespace {

int Draw(int, char**, void*) {
  InitGraphics(ModeRow(8));  // 320 x 200, 256 colours, the linear driver

  // Entries 32 to 95: a ramp from deep blue to yellow for the shaded triangle.
  SetDacEntry(32, 0, 0, 40);
  SetDacEntry(95, 63, 60, 0);
  RampPalette(32, 95);

  // A fan of lines in the 16 standard colours.
  for (int16_t i = 0; i < 32; ++i) {
    DrawColor = static_cast<uint8_t>(1 + i % 15);
    ScreenOps.Line(0, 199, static_cast<int16_t>(i * 10), 40);
  }
  FillColor = 4;
  ScreenOps.FlatTriangle(200, 60, 310, 190, 170, 170);
  ScreenOps.ShadedTriangle(20, 60, 150, 80, 60, 190, 32, 95, 64);

  DrawColor = 15;
  ScreenOps.OutText(8, 4, "Mode 13h: lines, triangles, text");
  DrawColor = 14;
  ScreenOps.OutText(8, 20, "Press a key to quit.");

  WaitFrame();       // a window shows the picture at the next retrace
  run::FrameDone();  // the picture is complete: a capture takes it here
  ReadKey();
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "draw-13h",
    .version = run::LibraryVersion,  // the library's own examples go with its version
    .title = "Mode 13h drawing",
    .summary = "Lines, a flat and a shaded triangle and text in mode 13h; any key quits.",
    .marksFrames = true,
    .withoutScreen = "or use draw-13h-capture to make its frame without a screen",
    .main = Draw,
};
