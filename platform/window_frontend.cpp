// Placeholder until the SDL2 window lands.
#include "platform/frontend.h"

namespace frontend {
bool OpenWindow(const char*, std::string& error) {
  error = "no window front end";
  return false;
}
}  // namespace frontend
