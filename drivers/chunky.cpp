// The byte loop under the 256-colour routines of chunky.h that is not inlined:
// the saturating additive blend.
#include "drivers/chunky.h"

#include <cstring>

namespace tube {

namespace chunky {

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

}  // namespace chunky

}  // namespace tube
