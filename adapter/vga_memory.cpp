// Display memory: the four 64 KB planes of the 16-colour modes, the linear memory
// of the banked 256-colour modes, and the 64 KB window at A000h that the program
// addresses directly (the mode 13h page, or the selected bank).
#include <cstring>

#include "adapter/vga.h"

namespace tube {

namespace vga {

uint32_t Planes[PlaneSize];
uint8_t Memory[MemorySize];
uint8_t WindowBytes[hw::WindowSize];
uint16_t WindowBank;

void ClearMemory() {
  std::memset(Planes, 0, sizeof Planes);
  std::memset(Memory, 0, sizeof Memory);
  std::memset(WindowBytes, 0, sizeof WindowBytes);
}

void FlushWindow() {
  std::memcpy(Memory + WindowBank * hw::WindowSize, WindowBytes, hw::WindowSize);
}

// The program holds DisplayWindow() for good, so a bank switch moves contents
// through the window instead of moving the window.
void MapWindowBank(uint16_t bank) {
  if (bank == WindowBank) return;
  FlushWindow();
  WindowBank = bank;
  std::memcpy(WindowBytes, Memory + WindowBank * hw::WindowSize, hw::WindowSize);
}

uint8_t LinearByte(uint32_t offset) {
  if (offset / hw::WindowSize == WindowBank) return WindowBytes[offset % hw::WindowSize];
  return offset < MemorySize ? Memory[offset] : 0;
}

}  // namespace vga

namespace hw {
uint8_t* DisplayWindow() { return vga::WindowBytes; }
}  // namespace hw

}  // namespace tube
