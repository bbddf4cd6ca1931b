// The tube's colour bands: four key colours per band from the palette unit's HSV
// entries, the rest of palette entries 0 to 127 from ramps between them, as two
// bands of one hue and of that hue moved on by an offset.
#include "app/bands.h"

#include "app/demo.h"
#include "palette/hsv.h"
#include "palette/palette.h"

namespace tube {

namespace {
constexpr uint8_t DarkValue = 30;
constexpr uint8_t LightGrey = 64;  // one above the DAC's top: the ramps start just below white
}  // namespace

void BuildPalette(uint8_t first, uint8_t top, uint8_t hue, uint8_t saturation, uint8_t value,
                  uint8_t offset) {
  uint8_t middle = static_cast<uint8_t>(first + 35);
  const uint8_t light = LightOn != 0 ? LightGrey : 0;
  // Each pass writes its band's light colour after the ramps of the band before
  // it, so band B's first entry replaces band A's bright end.
  for (int band = 0; band < 2; ++band) {
    SetHsvEntry(top, hue, saturation, value);
    SetHsvEntry(middle, hue, saturation, DarkValue);
    SetDacEntry(first, light, light, light);
    RampPalette(first, middle);
    RampPalette(middle, top);
    first = static_cast<uint8_t>(first + top);
    middle = static_cast<uint8_t>(middle + top);
    top = static_cast<uint8_t>(top + top - 1);
    hue = static_cast<uint8_t>(hue + offset);
  }
  SetDacEntry(0, 0, 0, 0);
}

}  // namespace tube
