// The program path: /proc/self/exe when the kernel tells it, else argv[0].
#include "platform/program.h"

#include <unistd.h>

#include <string>

namespace {
// Settles the program's path from three sources: the directory override first, then the kernel's
// link, then the stored argument.
std::string Argument;
std::string Override;
}  // namespace

void SetProgramArgument(const char* argv0) { Argument = argv0 ? argv0 : ""; }

void SetProgramDirectory(std::string_view dir) {
  Override = std::string(dir);
  if (!Override.empty() && Override.back() != '/') Override += '/';
  // The file name completes the path: "data" becomes "data/tube".
  Override += "tube";
}

std::string ProgramPath() {
  if (!Override.empty()) return Override;
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminator, so n sets the length.
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  return Argument;
}
