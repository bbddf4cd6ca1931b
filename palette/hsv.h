// The HSV generator of the tube's two colour bands, palette entries 0 to 127.
#pragma once

#include <cstdint>

namespace tube {

// The demo's light at the far end of the tube, read here by BuildPalette.
extern uint8_t LightOn;

// With first 0 and top 64 rewrites entries 0 to 127: two bands from the light
// colour through a dark tone of value 30 to a bright tone of the given value,
// the second band's hue moved on by offset.
void BuildPalette(uint8_t first, uint8_t top, uint8_t hue, uint8_t saturation, uint8_t value,
                  uint8_t offset);
// Sets one entry to the colour of hue h, saturation s and value v, whole numbers
// from 0 to 255 on a scale of 256.
void SetHsvEntry(uint8_t index, double h, double s, double v);

}  // namespace tube
