// The palette unit: a copy of the DAC with a use count per entry. It sets
// entries (table and DAC together), ramps ranges, hands out nearest colours and
// copies the colours out. Opened by InitGraphics, closed by CloseGraphics.
#pragma once

#include <cstdint>

struct PaletteEntry {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
  uint16_t Uses;  // 0: free
};

struct RgbTriple {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

extern int16_t PaletteSize;
extern int16_t FreeColors;
extern PaletteEntry* Palette;

void OpenPalette(int16_t count);
void ClosePalette();
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue);
void RampPalette(uint8_t first, uint8_t last);
void GetPaletteRgb(RgbTriple* destination);
void ResetPaletteUse();
void ReadDacPalette(PaletteEntry* destination);
void SwapBytes(void* a, void* b, uint16_t count);
