// Placeholder until the palette unit lands.
#include "palette/palette.h"

int16_t PaletteSize;
int16_t FreeColors;
PaletteEntry* Palette;

void OpenPalette(int16_t count) { PaletteSize = count; }
void ClosePalette() {}
void SetDacEntry(uint8_t, uint8_t, uint8_t, uint8_t) {}
uint8_t NearestColor(uint8_t, uint8_t, uint8_t) { return 0; }
