// Exchange, minimum and decimal text, shared by the drivers, the reader and the
// demo's read-out.
#include "graphics/utils.h"

#include <cstring>

namespace tube {

namespace {
uint8_t Scratch[4];
}

void SwapVars(void* a, void* b, uint8_t size) {
  if (size > sizeof Scratch) size = sizeof Scratch;
  std::memcpy(Scratch, a, size);
  std::memcpy(a, b, size);
  std::memcpy(b, Scratch, size);
}

int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

uint8_t DigitCount(int32_t n) {
  if (n == 0) return 1;
  uint8_t count = 0;
  while (n != 0) {
    n /= 10;
    ++count;
  }
  return count;
}

int32_t IntPower(int32_t base, int16_t exp) {
  uint32_t product = 1;  // unsigned: each product is kept to 32 bits
  for (int16_t i = 0; i < exp; ++i) product *= static_cast<uint32_t>(base);
  return static_cast<int32_t>(product);
}

ShortString IntToStr(int32_t n) {
  ShortString s;
  int k = DigitCount(n) - 1;
  // The magnitude is held in 64 bits so that the most negative value converts too.
  int64_t rest = n;
  if (rest < 0) {
    s.Append("-");
    rest = -rest;
  }
  for (int e = k; e >= 0; --e) {
    int64_t p = IntPower(10, static_cast<int16_t>(e));
    int64_t d = rest / p;
    char digit = static_cast<char>('0' + d);
    s.Append(std::string_view(&digit, 1));
    rest -= d * p;
  }
  return s;
}

}  // namespace tube
