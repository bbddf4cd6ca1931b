// RunInWindow: the window's options, the window opened and closed around the
// program, and the frame figures the CPU script reads (TUBE_FRAME_COUNT).
#include "run/window_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/window/window.h"
#include "run/options.h"
#include "system/frontend.h"
#include "system/program.h"
#include "system/signals.h"

namespace run {
namespace {

// Taken before main runs, so that the start-up figure covers nearly the whole
// of the program's start.
const auto ProgramStart = std::chrono::steady_clock::now();
double FirstFrameMs = -1;

bool WindowFrame() {
  if (FirstFrameMs < 0) {
    FirstFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProgramStart)
            .count();
  }
  return StopSignal() == 0;
}

constexpr uint32_t LargestSide = 16384;

// "WxH" with both sides from 1 to LargestSide.
bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  uint32_t w = 0, h = 0;
  if (x == std::string_view::npos || !options::ParseCount(text.substr(0, x), LargestSide, w) ||
      !options::ParseCount(text.substr(x + 1), LargestSide, h)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

int RunInWindow(int argc, char** argv, const Program& program) {
  argv = Utf8Arguments(argc, argv);
  std::string fullScreen, scale, size;
  const options::Option windowOptions[] = {
      {"--fullscreen", "", "start in full screen (Alt+Enter leaves it)", &fullScreen},
      {"--scale", "N", "a window N times 320 x 240 (default 3)", &scale},
      {"--size", "WxH", "a window of W x H pixels; the picture keeps 4:3 inside it", &size},
  };
  const std::span<const options::Option> tables[] = {windowOptions};
  std::vector<std::string> operands;
  std::string error;
  frontend::WindowSettings settings;
  settings.title = program.title;
  settings.shotName = program.name;
  options::Parsed parsed =
      options::Parse(argc, argv, tables, program.operands ? &operands : nullptr, error);
  if (parsed == options::Parsed::Run && !scale.empty() && !size.empty()) {
    error = "--scale and --size both give the window's size: choose one";
    parsed = options::Parsed::Bad;
  }
  uint32_t factor = 3;
  if (parsed == options::Parsed::Run && !scale.empty()) {
    if (!options::ParseCount(scale, 16, factor)) {
      error = "bad --scale " + scale + ": a whole number from 1 to 16";
      parsed = options::Parsed::Bad;
    }
  }
  settings.width = static_cast<int>(320 * factor);
  settings.height = static_cast<int>(240 * factor);
  if (parsed == options::Parsed::Run && !size.empty() &&
      !ParseSize(size, settings.width, settings.height)) {
    error = "bad --size " + size + ": WIDTHxHEIGHT, for example 1280x960";
    parsed = options::Parsed::Bad;
  }
  switch (parsed) {
    case options::Parsed::Help:
      options::PrintHelp(stdout, program.name, program.operands ? program.operands : "",
                         program.summary, tables, program.notes ? program.notes : "");
      return 0;
    case options::Parsed::Version: options::PrintVersion(stdout, program.name); return 0;
    case options::Parsed::Bad:
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
      options::PrintTryHelp(stderr, program.name);
      return 2;
    case options::Parsed::Run: break;
  }
  settings.fullScreen = !fullScreen.empty();

  SetProgramArgument(argv[0]);
  CatchStopSignals();
  WarnAboutData(program, program.name);
  if (!frontend::OpenWindow(settings, error)) {
    if (program.withoutScreen != nullptr) error.append(", ").append(program.withoutScreen);
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 1;
  }
  SetFrameHook(WindowFrame);
  const int code = CallMain(program, argv[0], operands);
  SetFrameHook(nullptr);
  // For the CPU script: frames presented, and when the first frame was complete
  // (the window shows it at the next retrace).
  if (std::getenv("TUBE_FRAME_COUNT") != nullptr) {
    std::fprintf(stderr, "frames shown: %llu\nfirst frame after %.1f ms\n",
                 static_cast<unsigned long long>(adapter::RetraceCount()), FirstFrameMs);
  }
  frontend::Shutdown();
  return code;
}

}  // namespace run
