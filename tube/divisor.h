// Quotients by one divisor used many times, by multiplication: the tube divides
// every point of a ring by that ring's one depth.
#pragma once

#include <bit>
#include <cstdint>

namespace tube {

// n / d for many n and one d != 0, truncated toward zero as the divider does it,
// by a multiplication (Granlund and Montgomery's round-up method): for the
// magnitude 1 <= h <= 2^31 of d, l = ceil(log2 h) and m = ceil(2^(31 + l) / h),
// m * h lies between 2^(31 + l) and 2^(31 + l) + 2^l, which makes floor(n * m /
// 2^(31 + l)) = floor(n / h) for every 0 <= n < 2^31; m is below 2^32, so the
// product fits 64 bits. The signs go on afterwards; n = INT32_MIN, whose
// magnitude is 2^31, goes to the divider.
class Divisor {
 public:
  explicit Divisor(int32_t d)
      : d_(d),
        negative_(d < 0 ? ~0u : 0u),
        shift_(31 + std::bit_width(Magnitude(d) - 1)),
        multiplier_(((uint64_t{1} << shift_) + Magnitude(d) - 1) / Magnitude(d)) {}

  int32_t Quotient(int32_t n) const {
    if (n == INT32_MIN) return n / d_;
    const auto sign = static_cast<uint32_t>(n >> 31);
    const uint64_t q = (uint64_t{(static_cast<uint32_t>(n) ^ sign) - sign} * multiplier_) >> shift_;
    const uint32_t flip = sign ^ negative_;
    return static_cast<int32_t>((static_cast<uint32_t>(q) ^ flip) - flip);
  }

 private:
  static uint32_t Magnitude(int32_t d) {
    return d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
  }
  int32_t d_;
  uint32_t negative_;  // all ones for d < 0
  int shift_;
  uint64_t multiplier_;
};

}  // namespace tube
