// RunInWindow in the browser, where the page gives no command line: the program
// runs on the canvas with the page's arguments as its operands, once its check
// of them has passed, after one warning per data file the page could not fetch.
// The window's options and the program's, --help and --version, and the CPU
// script's frame figures have no place on a page, and leaving them out keeps
// the page small, as does writing its messages without printf, whose
// formatter would be the largest single part of the page's code.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/web/page.h"
#include "run/runner.h"
#include "run/window_runner.h"
#include "system/frontend.h"
#include "system/program.h"

namespace tube {

namespace run {
namespace {

void Say(const char* name, const std::string& error) {
  std::string line = name;
  std::fputs(line.append(": ").append(error).append("\n").c_str(), stderr);
}

}  // namespace

int RunInWindow(int argc, char** argv, const Program& program) {
  const std::vector<std::string> operands(argv + 1, argv + argc);
  if (program.checkOperands != nullptr) {
    if (const std::string error = program.checkOperands(operands); !error.empty()) {
      Say(program.name, error);
      return 2;
    }
  }
  SetProgramArgument(argv[0]);
  WarnAboutData(program, program.name);
  frontend::OpenPage(WindowTitle(program));
  const int code = CallMain(program, program.name, operands);
  frontend::Shutdown();
  return code;
}

}  // namespace run

}  // namespace tube
