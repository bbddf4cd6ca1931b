// The tube's three drawing modes: dots, flat checkered cells and colour-shaded
// cells, from the points UpdateTube left in RingPoints, through the ScreenOps
// slots and the flat cell of FastOps. DrawColor carries the depth term and is
// left at its last value.
#include <cstdlib>

#include "graphics/graphics.h"
#include "tube/tube.h"

namespace tube {

namespace {

constexpr int Strips = RingTotal - 1;  // strip s joins rings s - 1 and s
constexpr uint8_t BandBit = 0x40;      // bit 6 picks the palette band
constexpr int FlatShadeLimit = 62;

// The triangles (p1, p2, p3) and (p2, p3, p4) in FillColor.
void FillCell(const RingPoint& p1, const RingPoint& p2, const RingPoint& p3, const RingPoint& p4) {
  FastOps.FlatCell(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

void Shaded(const RingPoint& p1, const RingPoint& p2, const RingPoint& p3, uint8_t c1, uint8_t c2,
            uint8_t c3) {
  ScreenOps.ShadedTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, c1, c2, c3);
}

// Largest at the first and last cells, least at the middle of the ring.
int ColumnTerm(int j, int n) { return std::abs(4 * j - 2 * n); }

// The cell that joins column n - 1 back to column 0; a is the last point of the
// farther ring. Its triangles share the edge P[a + 1]-P[a], so the first one's
// corners come in the order P[a + 1 - n], P[a + 1], P[a], which its pixels do
// not depend on.
void ClosingCell(int a, int n) {
  const RingPoint* P = RingPoints;
  FillCell(P[a + 1 - n], P[a + 1], P[a], P[a + n]);
}

}  // namespace

void DrawTubeDots() {
  DrawColor = 0;
  uint16_t depth = 0;  // 12.4: 51 / 16 colour steps per ring
  const RingPoint* point = RingPoints;
  // The near end ring is not drawn.
  for (int ring = 0; ring < Strips; ++ring) {
    for (int p = 0; p < RingCount; ++p, ++point) ScreenOps.PutPixel(point->X, point->Y);
    depth = static_cast<uint16_t>(depth + 51);
    DrawColor = static_cast<uint8_t>(depth >> 4);
  }
}

void DrawTubeFlat() {
  const int n = RingCount;
  const RingPoint* P = RingPoints;
  DrawColor = 0;
  uint32_t depth = 0;  // 16.16
  const uint32_t step = 0x400000u / static_cast<uint32_t>(n + 18);
  uint8_t b = CheckerBase;
  int a = 0;
  for (int s = 1; s <= Strips; ++s) {
    for (int j = 1; j < n; ++j, ++a) {
      int shade = ColumnTerm(j, n) + DrawColor;
      if (shade > FlatShadeLimit) shade = FlatShadeLimit;
      FillColor = static_cast<uint8_t>(b + shade);
      FillCell(P[a], P[a + 1], P[a + n], P[a + n + 1]);
      b ^= BandBit;
    }
    // The closing cell keeps the band the last regular cell flipped to, with
    // that cell's column term.
    int shade = 2 * n - 4 + DrawColor;
    if (shade > FlatShadeLimit) shade = FlatShadeLimit;
    FillColor = static_cast<uint8_t>(b + shade);
    ClosingCell(a, n);
    ++a;
    depth += step;
    DrawColor = static_cast<uint8_t>(depth >> 16);
  }
}

void DrawTubeShaded() {
  const int n = RingCount;
  const RingPoint* P = RingPoints;
  DrawColor = 0;
  uint32_t depth = 0;  // 16.16, (s - 1) x step during strip s
  const uint32_t step = 0x33333u - 2u * static_cast<uint32_t>(n);
  uint8_t b = CheckerBase;
  int a = 0;
  for (int s = 1; s <= Strips; ++s) {
    for (int j = 1; j < n; ++j, ++a) {
      // The depth term lags a strip behind except in the last regular cell,
      // which the closing cell follows; the first strip has none.
      const uint32_t term = (s == 1 || j == n - 1) ? depth : depth - step;
      DrawColor = static_cast<uint8_t>(term >> 16);
      // No limit here: cells near the viewer can reach indices above 127.
      const auto c1 = static_cast<uint8_t>(b + ColumnTerm(j, n) + DrawColor);
      const auto c2 = static_cast<uint8_t>(b + ColumnTerm(j + 1, n) + DrawColor);
      Shaded(P[a], P[a + 1], P[a + n], c1, c2, c1);
      Shaded(P[a + 1], P[a + n], P[a + n + 1], c2, c1, c2);
      b ^= BandBit;
    }
    FillColor = static_cast<uint8_t>(b + 2 * n - 4 + DrawColor);
    ClosingCell(a, n);
    ++a;
    depth += step;
  }
}

}  // namespace tube
