// Palette entries from hue, saturation and value, on the six-sector HSV model.
#pragma once

#include <cstdint>

namespace tube {

// Sets one entry to the colour of hue h, saturation s and value v, whole numbers
// from 0 to 255 on a scale of 256.
void SetHsvEntry(uint8_t index, double h, double s, double v);

}  // namespace tube
