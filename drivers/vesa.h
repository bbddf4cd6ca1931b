// The VESA banked 256-colour screen driver (kind 5): one byte per pixel, pages
// larger than 64 KB seen through VBE window A one 64 KB bank at a time.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace vesa {

// Fills ops with this driver's routines; fast keeps the plain forms.
void Install(ScreenOpsTable& ops, FastOpsTable& fast);

// Every number is the VBE mode 100h + number.
constexpr uint16_t DisplayMode(uint8_t number) { return static_cast<uint16_t>(0x100 + number); }

// A byte a pixel, the page seen through window A one bank at a time.
inline constexpr ScreenDriver Driver = {KindVesa, "VESA banked", Install, 1, DisplayMode};

// The driver's state, all zero at program start.
extern uint32_t WindowFunction;  // far address of the VBE window function; 0: none known
extern uint16_t CurrentBank;     // the bank selected last
extern uint16_t BankCount;       // PageSize div 65535; Clear fills banks 0 to BankCount
extern uint16_t SavedWindow;     // window A's position kept by SaveBank
extern uint8_t VbeInfoBuffer[512];
extern uint8_t ModeInfoBuffer[256];

// Restores the program-start state above, for tests.
void ResetVesa();

// The kind's SetMode entry, here for the tests; the other entries are reached
// through ScreenOps. False, the display left alone, when the VBE information
// cannot be read or no window function is known.
bool SetMode(uint8_t mode);

}  // namespace vesa

}  // namespace tube
