// Small routines the whole system shares: exchange, minimum, decimal text, and
// the 16-bit wrap of coordinates.
#pragma once

#include <cstdint>

#include "graphics/types.h"

namespace tube {

// Exchanges size (1 to 4) bytes between a and b through a scratch variable.
void SwapVars(void* a, void* b, uint8_t size);
// The smaller of a and b.
int32_t MinLong(int32_t a, int32_t b);
// The number of decimal digits of n, its sign not counted (1 for 0).
uint8_t DigitCount(int32_t n);
// base to the power exp (exp >= 0), wrapping in 32 bits.
int32_t IntPower(int32_t base, int16_t exp);
// n in decimal, with a leading minus when negative.
ShortString IntToStr(int32_t n);

// The low 16 bits of value as a signed 16-bit number: coordinates and tube ends
// are formed in 16 bits and wrap around, and the drivers clip whatever arrives.
inline int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace tube
