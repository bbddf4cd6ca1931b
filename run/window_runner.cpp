// RunInWindow: the window's options beside the program's, the window opened and
// closed around the program, and the frame figures the CPU script reads
// (TUBE_FRAME_COUNT).
#include "run/window_runner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/window/window.h"
#include "run/options.h"
#include "system/frontend.h"
#include "system/program.h"
#include "system/signals.h"

namespace tube {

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

// The window's sides: from the smallest at which the picture can still be
// seen to what SDL takes.
constexpr uint32_t SmallestWidth = 320, SmallestHeight = 200, LargestSide = 16384;
constexpr int DefaultScale = 3;

// "WxH" of decimal digits; the sides are checked by the caller.
bool ParseSize(std::string_view text, uint32_t& width, uint32_t& height) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && options::ParseCount(text.substr(0, x), UINT32_MAX, width) &&
         options::ParseCount(text.substr(x + 1), UINT32_MAX, height);
}

}  // namespace

int RunInWindow(int argc, char** argv, const Program& program) {
  UseParentConsole();
  argv = Utf8Arguments(argc, argv);
  frontend::WindowSettings settings;
  settings.title = WindowTitle(program);
  settings.shotName = program.name;
  settings.width = 320 * DefaultScale;
  settings.height = 240 * DefaultScale;
  std::string fullScreen, scale, size;
  const options::Option windowOptions[] = {
      {.name = "--fullscreen",
       .arg = "",
       .help = "start in full screen (Alt+Enter leaves it)",
       .value = &fullScreen},
      {.name = "--scale",
       .arg = "N",
       .help = "a window N times 320 x 240, N from 1 to 16 (default 3)",
       .value = &scale,
       .check =
           [&](const std::string& value) {
             uint32_t factor = 0;
             if (!options::ParseCount(value, 16, factor))
               return "bad --scale " + value + ": a whole number from 1 to 16";
             settings.width = static_cast<int>(320 * factor);
             settings.height = static_cast<int>(240 * factor);
             return std::string();
           }},
      {.name = "--size",
       .arg = "WxH",
       .help = "a window of W x H pixels, from 320x200 to 16384x16384;\n"
               "the picture keeps 4:3 inside it",
       .value = &size,
       .check =
           [&](const std::string& value) {
             uint32_t width = 0, height = 0;
             if (!ParseSize(value, width, height))
               return "bad --size " + value + ": WIDTHxHEIGHT, for example 1280x960";
             if (width < SmallestWidth || height < SmallestHeight || width > LargestSide ||
                 height > LargestSide) {
               return "bad --size " + value + ": at least 320x200, at most 16384x16384";
             }
             settings.width = static_cast<int>(width);
             settings.height = static_cast<int>(height);
             return std::string();
           }},
  };
  const std::span<const options::Option> tables[] = {windowOptions, program.options};
  std::vector<std::string> operands;
  std::vector<options::Rule> rules = ProgramRules(program, std::span(tables).first(1), operands);
  rules.emplace_back([&]() -> std::string {
    if (scale.empty() || size.empty()) return {};
    return "--scale and --size both give the window's size: choose one";
  });
  const options::Command command = {
      .name = program.name,
      .summary = program.summary,
      .notes = program.notes != nullptr ? program.notes : "",
      .tables = tables,
      .rules = rules,
  };
  if (const std::optional<int> code = ReadCommandLine(argc, argv, program, command, operands)) {
    return *code;
  }
  settings.fullScreen = !fullScreen.empty();

  SetProgramArgument(argv[0]);
  CatchStopSignals();
  WarnAboutData(program, program.name);
  if (const std::optional<int> code = RunInstead(program)) return *code;
  std::string error;
  if (!frontend::OpenWindow(settings, error)) {
    if (program.withoutScreen != nullptr) error.append(", ").append(program.withoutScreen);
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 1;
  }
  SetFrameHook(WindowFrame);
  int code = CallMain(program, program.name, operands);
  SetFrameHook(nullptr);
  // A program that ended on the Escape a stop signal gave ends as the signal
  // would have ended it.
  if (code == 0 && StopSignal() != 0) code = 128 + StopSignal();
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

}  // namespace tube
