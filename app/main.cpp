// The tube program: the demo in a window until Escape. It takes no arguments
// besides --help, which lists the keys.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/demo.h"
#include "platform/adapter.h"
#include "platform/frontend.h"
#include "platform/program.h"
#include "platform/signals.h"

namespace {

constexpr const char* Usage =
    "usage: tube [--help]\n"
    "\n"
    "A flight through a tube with a cycling palette, in a window.\n"
    "\n"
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
    "  Alt+Enter  full screen on / off\n";

// Taken before main runs, so that the start-up figure covers nearly the whole
// of the program's start.
const auto ProgramStart = std::chrono::steady_clock::now();

void NoteFirstFrame(void* firstFrameMs, uint32_t pass) {
  if (pass != 1) return;
  *static_cast<double*>(firstFrameMs) =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProgramStart)
          .count();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    }
    std::fprintf(stderr, "tube: unknown option %s\nTry 'tube --help' for the usage and the keys.\n",
                 argv[i]);
    return 2;
  }

  SetProgramArgument(argv[0]);
  CatchStopSignals();
  std::string error;
  if (!frontend::OpenWindow("Tube", error)) {
    std::fprintf(stderr, "tube: %s\n", error.c_str());
    return 1;
  }
  double firstFrameMs = 0;
  const DemoHooks hooks = {NoteFirstFrame, nullptr, &firstFrameMs};
  int code = RunDemo(&hooks);
  // For the benchmark scripts: frames presented, and when the first frame
  // reached display memory (the window shows it at the next retrace).
  if (std::getenv("TUBE_FRAME_COUNT") != nullptr) {
    std::fprintf(stderr, "frames shown: %llu\nfirst frame after %.1f ms\n",
                 static_cast<unsigned long long>(adapter::RetraceCount()), firstFrameMs);
  }
  frontend::Shutdown();
  return code;
}
