// RunInWindow in the browser, where the page gives no command line: the program
// runs on the canvas with the page's arguments as its own, after one warning per
// data file the page could not fetch. The window's options, --help and
// --version, and the CPU script's frame figures have no place on a page, and
// leaving them out keeps the page small.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "run/runner.h"
#include "run/window_runner.h"
#include "system/frontend.h"
#include "system/program.h"

namespace run {

int RunInWindow(int argc, char** argv, const Program& program) {
  SetProgramArgument(argv[0]);
  WarnAboutData(program, program.name);
  frontend::WindowSettings settings;
  settings.title = program.title;
  settings.shotName = program.name;
  std::string error;
  if (!frontend::OpenWindow(settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 1;
  }
  const std::vector<std::string> operands(argv + 1, argv + argc);
  const int code = CallMain(program, argv[0], operands);
  frontend::Shutdown();
  return code;
}

}  // namespace run
