// The HSV generator of the tube's two colour bands, palette entries 0 to 127.
#pragma once

#include <cstdint>

// The demo's light at the far end of the tube, read here by BuildPalette.
extern uint8_t LightOn;

void BuildPalette(uint8_t first, uint8_t top, uint8_t hue, uint8_t saturation, uint8_t value,
                  uint8_t offset);
void SetHsvEntry(uint8_t index, double h, double s, double v);
