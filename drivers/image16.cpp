// Placeholder until the driver lands: installs nothing.
#include "drivers/image16.h"

namespace image16 {
void Install(ImageOpsTable&) {}
}  // namespace image16
