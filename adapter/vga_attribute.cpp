// The attribute controller at 3C0h: one port that alternates between index and
// data (a read of 3DAh sets it back to index), palette registers 0-15 that map a
// 4-bit planar pixel to a DAC entry, and the display-on bit of the index.
#include "adapter/vga.h"

namespace tube {

namespace vga {

uint8_t Attribute[32];
bool DisplayOn;

namespace {
uint8_t Index;
bool AtData;  // the flip-flop: the next write to 3C0h is data
}  // namespace

void ResetAttribute() {
  // After the palette: mode control, overscan, colour plane enable, panning and
  // colour select as a 16-colour mode set leaves them.
  const uint8_t controls[5] = {0x01, 0x00, 0x0F, 0x00, 0x00};
  for (int i = 0; i < 32; ++i)
    Attribute[i] = i < 16 ? EgaMapping[i] : i < 21 ? controls[i - 16] : 0;
  Index = 0;
  AtData = false;
  DisplayOn = true;
  ColorsStale = true;
}

void ResetAttributeFlipFlop() { AtData = false; }

uint8_t AttributeIn(uint16_t port) {
  if (port == AttributeRead) return Attribute[Index];
  return static_cast<uint8_t>(Index | (DisplayOn ? 0x20 : 0));
}

void AttributeOut(uint8_t value) {
  if (AtData) {
    // Palette registers hold six bits: the DAC entry a planar colour shows.
    Attribute[Index] = Index < 16 ? (value & 0x3F) : value;
  } else {
    Index = value & 0x1F;
    // Bit 5 clear hands the palette to the CPU and blanks the picture.
    DisplayOn = (value & 0x20) != 0;
  }
  AtData = !AtData;
  ColorsStale = true;
}

}  // namespace vga

}  // namespace tube
