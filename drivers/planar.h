// The 16-colour planar screen driver (kind 1): EGA/VGA planes programmed through the graphics controller.
#pragma once

#include "graphics/graphics.h"

namespace planar {

void Install(ScreenOpsTable& ops);

}  // namespace planar
