// What the benchmark files share: the tube's triangles of one default frame as
// the drawing modes hand them to the screen routines, the picture file, and the
// pixel counts that turn a fill time into a pixel rate.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 200;
inline constexpr int FrameBytes = FrameWidth * FrameHeight;

struct FlatTri {
  int16_t X[3];
  int16_t Y[3];
  uint8_t Color;  // FillColor at the call
};

struct ShadedTri {
  int16_t X[3];
  int16_t Y[3];
  uint16_t C[3];
};

// The FlatTriangle calls of DrawTubeFlat and the ShadedTriangle calls of
// DrawTubeShaded on the first frame the demo shows (22 points per ring).
extern std::vector<FlatTri> FlatTris;
extern std::vector<ShadedTri> ShadedTris;

// Full path of data/Duzevuv.pcx and its bytes; empty bytes when it is missing.
extern std::string PicturePath;
extern std::vector<uint8_t> PictureBytes;

// Starts the demo on the headless front end with the committed data files and
// captures the triangles above. Called once, before any benchmark runs.
void SetUpSystem();

// The counter `pixels`: pixels filled per second of the run.
inline benchmark::Counter PixelRate(uint64_t pixelsPerIteration, const benchmark::State& state) {
  return benchmark::Counter(
      static_cast<double>(pixelsPerIteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// Sum over count triangles of the pixels each one sets when drawn alone into a
// cleared 320 x 200 frame whose pixels are pixelBytes bytes, rows stride bytes
// apart; a pixel counts when any of its bytes is set. draw(i) draws triangle i
// into that frame in a colour other than 0.
template <typename Draw>
uint64_t CountPixels(uint8_t* frame, size_t stride, size_t pixelBytes, size_t count, Draw draw) {
  uint64_t pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    std::memset(frame, 0, stride * FrameHeight);
    draw(i);
    for (int y = 0; y < FrameHeight; ++y) {
      const uint8_t* p = frame + y * stride;
      for (int x = 0; x < FrameWidth; ++x, p += pixelBytes) {
        bool set = false;
        for (size_t b = 0; b < pixelBytes; ++b) set = set || p[b] != 0;
        pixels += set;
      }
    }
  }
  return pixels;
}

}  // namespace bench
