// 256-colour image-target routines (image kind 2), installed by SetImageTarget.
#pragma once

#include "graphics/graphics.h"

namespace tube {

namespace image256 {

void Install(ImageOpsTable& ops);

}  // namespace image256

}  // namespace tube
