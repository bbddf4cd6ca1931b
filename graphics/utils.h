// Small routines the whole system shares: exchange, minimum, decimal text.
#pragma once

#include <cstdint>

#include "graphics/types.h"

// Exchanges size (1 to 4) bytes between a and b through a scratch variable.
void SwapVars(void* a, void* b, uint8_t size);
int32_t MinLong(int32_t a, int32_t b);
uint8_t DigitCount(int32_t n);
int32_t IntPower(int32_t base, int16_t exp);
ShortString IntToStr(int32_t n);

// The low 16 bits of value as a signed 16-bit number: coordinates and tube ends
// are formed in 16 bits and wrap around, and the drivers clip whatever arrives.
inline int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
