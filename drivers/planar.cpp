// Placeholder until the driver lands: installs nothing.
#include "drivers/planar.h"

namespace planar {
void Install(ScreenOpsTable&) {}
}  // namespace planar
