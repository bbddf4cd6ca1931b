// planar-16: the 16-colour planar driver at 640 x 480 (BIOS mode 12h): bars
// filled with patterns, opaque and see-through, dashed lines and text.
#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/runner.h>
#include <tube/screen.h>

using namespace tube;

namespace {

// Eight rows of eight pixels each; a set bit takes FillColor.
constexpr uint8_t Patterns[4][8] = {
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // stripes
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // checks
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // crosses
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // diagonals
};

int Draw(int, char**, void*) {
  InitGraphics(ModeRow(4));  // 640 x 480, 16 colours, the planar driver

  SolidFill = 0;  // Bar fills with FillPattern
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 8; ++i) FillPattern[i] = Patterns[p][i];
    const auto x = static_cast<int16_t>(40 + p * 150);
    FillColor = static_cast<uint8_t>(9 + p);
    OpaquePattern = 0;  // clear bits leave what is there
    ScreenOps.Bar(x, 60, static_cast<int16_t>(x + 119), 199);
    DrawColor = 8;  // with OpaquePattern, clear bits take DrawColor
    OpaquePattern = 1;
    ScreenOps.Bar(x, 220, static_cast<int16_t>(x + 119), 359);
  }
  OpaquePattern = 0;
  SolidFill = 1;

  // Lines with LinePattern: one bit per pixel, eight pixels repeating.
  const uint16_t dashes[] = {0xFFFF, 0xF0F0, 0xCCCC, 0xAAAA};
  for (int i = 0; i < 4; ++i) {
    LinePattern = dashes[i];
    DrawColor = static_cast<uint8_t>(12 + i);
    const auto y = static_cast<int16_t>(390 + i * 12);
    ScreenOps.Line(40, y, 600, y);
  }
  LinePattern = 0xFFFF;

  DrawColor = 15;
  ScreenOps.OutText(40, 20, "640 x 480 in 16 colours: patterned bars and lines");
  ScreenOps.OutText(40, 450, "Press a key to quit.");

  WaitFrame();       // a window shows the picture at the next retrace
  run::FrameDone();  // the picture is complete: a capture takes it here
  ReadKey();
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "planar-16",
    .version = run::LibraryVersion,  // the library's own examples go with its version
    .title = "16-colour planar patterns",
    .summary =
        "Patterned bars, opaque and see-through, and dashed lines at 640 x 480 in\n"
        "16 colours; any key quits.",
    .marksFrames = true,
    .withoutScreen = "or use planar-16-capture to make its frame without a screen",
    .main = Draw,
};
