// A program of the release tests' own on the installed library (the Debian
// development package, the Windows kit): one frame of a ramp of its own
// colours in entries 16 to 79 along the bottom, a box in colour 14, a disc in
// colour 12 and a line of the library's font in colour 15, the only pixels of
// that colour.
#include <tube/palette.h>
#include <tube/runner.h>
#include <tube/screen.h>
#include <tube/shapes.h>

#include <cstdint>

namespace {

int Main(int, char**, void*) {
  tube::InitGraphics(tube::ModeRow(8));
  for (int i = 0; i < 64; ++i) {
    tube::SetDacEntry(static_cast<uint8_t>(16 + i), static_cast<uint8_t>(i), 0,
                      static_cast<uint8_t>(63 - i));
  }
  for (int16_t x = 0; x < 320; ++x) {
    tube::DrawColor = static_cast<uint8_t>(16 + x / 5);
    tube::ScreenOps.VLine(x, 150, 199);
  }
  tube::DrawColor = 14;
  tube::shapes::Rectangle(20, 20, 140, 120);
  tube::FillColor = 12;
  tube::DrawColor = 12;
  tube::shapes::FillCircle(220, 70, 45);
  tube::DrawColor = 15;
  tube::ScreenOps.OutText(30, 60, "Built on the library");
  tube::WaitRetrace();
  tube::run::FrameDone();
  tube::CloseGraphics();
  return 0;
}

}  // namespace

const tube::run::Program tube::run::TubeProgram = {
    .name = "app",
    .title = "App",
    .summary = "One frame of the library's routines.",
    .notes = nullptr,
    .operands = nullptr,
    .data = {},
    .marksFrames = true,
    .frameName = "frame",
    .withoutScreen = nullptr,
    .main = Main,
    .context = nullptr,
};
