// Placeholder until the driver lands: installs nothing.
#include "drivers/image256.h"

namespace image256 {
void Install(ImageOpsTable&) {}
}  // namespace image256
