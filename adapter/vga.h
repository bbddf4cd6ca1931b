// The emulated VGA adapter's units as its own files see each other: display
// memory, graphics controller, sequencer, attribute controller, DAC, input status
// and the video BIOS. Nothing outside adapter/vga_*.cpp sees this header: the
// build shows other libraries hardware.h alone, and the front ends adapter.h.
#pragma once

#include <cstdint>

#include "adapter/adapter.h"
#include "adapter/hardware.h"

namespace tube {

namespace vga {

// What a mode shows and how display memory is read out for it.
enum class ModeKind : uint8_t {
  Text,    // no picture
  Planar,  // four bit planes, 16 colours through the attribute palette
  Chunky,  // mode 13h: one byte per pixel in the window
  Banked,  // VBE 256 colours: linear memory seen one 64 KB bank at a time
};

struct VideoMode {
  uint16_t Number;  // BIOS mode below 100h, VBE mode from 100h
  ModeKind Kind;
  uint16_t Width, Height;
};

extern VideoMode Mode;  // the current one
inline uint32_t RowBytes(const VideoMode& m) {
  return m.Kind == ModeKind::Planar ? m.Width / 8u : m.Width;
}

// Switches to mode m the way the BIOS does: memory (when clear), palette and
// every register back to the mode's defaults.
void SetMode(const VideoMode& m, bool clear);

// Plane words hold the four planes of one byte offset, plane p in byte p, so one
// load fills all four latches and one masked store writes all enabled planes.
inline constexpr uint32_t PlaneSize = 0x10000;
inline constexpr uint32_t MemorySize = 2u << 20;  // linear memory of the banked modes
inline constexpr uint16_t MemoryBanks = MemorySize / hw::WindowSize;
extern uint32_t Planes[PlaneSize];
extern uint8_t Memory[MemorySize];
// Holds bank WindowBank of Memory and is the newer copy of it: Memory catches up when
// the window is flushed or the bank switched.
extern uint8_t WindowBytes[hw::WindowSize];
extern uint16_t WindowBank;
void ClearMemory();
void FlushWindow();                 // WindowBytes back into Memory
void MapWindowBank(uint16_t bank);  // bank < MemoryBanks
uint8_t LinearByte(uint32_t offset);

// FFh in byte p for every bit p of the low four bits: a 4-bit plane set spread
// over the plane bytes of a plane word.
inline constexpr uint32_t PlaneFill(uint8_t bits) {
  // The multiply moves bit p to bit 8p (the other products miss bits 0, 8, 16, 24).
  return (((bits & 0x0Fu) * 0x00204081u) & 0x01010101u) * 0xFFu;
}

// The colour of the pixel at bit position bit (7 is the leftmost) of a plane word.
inline uint8_t PlanarPixel(uint32_t word, int bit) {
  // Gathers bit 0 of every plane byte into the top byte: plane p lands on bit 24 + p.
  return static_cast<uint8_t>((((word >> bit) & 0x01010101u) * 0x01020408u) >> 24);
}

// Graphics controller.
extern uint32_t Latches;
void ResetGraphicsController();
uint8_t GraphicsIn(uint16_t port);
void GraphicsOut(uint16_t port, uint8_t value);

// Sequencer.
extern uint32_t MapMaskPlanes;  // Map Mask spread with PlaneFill
void ResetSequencer();
uint8_t SequencerIn(uint16_t port);
void SequencerOut(uint16_t port, uint8_t value);

// Attribute controller.
inline constexpr uint16_t AttributeRead = 0x3C1;
// The palette registers after a mode set: the 16 EGA colours' entries.
inline constexpr uint8_t EgaMapping[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
extern uint8_t Attribute[32];
extern bool DisplayOn;
void ResetAttribute();
void ResetAttributeFlipFlop();
uint8_t AttributeIn(uint16_t port);
void AttributeOut(uint8_t value);

// DAC: 256 entries of red, green, blue, six bits each.
extern uint8_t Dac[768];
void LoadDac(const uint8_t (&rgb)[768]);
uint8_t DacIn(uint16_t port);
void DacOut(uint16_t port, uint8_t value);
void DacEntryOut(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);  // hw::OutDacEntry

// Input status 1 and the retrace clock. StatusClearRead: the last port access
// was a status read that found no retrace. StatusSinceRetrace: only status
// reads came since one met a retrace. Any other port access clears both.
extern bool StatusClearRead;
extern bool StatusSinceRetrace;
inline void OtherPortAccess() {
  StatusClearRead = false;
  StatusSinceRetrace = false;
}
void StartClock(adapter::Clock clock);
uint8_t StatusIn();

// Set whenever something the picture's colours depend on changes.
extern bool ColorsStale;

}  // namespace vga

}  // namespace tube
