// The executable's path in the browser: a page has none, so ProgramPath falls
// back on argv[0], beside which the page's files are fetched.
#include <string>

#include "system/program.h"

std::string ExecutablePath() { return {}; }
