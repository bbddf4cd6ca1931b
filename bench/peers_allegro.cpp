// Allegro 4's peers on the system's work: triangle() on an 8-bit memory bitmap
// for the tube's flat triangles, and load_pcx on the demo's picture. Allegro
// runs without a system driver, so it needs no display.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include "bench/bench.h"

namespace bench {
namespace {

struct AllegroTarget {
  BITMAP* bitmap = nullptr;
  uint64_t pixels = 0;
};

void Fill(BITMAP* bitmap, const FlatTri& t, int color) {
  triangle(bitmap, t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2], color);
}

AllegroTarget MakeTarget() {
  AllegroTarget target;
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return target;
  set_color_depth(8);
  set_color_conversion(COLORCONV_NONE);
  BITMAP* bitmap = create_bitmap_ex(8, FrameWidth, FrameHeight);
  if (!bitmap) return target;
  // A memory bitmap keeps its rows in one block; counting relies on it.
  const size_t stride = static_cast<size_t>(bitmap->line[1] - bitmap->line[0]);
  if (bitmap->line[FrameHeight - 1] != bitmap->line[0] + (FrameHeight - 1) * stride) {
    destroy_bitmap(bitmap);
    return target;
  }
  target.bitmap = bitmap;
  target.pixels = CountPixels(bitmap->line[0], stride, 1, FlatTris.size(),
                              [&](size_t i) { Fill(bitmap, FlatTris[i], 255); });
  return target;
}

AllegroTarget& Target() {
  static AllegroTarget target = MakeTarget();
  return target;
}

void BM_PeerAllegroTriangle(benchmark::State& state) {
  if (FlatTris.empty() || !Target().bitmap) {
    state.SkipWithError("no triangles captured, or no Allegro bitmap");
    return;
  }
  BITMAP* bitmap = Target().bitmap;
  for (auto _ : state) {
    for (const FlatTri& t : FlatTris) Fill(bitmap, t, t.Color);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = PixelRate(Target().pixels, state);
  state.counters["triangles"] = static_cast<double>(FlatTris.size());
}
BENCHMARK(BM_PeerAllegroTriangle)->Unit(benchmark::kMicrosecond);

void BM_PeerAllegroLoadPcx(benchmark::State& state) {
  RGB palette[PAL_SIZE];
  BITMAP* probe = Target().bitmap ? load_pcx(PicturePath.c_str(), palette) : nullptr;
  if (!probe) {
    state.SkipWithError(("Allegro cannot read " + PicturePath).c_str());
    return;
  }
  destroy_bitmap(probe);
  for (auto _ : state) {
    BITMAP* picture = load_pcx(PicturePath.c_str(), palette);
    destroy_bitmap(picture);
  }
  state.counters["bytes"] = static_cast<double>(PictureBytes.size());
}
BENCHMARK(BM_PeerAllegroLoadPcx)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
