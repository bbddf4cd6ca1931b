// The demo as a program for the runners: its name, help and data files, and
// its frame loop with the end of every pass marked as a frame.
#include "app/demo.h"
#include "assets/font.h"
#include "assets/pcx.h"
#include "run/runner.h"

namespace tube {

namespace {

constexpr const char* Keys =
    "keys (capital letters move ten times as far):\n"
    "  Esc      quit; closing the window does the same\n"
    "  F1       help text on / off\n"
    "  Tab      light at the far end of the tube on / off\n"
    "  P        background picture on / off\n"
    "  C        clearing of the frame on / off\n"
    "  M        view follows the near end of the tube on / off\n"
    "  1        next drawing mode: flat, dots, flat and dots, shaded\n"
    "  w / W    near end of the tube away by 10 / 100\n"
    "  s / S    near end toward you by 10 / 100\n"
    "  e / E    far end away by 30 / 300\n"
    "  d / D    far end toward you by 30 / 300\n"
    "  a / A    up-down wave larger by 1 / 10\n"
    "  z / Z    up-down wave smaller by 1 / 10\n"
    "  . / >    sideways wave larger by 1 / 10\n"
    "  , / <    sideways wave smaller by 1 / 10\n"
    "  g / t    waves stretched / squeezed along the tube\n"
    "  + / -    one point more / fewer per ring (3 to 44)\n"
    "  8 / 2    saturation up / down\n"
    "  6 / 4    brightness up / down\n"
    "  * / /    hue distance between the two colour bands up / down\n"
    "  Alt+Enter  full screen on / off (window only)\n"
    "  F12      save a screenshot in the current directory (window only)\n";

constexpr run::DataFile Files[] = {
    {"picture", "Duzevuv.pcx", PcxProblem},
    {"font", "sansf16b.fnt", FontProblem},
};

// After every pass, the last too: the frame is on the screen and the key of the
// pass has been handled, which leaves both display memory and the DAC as the
// pass showed them.
bool PassEnded(void*, uint32_t) { return run::FrameDone(); }

int Main(int, char**, void*) {
  const DemoHooks hooks = {nullptr, PassEnded, nullptr};
  return RunDemo(&hooks);
}

}  // namespace

const run::Program DemoProgram = {
    .name = "tube",
    .version = run::LibraryVersion,
    .title = "Tube",
    .summary = "A flight through a tube with a cycling palette, on an emulated VGA adapter.",
    .notes = Keys,
    .data = Files,
    .marksFrames = true,
    .frameName = "pass",
    .withoutScreen = "or use tube-capture to make frames without a screen",
    .main = Main,
    .font = nullptr,  // the demo reads its own font from its own folder, or runs without
};

}  // namespace tube
