// The graphics controller (index 3CEh, data 3CFh) and the planar byte access of
// display memory that goes through it: the latches, the four write modes, the
// logical function, set/reset, the bit mask and the two read modes.
#include "adapter/vga.h"

namespace tube {

namespace vga {

uint32_t Latches;

namespace {

uint8_t Index;
uint8_t Registers[16];

// What the registers mean, decoded when one is written so that a memory access
// is a few AND/OR operations on plane words. Byte p of a plane word is plane p.
uint32_t SetResetPlanes;  // index 0: FFh in the planes whose bit is set
uint32_t EnabledPlanes;   // index 1: planes whose write-mode-0 data is Set/Reset
uint32_t ComparePlanes;   // index 2: the colour read mode 1 looks for
uint8_t Rotate;           // index 3, bits 0-2: right rotation of the CPU byte
uint8_t Function;         // index 3, bits 3-4: 0 replace, 1 AND, 2 OR, 3 XOR latch
uint8_t ReadMap;          // index 4, bits 0-1: the plane read mode 0 returns
uint8_t GcWriteMode;      // index 5, bits 0-1
bool CompareRead;         // index 5, bit 3: read mode 1
uint32_t CarePlanes;      // index 7: planes that take part in the compare
uint32_t BitMaskPlanes;   // index 8 in every plane: bits taken from the data, not the latch

uint32_t Spread(uint8_t byte) { return byte * 0x01010101u; }

void Decode() {
  SetResetPlanes = PlaneFill(Registers[hw::GcSetReset]);
  EnabledPlanes = PlaneFill(Registers[hw::GcEnableSetReset]);
  ComparePlanes = PlaneFill(Registers[hw::GcColorCompare]);
  Rotate = Registers[hw::GcRotateFunction] & 0x07;
  Function = (Registers[hw::GcRotateFunction] >> 3) & 0x03;
  ReadMap = Registers[hw::GcReadMap] & 0x03;
  GcWriteMode = Registers[hw::GcMode] & 0x03;
  CompareRead = (Registers[hw::GcMode] & 0x08) != 0;
  CarePlanes = PlaneFill(Registers[hw::GcColorDontCare]);
  BitMaskPlanes = Spread(Registers[hw::GcBitMask]);
}

uint32_t Combine(uint32_t data) {
  switch (Function) {
    case 0: return data;
    case 1: return data & Latches;
    case 2: return data | Latches;
    default: return data ^ Latches;
  }
}

// Bits set in mask come from value, the others from the latches.
uint32_t Select(uint32_t value, uint32_t mask) { return (value & mask) | (Latches & ~mask); }

}  // namespace

void ResetGraphicsController() {
  // Registers 0-8 as a 16-colour mode set leaves them: write mode 0, read mode 0,
  // every plane cared for in a compare, all bits from the data.
  const uint8_t defaults[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
  for (int i = 0; i < 16; ++i) Registers[i] = defaults[i];
  Index = 0;
  Decode();
}

uint8_t GraphicsIn(uint16_t port) { return port == hw::GraphicsIndex ? Index : Registers[Index]; }

void GraphicsOut(uint16_t port, uint8_t value) {
  if (port == hw::GraphicsIndex) {
    Index = value & 0x0F;
    return;
  }
  Registers[Index] = value;
  Decode();
}

}  // namespace vga

namespace hw {

uint8_t ReadDisplay(uint16_t offset) {
  using namespace vga;
  Latches = Planes[offset];
  if (!CompareRead) return static_cast<uint8_t>(Latches >> (8 * ReadMap));
  // A bit reads 1 when no cared-for plane differs from the compare colour there.
  uint32_t differ = (Latches ^ ComparePlanes) & CarePlanes;
  differ |= differ >> 16;
  differ |= differ >> 8;
  return static_cast<uint8_t>(~differ);
}

void WriteDisplay(uint16_t offset, uint8_t value) {
  using namespace vga;
  const uint8_t rotated = static_cast<uint8_t>((value >> Rotate) | (value << ((8 - Rotate) & 7)));
  uint32_t result;
  switch (GcWriteMode) {
    case 0: {
      // Planes enabled in Enable Set/Reset take Set/Reset instead of the CPU byte.
      const uint32_t data = (Spread(rotated) & ~EnabledPlanes) | (SetResetPlanes & EnabledPlanes);
      result = Select(Combine(data), BitMaskPlanes);
      break;
    }
    case 1: result = Latches; break;
    case 2: result = Select(Combine(PlaneFill(value)), BitMaskPlanes); break;
    default: result = Select(Combine(SetResetPlanes), Spread(rotated) & BitMaskPlanes); break;
  }
  uint32_t& word = Planes[offset];
  word = (word & ~MapMaskPlanes) | (result & MapMaskPlanes);
}

}  // namespace hw

}  // namespace tube
