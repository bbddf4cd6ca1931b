// The 16-colour planar screen driver (kind 1): EGA/VGA planes programmed through
// the graphics controller, one byte access for up to eight pixels in all planes.
// Its entries are reached through ScreenOps once Install has put them there.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace planar {

void Install(ScreenOpsTable& ops);

// Rotate every row of one plane block by n bits (1 to 7), circularly across the
// row's bytes.
void RotateRowsRight(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n);
void RotateRowsLeft(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n);

}  // namespace planar

}  // namespace tube
