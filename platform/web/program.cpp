// The program path in the browser: no /proc, so argv[0] (the page's files sit
// beside it) unless a directory was set.
#include "platform/program.h"

#include <string>

namespace {
std::string Argument;
std::string Override;
}  // namespace

void SetProgramArgument(const char* argv0) { Argument = argv0 ? argv0 : ""; }

void SetProgramDirectory(std::string_view dir) {
  Override = std::string(dir);
  if (!Override.empty() && Override.back() != '/') Override += '/';
  Override += "tube";
}

std::string ProgramPath() { return Override.empty() ? Argument : Override; }
