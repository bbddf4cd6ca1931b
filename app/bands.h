// The tube's two colour bands, palette entries 0 to 127, drawn afresh every pass
// from the demo's hue, saturation, brightness, offset and light.
#pragma once

#include <cstdint>

namespace tube {

// With first 0 and top 64 rewrites entries 0 to 127: two bands from the light
// colour (LightOn) through a dark tone of value 30 to a bright tone of the
// given value, the second band's hue moved on by offset.
void BuildPalette(uint8_t first, uint8_t top, uint8_t hue, uint8_t saturation, uint8_t value,
                  uint8_t offset);

}  // namespace tube
