// The tube's geometry and motion: the sine and cosine tables, the two ends and
// the ring spacing, the points per ring, and the per-frame step that moves the
// rings, bends them by the two waves and projects every point into RingPoints.
#include "tube/tube.h"

#include <cmath>
#include <numbers>

#include "graphics/graphics.h"
#include "graphics/utils.h"
#include "tube/divisor.h"

namespace tube {

uint8_t FollowTube;
int16_t WaveX;
int16_t WaveY;
uint8_t WaveShift;
uint16_t TubeSpeed;

int16_t TubeFront;
int16_t TubeBack;
int16_t RingSpacing;
uint8_t RingCount;
uint8_t AngleStep;
uint16_t TubePhase;
uint16_t WavePhaseX;
uint16_t WavePhaseY;
int32_t FollowX;
int32_t FollowY;
uint8_t CheckerBase;
int16_t TubeCentreX;
int16_t TubeCentreY;
int32_t SinTable[TableSteps + 1];
int32_t CosTable[TableSteps + 1];
RingPoint RingPoints[RingTotal * MaxRingPoints];

namespace {

constexpr int16_t MinFront = 30;
constexpr int16_t MaxBack = 5000;
constexpr uint16_t PhaseMask = TableSteps - 1;

// The program-start values: set once before main and again by ResetTube.
[[maybe_unused]] const bool TubeAtStart = (ResetTube(), true);

// A depth in wave phase steps. WaveShift is a variable any caller may set: a
// shift of 32 or more moves every bit out, as a wider shifter would, rather
// than being left undefined.
uint32_t Stretch(uint32_t depth) { return WaveShift < 32 ? depth >> WaveShift : 0; }

}  // namespace

void SetTubeEnds(int16_t front, int16_t back) {
  TubeFront = front < MinFront ? MinFront : front;
  // The far end's limit applies to the request only: a near end pushed past it
  // drags the far end along, beyond the limit if need be.
  TubeBack = back > MaxBack ? MaxBack : back;
  if (TubeBack < TubeFront) TubeBack = TubeFront;
  RingSpacing = static_cast<int16_t>((TubeBack - TubeFront) / 20);
}

void SetRingCount(uint8_t count) {
  if (count < 3 || count > MaxRingPoints) return;
  RingCount = count;
  AngleStep = static_cast<uint8_t>(TableSteps / count);
}

void InitTube(int16_t front, int16_t back) {
  SetTubeEnds(front, back);
  TubePhase = 0;
  TubeCentreX = static_cast<int16_t>(static_cast<uint16_t>(ScreenRect.X2) >> 1);
  TubeCentreY = static_cast<int16_t>(static_cast<uint16_t>(ScreenRect.Y2) >> 1);
  // In this order (angle, function, x 15, x 1024), rounded to nearest: the last
  // unit of an entry depends on it. Every entry's product lies at least 3e-4
  // from a half, far beyond the error of double precision, which rounds each as
  // the exact value does (and spares the page the soft 128-bit long double).
  for (int i = 0; i <= TableSteps; ++i) {
    const double angle = i * std::numbers::pi / 256;
    SinTable[i] = static_cast<int32_t>(std::llround(std::sin(angle) * 15 * 1024));
    CosTable[i] = static_cast<int32_t>(std::llround(std::cos(angle) * 15 * 1024));
  }
  SetRingCount(22);
}

void UpdateTube() {
  TubePhase = static_cast<uint16_t>(TubePhase + TubeSpeed);
  if (TubePhase > RingSpacing) {
    TubePhase = 0;
    // With an even count neighbouring strips lie in opposite bands, so the step
    // back by one spacing swaps the bands (bit 6) to keep the checker in place;
    // bit 0 goes with it and moves every index by one entry.
    if (RingCount % 2 == 0) CheckerBase ^= 0x41;
  }
  uint16_t depth = static_cast<uint16_t>(TubeBack - TubePhase);

  // The near end's wave, one phase step behind the one ring 20 is drawn with:
  // the near end stays close to, not exactly at, the screen centre.
  if (FollowTube != 0) {
    const uint32_t frontShift = Stretch(static_cast<uint16_t>(TubeFront));
    FollowX = SinTable[(WavePhaseX + 20 + frontShift) & PhaseMask] * WaveX;
    FollowY = CosTable[(WavePhaseY + 20 + frontShift) & PhaseMask] * WaveY;
  }

  RingPoint* point = RingPoints;
  for (int ring = 0; ring < RingTotal; ++ring) {
    WavePhaseX = static_cast<uint16_t>((WavePhaseX + 1) & PhaseMask);
    WavePhaseY = static_cast<uint16_t>((WavePhaseY + 1) & PhaseMask);
    // The end rings stay at the tube's ends; the inner ones ride the running depth.
    int32_t z = ring == 0 ? TubeBack : ring == RingTotal - 1 ? TubeFront : depth;
    const uint32_t s = Stretch(static_cast<uint32_t>(z));
    const int32_t dx = (SinTable[(WavePhaseX + s) & PhaseMask] * WaveX - FollowX) / 15;
    const int32_t dy = (CosTable[(WavePhaseY + s) & PhaseMask] * WaveY - FollowY) / 15;
    if (z == 0) z = 1;
    // Two quotients a point by the ring's one depth: by multiplication.
    const Divisor byDepth(z);
    // A point far off screen wraps around in 16 bits.
    const int16_t cx = Wrap16(TubeCentreX + byDepth.Quotient(dx));
    const int16_t cy = Wrap16(TubeCentreY + byDepth.Quotient(dy));
    for (int p = 0; p < RingCount; ++p, ++point) {
      const int k = p * AngleStep;
      point->X = Wrap16(cx + byDepth.Quotient(SinTable[k]));
      point->Y = Wrap16(cy + byDepth.Quotient(CosTable[k]));
    }
    depth = static_cast<uint16_t>(depth - RingSpacing);
  }
}

void ResetTube() {
  FollowTube = 1;
  WaveX = 2;
  WaveY = 3;
  WaveShift = 2;
  TubeSpeed = 10;
  TubeFront = TubeBack = RingSpacing = 0;
  RingCount = AngleStep = 0;
  TubePhase = WavePhaseX = WavePhaseY = 0;
  FollowX = FollowY = 0;
  CheckerBase = 0;
  TubeCentreX = TubeCentreY = 0;
  for (int i = 0; i <= TableSteps; ++i) SinTable[i] = CosTable[i] = 0;
  for (RingPoint& p : RingPoints) p = {};
}

}  // namespace tube
