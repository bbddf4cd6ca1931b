// The byte loops under the 256-colour routines of chunky.h: the shaded span, the
// saturating additive blend and the blank GetImage shared by both targets.
#include "drivers/chunky.h"

#include <cstring>

namespace chunky {

namespace {

// Bits 8 to 15 of a sum depend only on the low 16 bits of its terms, so the
// shades are summed in 16-bit lanes, eight to a vector.
using Lanes16 = uint16_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));

// The shades of pixels 0 to 7 and 8 to 15 of a span, pixel k in byte k.
struct Sixteen {
  uint64_t Low, High;
};
inline Sixteen ShadeSixteen(uint32_t value, uint32_t step) {
  const auto v = static_cast<uint16_t>(value), s = static_cast<uint16_t>(step);
  const Lanes16 first = v + Lanes16{0, 1, 2, 3, 4, 5, 6, 7} * s;
  const Lanes16 second = first + static_cast<uint16_t>(8 * s);
  const Bytes8 low = __builtin_convertvector(first >> 8, Bytes8);
  const Bytes8 high = __builtin_convertvector(second >> 8, Bytes8);
  Sixteen out;
  std::memcpy(&out.Low, &low, 8);
  std::memcpy(&out.High, &high, 8);
  return out;
}

// Bytes k to k + 7 of the sixteen, 0 <= k <= 8.
inline uint64_t EightFrom(const Sixteen& s, uint32_t k) {
  if (k == 8) return s.High;
  return (s.Low >> (8 * k)) | ((s.High << 1) << (63 - 8 * k));
}

template <class W>
inline void Put(uint8_t* p, uint64_t bytes) {
  const auto w = static_cast<W>(bytes);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace

// Up to 16 pixels are computed at once and stored as two overlapping stores of
// the widest size that fits, so no byte outside the span is read or written: a
// read of bytes the neighbouring triangle has just written would wait for its
// stores.
void ShadeSpan(uint8_t* p, int32_t count, uint32_t value, uint32_t step) {
  for (; count > 16; count -= 16, p += 16, value += 16 * step) {
    const Sixteen s = ShadeSixteen(value, step);
    Put<uint64_t>(p, s.Low);
    Put<uint64_t>(p + 8, s.High);
  }
  const Sixteen s = ShadeSixteen(value, step);
  const auto n = static_cast<uint32_t>(count);
  if (n >= 8) {
    Put<uint64_t>(p, s.Low);
    Put<uint64_t>(p + n - 8, EightFrom(s, n - 8));
  } else if (n >= 4) {
    Put<uint32_t>(p, s.Low);
    Put<uint32_t>(p + n - 4, s.Low >> (8 * (n - 4)));
  } else if (n >= 2) {
    Put<uint16_t>(p, s.Low);
    Put<uint16_t>(p + n - 2, s.Low >> (8 * (n - 2)));
  } else if (n == 1) {
    *p = static_cast<uint8_t>(s.Low);
  }
}

void AddRow(uint8_t* d, const uint8_t* s, uint32_t n, uint8_t mask) {
  if ((mask & 0xC0) == 0) {
    // Sums stay below 128 here, so an unsigned minimum gives what the signed
    // compare with 63 below gives, and the loop vectorises.
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t t = static_cast<uint8_t>((s[i] & mask) + (d[i] & mask));
      t = std::min<uint8_t>(t, 63);
      d[i] = static_cast<uint8_t>(t + (d[i] & 0xC0));
    }
    return;
  }
  // Masks reaching into the top bits keep the 8-bit behaviour: the sum wraps, is compared with 63
  // as a signed byte (sums from 128 up are not limited), and the top bits are added modulo 256.
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t t = static_cast<uint8_t>((s[i] & mask) + (d[i] & mask));
    if (static_cast<int8_t>(t) >= 63) t = 63;
    d[i] = static_cast<uint8_t>(t + (d[i] & 0xC0));
  }
}

Image* NewBlankImage(int16_t, int16_t, uint16_t width, uint16_t height) {
  return NewImage(width, height, 8, ImageChunky);
}

}  // namespace chunky
