// Placeholder until the driver lands: installs nothing.
#include "drivers/vesa.h"

namespace vesa {
void Install(ScreenOpsTable&) {}
}  // namespace vesa
