// Display memory: the four 64 KB planes of the 16-colour modes, the linear memory
// of the banked 256-colour modes, and the 64 KB window at A000h that the program
// addresses directly (the mode 13h page, or the selected bank).
#include <cstring>

#include "platform/vga.h"

namespace vga {

uint32_t Planes[PlaneSize];
uint8_t Memory[MemorySize];
uint8_t Window[hw::WindowSize];
uint16_t Bank;

void ClearMemory() {
  std::memset(Planes, 0, sizeof Planes);
  std::memset(Memory, 0, sizeof Memory);
  std::memset(Window, 0, sizeof Window);
}

void FlushWindow() { std::memcpy(Memory + Bank * hw::WindowSize, Window, hw::WindowSize); }

// The program holds DisplayWindow() for good, so a bank switch moves contents
// through the window instead of moving the window.
void SelectBank(uint16_t bank) {
  if (bank == Bank) return;
  FlushWindow();
  Bank = bank;
  std::memcpy(Window, Memory + Bank * hw::WindowSize, hw::WindowSize);
}

uint8_t LinearByte(uint32_t offset) {
  if (offset / hw::WindowSize == Bank) return Window[offset % hw::WindowSize];
  return offset < MemorySize ? Memory[offset] : 0;
}

}  // namespace vga

namespace hw {
uint8_t* DisplayWindow() { return vga::Window; }
}  // namespace hw
