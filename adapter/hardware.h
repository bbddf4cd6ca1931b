// The display hardware the drivers program: VGA I/O ports, the video BIOS and
// VBE (interrupt 10h), the VBE window function, and the 64 KB display memory
// window at A000h. This is the system's only way to the machine's display;
// the emulated adapter (adapter/) implements it.
#pragma once

#include <cstdint>

namespace tube {

namespace hw {

inline constexpr uint16_t AttributePort = 0x3C0;
inline constexpr uint16_t SequencerIndex = 0x3C4;
inline constexpr uint16_t SequencerData = 0x3C5;
inline constexpr uint16_t DacReadIndex = 0x3C7;
inline constexpr uint16_t DacWriteIndex = 0x3C8;
inline constexpr uint16_t DacData = 0x3C9;
inline constexpr uint16_t GraphicsIndex = 0x3CE;
inline constexpr uint16_t GraphicsData = 0x3CF;
inline constexpr uint16_t InputStatus = 0x3DA;

inline constexpr uint8_t RetraceBit = 0x08;  // input status 1, bit 3

// Graphics controller register indices.
inline constexpr uint8_t GcSetReset = 0;
inline constexpr uint8_t GcEnableSetReset = 1;
inline constexpr uint8_t GcColorCompare = 2;
inline constexpr uint8_t GcRotateFunction = 3;
inline constexpr uint8_t GcReadMap = 4;
inline constexpr uint8_t GcMode = 5;
inline constexpr uint8_t GcColorDontCare = 7;
inline constexpr uint8_t GcBitMask = 8;
inline constexpr uint8_t SeqMapMask = 2;

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
// OutPort(DacWriteIndex, index), then red, green and blue to DacData, in one
// call: the palette is rebuilt every frame, four port writes an entry.
void OutDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// The registers of a BIOS call. Buffer stands for ES:DI.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t* buffer = nullptr;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
};

inline constexpr uint16_t VbeSuccess = 0x004F;
inline constexpr uint8_t ModeInfoWindowFunction = 0x0C;  // offset of WinFuncPtr, 4 bytes

// Interrupt 10h: BIOS mode set (AH 00h), read pixel (AH 0Dh), VBE (AH 4Fh).
void VideoBios(Registers& r);

// A far call to an address the BIOS handed out (the VBE window function).
void FarCall(uint32_t address, Registers& r);

// The display memory window at A000h:0000h, 64 KB. In mode 13h it holds the
// 320 x 200 page; in banked modes it shows the selected 64 KB bank.
uint8_t* DisplayWindow();
inline constexpr uint32_t WindowSize = 0x10000;

// The adapter's clock, in nanoseconds since it was powered on: the real clock in
// a window or on a page, the virtual one (which only status reads and these
// reads move on) in a capture, so that a capture's timing is the same on every
// machine.
uint64_t ClockNs();

// Byte access to planar display memory through the graphics controller
// (latches, write modes, bit mask, map mask), by offset in the window.
uint8_t ReadDisplay(uint16_t offset);
void WriteDisplay(uint16_t offset, uint8_t value);

}  // namespace hw

}  // namespace tube
