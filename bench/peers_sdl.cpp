// SDL2's peers on the system's work: its software renderer's triangles
// (SDL_RenderGeometry), SDL2_gfx's filledTrigonColor on the same renderer, and
// SDL2_image's PCX loader on the demo's picture. Surfaces only, no display.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "bench/bench.h"

namespace bench {
namespace {

// The peers get their best case: on the tube's triangles SDL's software
// renderer is faster on a 32-bit surface than on an 8-bit one, and one
// SDL_RenderGeometry call per triangle is far faster than one call for all of
// them (76 ms against 0.5 ms on an 8-bit surface).
struct SdlTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Vertex> vertices;  // FlatTris, three a triangle, in their colours
  uint64_t geometryPixels = 0;
  uint64_t gfxPixels = 0;
};

SDL_Vertex Vertex(int16_t x, int16_t y, uint8_t c) {
  return {{static_cast<float>(x), static_cast<float>(y)}, {c, c, c, 255}, {0, 0}};
}

void FillGeometry(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices) {
  for (size_t i = 0; i + 3 <= vertices.size(); i += 3) {
    SDL_RenderGeometry(renderer, nullptr, &vertices[i], 3, nullptr, 0);
  }
  SDL_RenderFlush(renderer);
}

void FillGfx(SDL_Renderer* renderer, const FlatTri& t, uint8_t c) {
  const Uint32 color = 0xFF000000u | c * 0x010101u;  // 0xAABBGGRR
  filledTrigonColor(renderer, t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2], color);
}

SdlTarget MakeTarget() {
  SdlTarget target;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  target.surface =
      SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, FrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target.surface) return target;
  target.renderer = SDL_CreateSoftwareRenderer(target.surface);
  if (!target.renderer) return target;
  SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_NONE);
  for (const FlatTri& t : FlatTris) {
    for (int k = 0; k < 3; ++k) target.vertices.push_back(Vertex(t.X[k], t.Y[k], t.Color));
  }

  uint8_t* pixels = static_cast<uint8_t*>(target.surface->pixels);
  const size_t pitch = static_cast<size_t>(target.surface->pitch);
  target.geometryPixels = CountPixels(pixels, pitch, 4, FlatTris.size(), [&](size_t i) {
    const FlatTri& t = FlatTris[i];
    FillGeometry(target.renderer, {Vertex(t.X[0], t.Y[0], 255), Vertex(t.X[1], t.Y[1], 255),
                                   Vertex(t.X[2], t.Y[2], 255)});
  });
  target.gfxPixels = CountPixels(pixels, pitch, 4, FlatTris.size(), [&](size_t i) {
    FillGfx(target.renderer, FlatTris[i], 255);
    SDL_RenderFlush(target.renderer);
  });
  return target;
}

SdlTarget& Target() {
  static SdlTarget target = MakeTarget();
  return target;
}

bool Ready(benchmark::State& state) {
  if (FlatTris.empty()) {
    state.SkipWithError("no triangles captured");
    return false;
  }
  if (!Target().renderer) {
    state.SkipWithError(SDL_GetError());
    return false;
  }
  return true;
}

void BM_PeerSdlGeometry(benchmark::State& state) {
  if (!Ready(state)) return;
  SdlTarget& target = Target();
  for (auto _ : state) {
    FillGeometry(target.renderer, target.vertices);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = PixelRate(target.geometryPixels, state);
  state.counters["triangles"] = static_cast<double>(FlatTris.size());
}
BENCHMARK(BM_PeerSdlGeometry)->Unit(benchmark::kMicrosecond);

void BM_PeerSdlGfx(benchmark::State& state) {
  if (!Ready(state)) return;
  SdlTarget& target = Target();
  for (auto _ : state) {
    for (const FlatTri& t : FlatTris) FillGfx(target.renderer, t, t.Color);
    SDL_RenderFlush(target.renderer);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = PixelRate(target.gfxPixels, state);
  state.counters["triangles"] = static_cast<double>(FlatTris.size());
}
BENCHMARK(BM_PeerSdlGfx)->Unit(benchmark::kMicrosecond);

void BM_PeerImgLoadPcx(benchmark::State& state) {
  SDL_Surface* picture = nullptr;
  if (!PictureBytes.empty()) {
    SDL_RWops* probe =
        SDL_RWFromConstMem(PictureBytes.data(), static_cast<int>(PictureBytes.size()));
    picture = IMG_LoadPCX_RW(probe);
    SDL_RWclose(probe);
  }
  if (!picture) {
    state.SkipWithError("SDL2_image cannot read the picture");
    return;
  }
  SDL_FreeSurface(picture);
  for (auto _ : state) {
    SDL_RWops* file =
        SDL_RWFromConstMem(PictureBytes.data(), static_cast<int>(PictureBytes.size()));
    SDL_Surface* surface = IMG_LoadPCX_RW(file);
    SDL_FreeSurface(surface);
    SDL_RWclose(file);
  }
  state.counters["bytes"] = static_cast<double>(PictureBytes.size());
}
BENCHMARK(BM_PeerImgLoadPcx)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
