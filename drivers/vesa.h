// The VESA banked 256-colour screen driver (kind 5): pages larger than 64 KB, one bank at a time.
#pragma once

#include "graphics/graphics.h"

namespace vesa {

void Install(ScreenOpsTable& ops);

}  // namespace vesa
