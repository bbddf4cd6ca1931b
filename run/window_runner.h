// A program in the SDL2 window: its command line (the window's options, -h,
// --version and the program's operands), the data-file warnings, the window on
// the real clock, the program's function, and the window closed after it. The
// browser build has its own, without a command line.
#pragma once

#include "run/runner.h"

namespace tube {

namespace run {

// Returns the exit code: the program's, 2 for a bad command line, 1 when no
// window can be opened, 0 after --help or --version.
int RunInWindow(int argc, char** argv, const Program& program);

}  // namespace run

}  // namespace tube
