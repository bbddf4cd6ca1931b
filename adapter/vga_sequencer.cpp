// The sequencer (index 3C4h, data 3C5h). Of its registers only the Map Mask
// (index 2) does anything here: bit p lets memory writes reach plane p.
#include "adapter/vga.h"

namespace tube {

namespace vga {

uint32_t MapMaskPlanes;

namespace {
uint8_t Index;
uint8_t Registers[8];
constexpr uint8_t MapMask = hw::SeqMapMask;
}  // namespace

void ResetSequencer() {
  // Reset, clocking mode, map mask, character map, memory mode as the BIOS leaves them.
  const uint8_t defaults[8] = {0x03, 0x01, 0x0F, 0x00, 0x06};
  for (int i = 0; i < 8; ++i) Registers[i] = defaults[i];
  Index = 0;
  MapMaskPlanes = PlaneFill(Registers[MapMask]);
}

uint8_t SequencerIn(uint16_t port) { return port == hw::SequencerIndex ? Index : Registers[Index]; }

void SequencerOut(uint16_t port, uint8_t value) {
  if (port == hw::SequencerIndex) {
    Index = value & 0x07;
    return;
  }
  Registers[Index] = value;
  if (Index == MapMask) MapMaskPlanes = PlaneFill(value);
}

}  // namespace vga

}  // namespace tube
