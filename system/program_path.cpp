// The executable's path on Linux: the kernel's /proc/self/exe. Arguments come
// as they were given, in the user's UTF-8, and output goes where it was sent.
#include <unistd.h>

#include <string>

#include "system/program.h"

namespace tube {

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

char** Utf8Arguments(int, char** argv) { return argv; }

void UseParentConsole() {}

}  // namespace tube
