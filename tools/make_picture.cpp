// Builds the demo's background picture ("Duzevuv.pcx"): 320 x 200, 8 bits per
// pixel, run-length encoded, with a 256-colour palette. The demo adds its values
// onto every frame as light, so it is dark: a faint halo and rays around the
// screen's centre, where the tube's far end lies, kept off the far end itself so
// its light shows, and a field of stars that take the hue of the band they land on.
// Usage: make-picture OUT.pcx
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "assets/pcx_writer.h"

using namespace tube;

namespace {

constexpr int Width = 320;
constexpr int Height = 200;
constexpr double CentreX = 159.5;
constexpr double CentreY = 99.5;
constexpr int Lightest = 63;  // the demo adds the low six bits and saturates there

// A fixed sequence of pseudo-random numbers, so that every build draws the same
// picture.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  double Unit() { return (Next() >> 8) / 16777216.0; }  // [0, 1)
};

// Light is summed in doubles and cut to whole levels at the end.
using Light = std::vector<double>;

void AddHalo(Light& light) {
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      double dx = x - CentreX, dy = (y - CentreY) * 1.2;
      double r2 = dx * dx + dy * dy;
      light[y * Width + x] += 5.0 * 12000.0 / (12000.0 + r2);
    }
  }
}

// Rays leave the centre at irregular angles, widening and fading outwards.
void AddRays(Light& light, Random& random) {
  constexpr int Rays = 14;
  double ux[Rays], uy[Rays], strength[Rays];
  // Directions turn by about a fourteenth of a circle each, a little off.
  double angle = 0.0;
  for (int k = 0; k < Rays; ++k) {
    angle += (2.0 * std::numbers::pi / Rays) * (0.75 + 0.5 * random.Unit());
    ux[k] = std::cos(angle);
    uy[k] = std::sin(angle);
    strength[k] = 3.0 + 6.0 * random.Unit();
  }
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      double px = x - CentreX, py = y - CentreY;
      double best = 0.0;
      for (int k = 0; k < Rays; ++k) {
        double along = px * ux[k] + py * uy[k];
        if (along <= 24.0) continue;
        double across = px * uy[k] - py * ux[k];
        double width = 1.0 + along * 0.05;
        double ray = strength[k] * (width * width) / (width * width + across * across) *
                     (140.0 / (140.0 + along)) * ((along - 24.0) / (along + 16.0));
        if (ray > best) best = ray;
      }
      light[y * Width + x] += best;
    }
  }
}

// Mostly faint single stars, some brighter ones with a small halo and spikes.
void AddStars(Light& light, Random& random) {
  for (int i = 0; i < 260; ++i) {
    int sx = static_cast<int>(random.Unit() * Width);
    int sy = static_cast<int>(random.Unit() * Height);
    double u = random.Unit();
    double core = u < 0.75 ? 30.0 + 20.0 * random.Unit() : 50.0 + 30.0 * random.Unit();
    int reach = core > 50.0 ? 4 : 1;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        int x = sx + dx, y = sy + dy;
        if (x < 0 || x >= Width || y < 0 || y >= Height) continue;
        double d2 = dx * dx + dy * dy;
        double v = core * 1.0 / (1.0 + 2.5 * d2);
        if (dx == 0 || dy == 0) v += core * 0.5 / (1.0 + d2);  // spikes
        light[y * Width + x] += v;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-picture OUT.pcx\n");
    return 2;
  }
  Random random;
  Light light(Width * Height, 0.0);
  AddHalo(light);
  AddRays(light, random);
  AddStars(light, random);

  std::vector<uint8_t> pixels(Width * Height);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      double v = light[y * Width + x];
      // The palette swatch in the top left corner is left as it is drawn.
      if (x < 32 && y < 32) v = 0.0;
      pixels[y * Width + x] = static_cast<uint8_t>(v >= Lightest ? Lightest : v);
    }
  }
  // Seen on its own the picture is a grey ramp of its 64 light levels.
  uint8_t palette[768] = {};
  for (int i = 0; i <= Lightest; ++i) {
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i * 4 + i / 16);
  }
  if (!WriteFileBytes(argv[1], EncodePcx(Width, Height, pixels.data(), true, palette))) {
    std::fprintf(stderr, "make-picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
