// The 16-colour planar screen driver (kind 1): EGA/VGA planes programmed through
// the graphics controller, one byte access for up to eight pixels in all planes.
// Its entries are reached through ScreenOps once Install has put them there.
// Its GetImage(x, y, w, h) grabs more than the rectangle, as the 16-colour
// driver always has: a planar image of (w + 8) x (h + 1) pixels, BitOffset x
// mod 8, whole display bytes from x div 8, so that PutImage can put it back at
// any bit offset. PutImage of that image draws 8 x (w div 8 + 1) columns and
// h + 1 rows from its corner: the rectangle, 1 to 8 columns right of it and the
// row below, as they were at the grab (back in place, exactly what was there).
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace planar {

// Fills ops with this driver's routines; fast keeps the plain forms.
void Install(ScreenOpsTable& ops, FastOpsTable& fast);

// A number of 100 or less is the BIOS mode of that number, any other the VBE
// mode 100h + (number - 100).
constexpr uint16_t DisplayMode(uint8_t number) {
  return number <= 100 ? number : static_cast<uint16_t>(0x100 + (number - 100));
}

// Four bit planes of 64 KB, eight pixels a byte in each.
inline constexpr ScreenDriver Driver = {KindPlanar, "planar", Install, 8, DisplayMode};

// Rotate every row of one plane block by n bits (1 to 7), circularly across the
// row's bytes.
void RotateRowsRight(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n);
void RotateRowsLeft(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n);

}  // namespace planar

}  // namespace tube
