// What the frame loop draws over the tube: the palette swatch, the parameter
// read-out while a palette key is recent, and the help text.
#include "app/demo.h"
#include "drivers/linear.h"
#include "graphics/graphics.h"
#include "graphics/utils.h"

namespace tube {

// The runs of two and four spaces after the key names are part of the text.
const std::string_view HelpLines[HelpLineCount] = {
    "M  : Toggle follow tube",
    "Z,A  : Increase Wave in Y axis (caps=more)",
    "<,>  : Increase Wave in X axis (caps=more)",
    "1    : Cycle Different drawing modes",
    "[Tab]: Toggle Light and the end of the tunnel",
    "P    : Toggle background image",
    "C    : toggle clear screen",
    "W/S  : Move front of tube back/forward",
    "E/D  : Move back of tube back/forward",
    "[ESC]: Quit",
};

ShortString ReadoutText() {
  ShortString text("H:");
  text.Append(IntToStr(Hue));
  text.Append(" S:");
  text.Append(IntToStr(Saturation));
  text.Append(" V:");
  text.Append(IntToStr(Brightness));
  text.Append(" Offset:");
  text.Append(IntToStr(HueOffset));
  return text;
}

// Drawn in whatever DrawColor the tube left, so its colour follows the drawing mode.
void DrawReadout() { linear::OutText(10, 10, ReadoutText().View()); }

void DrawSwatch(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                uint8_t first) {
  FastOps.BarGrid(x, y, w, h, columns, rows, first);
}

void DrawHelp() {
  DrawColor = 255;
  for (int i = 0; i < HelpLineCount; ++i) linear::OutText(10, Wrap16(40 + 15 * i), HelpLines[i]);
}

}  // namespace tube
