// The palette unit: a copy of the DAC with a use count per entry. It sets
// entries (table and DAC together), ramps ranges, hands out nearest colours and
// copies the colours out. Opened by InitGraphics, closed by CloseGraphics.
#pragma once

#include <cstdint>

namespace tube {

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

// Opens the table with count entries (16 or 256) read from the DAC, all free.
void OpenPalette(int16_t count);
// Releases the table.
void ClosePalette();
// Sets one entry in the table and the DAC (DAC values: 0 to 63 each).
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Counts the count entries from first on as in use, whatever colours they hold:
// the program's own, which NearestColor then matches and shares but never hands
// out as free ones. An entry already in use stays as it is; entries past the
// table are left out. Reserve after InitGraphics, before colours are asked for.
void ReserveColors(uint8_t first, uint16_t count);
// The entry for a colour: an exact match already in use (reserved entries
// included), else the first free entry (set to the colour), else the nearest
// used one; counts the use.
uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue);
// Fills the entries from first to last (either order, first != last) with a
// straight ramp between the colours of the two ends.
void RampPalette(uint8_t first, uint8_t last);
// Copies the colours of the PaletteSize entries into destination.
void GetPaletteRgb(RgbTriple* destination);
// Marks every entry free.
void ResetPaletteUse();
// Reads PaletteSize colours from the DAC into destination, uses left at 0.
void ReadDacPalette(PaletteEntry* destination);
// Exchanges count bytes between a and b.
void SwapBytes(void* a, void* b, uint16_t count);

}  // namespace tube
