// The program path: the directory set by SetProgramDirectory, else the
// executable's own path, else argv[0].
#include "system/program.h"

#include <string>

namespace tube {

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

std::string ProgramPath() {
  if (!Override.empty()) return Override;
  std::string path = ExecutablePath();
  return path.empty() ? Argument : path;
}

std::string ProgramFolder() { return FolderOf(ProgramPath()); }

std::string FolderOf(std::string_view path) {
  return std::string(path.substr(0, path.find_last_of("\\/") + 1));  // npos + 1: no folder
}

}  // namespace tube
