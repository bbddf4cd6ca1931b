// 16-colour planar image-target routines (image kind 1), installed by SetImageTarget.
#pragma once

#include "graphics/graphics.h"

namespace tube {

namespace image16 {

void Install(ImageOpsTable& ops);

}  // namespace image16

}  // namespace tube
