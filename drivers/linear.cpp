// Placeholder until the driver lands.
#include "drivers/linear.h"

namespace linear {
namespace {
bool NoMode(uint8_t) { return true; }
void Nothing() {}
}  // namespace
void Install(ScreenOpsTable& ops) {
  ops.SetMode = NoMode;
  ops.Clear = Nothing;
}
}  // namespace linear
