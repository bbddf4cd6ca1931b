// Placeholder until the HSV generator lands.
#include "palette/hsv.h"

uint8_t LightOn;
void BuildPalette(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void SetHsvEntry(uint8_t, double, double, double) {}
