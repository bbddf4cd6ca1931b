// The library's lines and text in replace mode, where the exclusive-or of
// WriteMode 18h must cost nothing, and in exclusive-or; and the sprite puts
// (transparent, stretched) beside the plain put of the same sprite.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench.h"
#include "drivers/linear.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

using namespace tube;

namespace bench {

namespace {

alignas(64) uint8_t Page[FrameBytes];

// Arg 0: a fan of 64 lines; 1: 200 rows; 2: 320 columns; 3: 12 lines of text.
void DrawStrokes(int what) {
  switch (what) {
    case 0:
      for (int i = 0; i < 64; ++i) {
        linear::Line(160, 100, static_cast<int16_t>(i * 5), static_cast<int16_t>(i % 2 * 199));
      }
      break;
    case 1:
      for (int16_t y = 0; y < FrameHeight; ++y) linear::HLine(3, 316, y);
      break;
    case 2:
      for (int16_t x = 0; x < FrameWidth; ++x) linear::VLine(x, 2, 197);
      break;
    default:
      for (int16_t y = 0; y < 12 * 16; y += 16)
        linear::OutText(0, y, "The quick brown fox, 0123456789!");
  }
}

void Strokes(benchmark::State& state, uint8_t mode) {
  TargetBase = Page;
  DrawColor = 0x5A;
  WriteMode = mode;
  for (auto _ : state) {
    DrawStrokes(static_cast<int>(state.range(0)));
    benchmark::ClobberMemory();
  }
  WriteMode = WriteReplace;
}

void BM_StrokesReplace(benchmark::State& state) { Strokes(state, WriteReplace); }
BENCHMARK(BM_StrokesReplace)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_StrokesXor(benchmark::State& state) { Strokes(state, WriteXor); }
BENCHMARK(BM_StrokesXor)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A 32 x 32 sprite, a quarter of it colour 0, put 40 times over the frame:
// arg 0 PutImage, 1 PutTransparent, 2 PutStretched to 64 x 48 with colour 0
// transparent, 3 the same with none.
void BM_Sprites(benchmark::State& state) {
  Image* sprite = NewImage(32, 32, 8, ImageChunky);
  for (uint32_t i = 0; i < sprite->PlaneSize; ++i) {
    sprite->Data[0][i] = static_cast<uint8_t>(i % 4 == 0 ? 0 : i * 7 + 1);
  }
  TargetBase = Page;
  const int how = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int k = 0; k < 40; ++k) {
      const auto x = static_cast<int16_t>(k * 37 % 300 - 10),
                 y = static_cast<int16_t>(k * 23 % 190 - 8);
      if (how == 0) ScreenOps.PutImage(x, y, sprite);
      if (how == 1) ScreenOps.PutTransparent(x, y, sprite, 0);
      if (how == 2) ScreenOps.PutStretched(x, y, 64, 48, sprite, 0);
      if (how == 3) ScreenOps.PutStretched(x, y, 64, 48, sprite, NoTransparent);
    }
    benchmark::ClobberMemory();
  }
  FreeImage(sprite);
}
BENCHMARK(BM_Sprites)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
