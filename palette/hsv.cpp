// Palette entries from hue, saturation and value: the six-sector HSV model,
// scaled to the DAC's 64 steps.
#include "palette/hsv.h"

#include "palette/palette.h"

namespace tube {

namespace {
// NaN fails every comparison and goes to 0.
double ByteRange(double x) { return x >= 0 ? (x <= 255 ? x : 255) : 0; }
}  // namespace

void SetHsvEntry(uint8_t index, double h, double s, double v) {
  // Hue, saturation and value are on a scale of 256, so value 255 gives at most
  // 63 once scaled to the DAC's 64 steps. Held to 0 to 255 first, so that the
  // sector and the bytes below are defined for any double a caller passes.
  h = ByteRange(h) * 6;
  s = ByteRange(s) / 256;
  v = ByteRange(v) / 256;
  double red = v, green = v, blue = v;
  if (s != 0) {
    h = h / 256;
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
      case 0: red = v, green = t, blue = p; break;
      case 1: red = q, green = v, blue = p; break;
      case 2: red = p, green = v, blue = t; break;
      case 3: red = p, green = q, blue = v; break;
      case 4: red = t, green = p, blue = v; break;
      default: red = v, green = p, blue = q; break;
    }
  }
  SetDacEntry(index, static_cast<uint8_t>(red * 64), static_cast<uint8_t>(green * 64),
              static_cast<uint8_t>(blue * 64));
}

}  // namespace tube
