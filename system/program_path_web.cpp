// The executable's path in the browser: a page has none, so ProgramPath falls
// back on argv[0], beside which the page's files are fetched. The page's
// arguments are its own strings, in UTF-8.
#include <string>

#include "system/program.h"

namespace tube {

std::string ExecutablePath() { return {}; }

char** Utf8Arguments(int, char** argv) { return argv; }

}  // namespace tube
