// Reading the emulated screen back as palette indices, for the driver tests:
// every DAC entry is given a colour of its own, so a rendered pixel names the
// entry it shows (through the attribute palette in 16-colour modes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"

struct Picture {
  uint16_t Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  uint8_t operator()(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

inline void CodeDac() {
  tube::hw::OutPort(tube::hw::DacWriteIndex, 0);
  for (int i = 0; i < 256; ++i) {
    tube::hw::OutPort(tube::hw::DacData, static_cast<uint8_t>(i & 63));
    tube::hw::OutPort(tube::hw::DacData, static_cast<uint8_t>(i >> 6));
    tube::hw::OutPort(tube::hw::DacData, 0);
  }
}

inline Picture Shot() {
  CodeDac();
  Picture p;
  p.Width = tube::adapter::PictureWidth();
  p.Height = tube::adapter::PictureHeight();
  std::vector<uint32_t> rgb(static_cast<size_t>(p.Width) * p.Height);
  tube::adapter::RenderPicture(rgb.data(), p.Width);
  for (uint32_t c : rgb)
    p.Pixels.push_back(static_cast<uint8_t>((c >> 18 & 63) | (c >> 10 & 63) << 6));
  return p;
}

// Every pixel of the screen against expected(x, y); the first few misses are named.
inline void ExpectPicture(const std::function<int(int, int)>& expected, const std::string& what) {
  Picture p = Shot();
  int misses = 0;
  for (int y = 0; y < p.Height; ++y) {
    for (int x = 0; x < p.Width; ++x) {
      int want = expected(x, y);
      if (p(x, y) != want && ++misses <= 5) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << int{p(x, y)}
                      << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(misses, 0) << what;
}
