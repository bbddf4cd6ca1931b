// Raster algorithms shared by every driver: rectangle, image, line and glyph
// clipping, Line's Bresenham stepping and the triangle edge walkers. None of them
// touches a pixel, so each driver writes bytes, planes or banks its own way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "graphics/types.h"

namespace raster {

// ---- Rectangles and images ----------------------------------------------------

// Orders both pairs (x1 <= x2, y1 <= y2) and clamps them to clip, as Bar, HLine
// (y1 = y2) and VLine (x1 = x2) do. Returns false when nothing lies inside.
bool ClipBar(const Rect& clip, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// The visible part of a width x height image placed with its top-left pixel at
// (x, y): target rectangle X, Y, Width, Height and the offset of its first pixel
// in the image's block (rows width bytes apart).
struct ImageClip {
  int16_t X, Y;
  uint16_t Width, Height;
  uint32_t SourceOffset;
};
// Returns false when nothing of the image is visible or it has no rows or columns.
bool ClipImage(const Rect& clip, int16_t x, int16_t y, uint16_t width, uint16_t height,
               ImageClip& out);

// ---- Lines -----------------------------------------------------------------------

// Cohen-Sutherland against the inclusive rectangle clip. Moves outside end points
// onto the edges (bottom, top, right, left in that order) with exact products and
// quotients truncated toward zero; the two points may come back exchanged.
// Returns false when the segment lies wholly outside.
bool ClipLine(const Rect& clip, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// The Bresenham stepping of Line from its two end points: the first pixel, the
// pixel count (both ends included) and the error terms. A mostly horizontal line
// (dx > dy) is walked from its left end, x advancing every pixel; any other
// (dy >= dx, equal steps too) from its upper end, y advancing every pixel. The
// other coordinate moves by MinorStep whenever the error is >= 0 before the
// move: the tie takes the diagonal step.
struct LineSteps {
  int16_t X, Y;       // first pixel
  int32_t Count;      // dx + 1 or dy + 1
  bool XMajor;        // dx > dy
  int16_t MinorStep;  // +1 or -1 on the other axis
  int32_t Error;      // 2 * minor - major at the first pixel
  int32_t Straight;   // added to Error after a move without minor step: 2 * minor
  int32_t Diagonal;   // added after a diagonal move: 2 * (minor - major)
};
LineSteps PlanLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Walks any position type: plot(pos) for every pixel, pos starting at start and
// adding major after each pixel, and minor as well on a diagonal move. A linear
// driver passes a byte offset with major 1 / minor +-BytesPerRow (or the other
// way round for a steep line).
template <class Pos, class Plot>
void WalkLine(const LineSteps& s, Pos start, Pos major, Pos minor, Plot plot) {
  int32_t e = s.Error;
  for (int32_t i = 0; i < s.Count; ++i) {
    plot(start);
    start += major;
    if (e >= 0) {
      e += s.Diagonal;
      start += minor;
    } else {
      e += s.Straight;
    }
  }
}

// The same walk by coordinates: plot(x, y) for every pixel, in order.
template <class Plot>
void WalkLinePixels(const LineSteps& s, Plot plot) {
  int32_t e = s.Error;
  int32_t x = s.X, y = s.Y;
  for (int32_t i = 0; i < s.Count; ++i) {
    plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
    if (s.XMajor)
      ++x;
    else
      ++y;
    if (e >= 0) {
      e += s.Diagonal;
      if (s.XMajor)
        y += s.MinorStep;
      else
        x += s.MinorStep;
    } else {
      e += s.Straight;
    }
  }
}

// ---- Triangles ------------------------------------------------------------------
//
// Both fillers sort the vertices by y (compare-and-exchange 1-3, 1-2, 2-3, taking
// equal y as out of order), hold edge x positions relative to the leftmost vertex
// with FracBits fraction bits (6 in the 256-colour drivers, 7 in the planar
// shaded one), divide slopes truncating toward zero, and step both edges before
// each row is drawn, so row y shows the positions of row y + 1. Rows y1 up to
// (not including) y3 are visited, cut to the clip's rows; the bottom vertex's row
// is never drawn. Positions, slopes and colours are held in 32 bits: inside the
// range of the 16-bit formats (x extent below 1024 pixels, edges below
// 512, row colours differing by less than 128) the pixels are those of the
// 16-bit arithmetic, and wider triangles fill as triangles instead of wrapping.
//
// The span callback is called once for every row from the first visible row to
// the last one, y increasing by 1 from call to call, so a driver may advance a
// row pointer by BytesPerRow per call; a row with nothing to draw still gets its
// call, with an empty span. Spans are already clipped to the clip's columns.

namespace detail {

struct Vertex {
  int32_t X, Y;
  uint32_t C;  // edge colour, 16 fraction bits: c * 65536, modulo 2^32
};

// The vertex sort of both fillers: 1-3, 1-2, 2-3, exchanging on equal y too.
inline void SortByY(Vertex& v1, Vertex& v2, Vertex& v3) {
  if (v1.Y >= v3.Y) std::swap(v1, v3);
  if (v1.Y >= v2.Y) std::swap(v1, v2);
  if (v2.Y >= v3.Y) std::swap(v2, v3);
}

// An edge of height 0 keeps its difference undivided; it is never stepped along.
inline int32_t Slope(int32_t from, int32_t to, int32_t height) {
  return (to - from) / (height == 0 ? 1 : height);
}
inline uint32_t ColorSlope(uint32_t from, uint32_t to, int32_t height) {
  return static_cast<uint32_t>(Slope(0, static_cast<int32_t>(to - from), height));
}

struct Edge {
  int32_t Pos, Step;
  uint32_t C, CStep;  // shaded only
  void Advance() {
    Pos += Step;
    C += CStep;
  }
  // k steps at once; k never exceeds the edge's height, so Pos stays in range.
  void Advance(int32_t k) {
    Pos += k * Step;
    C += static_cast<uint32_t>(k) * CStep;
  }
  void Start(int32_t pos, int32_t step, uint32_t c, uint32_t cstep) {
    Pos = pos;
    Step = step;
    C = c;
    CStep = cstep;
  }
};

// The common walk. row(y, a, b) is called for every row from the first visible
// one with the two edges already stepped; the short edge (1 to 2, then 2 to 3)
// is a when shortIsA, else b.
template <int FracBits, class Row>
void Walk(const Rect& clip, Vertex v1, Vertex v2, Vertex v3, int32_t xmin, bool shortIsA, Row row) {
  int32_t yend = v3.Y > clip.Y2 ? clip.Y2 + 1 : v3.Y;
  if (v1.Y > clip.Y2 || v1.Y == yend) return;
  if (yend <= clip.Y1) return;  // every visited row lies above the clip

  int32_t p1 = (v1.X - xmin) * (1 << FracBits);
  int32_t p2 = (v2.X - xmin) * (1 << FracBits);
  int32_t p3 = (v3.X - xmin) * (1 << FracBits);
  int32_t h12 = v2.Y - v1.Y, h13 = v3.Y - v1.Y, h23 = v3.Y - v2.Y;

  Edge shortEdge, longEdge;
  shortEdge.Start(p1, Slope(p1, p2, h12), v1.C, ColorSlope(v1.C, v2.C, h12));
  longEdge.Start(p1, Slope(p1, p3, h13), v1.C, ColorSlope(v1.C, v3.C, h13));
  auto switchShort = [&] {
    shortEdge.Start(p2, Slope(p2, p3, h23), v2.C, ColorSlope(v2.C, v3.C, h23));
  };

  int32_t y = v1.Y;
  if (y < clip.Y1) {
    // Rows above the clip are stepped but not drawn: take them in one go.
    int32_t top = clip.Y1;
    longEdge.Advance(top - y);
    if (top <= v2.Y) {
      shortEdge.Advance(top - y);
    } else {
      switchShort();
      shortEdge.Advance(top - v2.Y);
    }
    y = top;
  }
  Edge& a = shortIsA ? shortEdge : longEdge;
  Edge& b = shortIsA ? longEdge : shortEdge;
  for (; y < yend; ++y) {
    if (y == v2.Y) switchShort();
    shortEdge.Advance();
    longEdge.Advance();
    row(y, a, b);
  }
}

}  // namespace detail

// FlatTriangle: span(y, left, right) with left > right for an empty row; all
// three int32_t, left and right within clip's columns when the row is not empty.
template <int FracBits, class Span>
void WalkFlatTriangle(const Rect& clip, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                      int16_t y3, Span span) {
  detail::Vertex v1{x1, y1, 0}, v2{x2, y2, 0}, v3{x3, y3, 0};
  detail::SortByY(v1, v2, v3);
  int32_t xmin = std::min(v1.X, std::min(v2.X, v3.X));
  detail::Walk<FracBits>(
      clip, v1, v2, v3, xmin, true, [&](int32_t y, const detail::Edge& a, const detail::Edge& b) {
        int32_t left = (a.Pos >> FracBits) + xmin;
        int32_t right = (b.Pos >> FracBits) + xmin;
        if (left > right) std::swap(left, right);
        span(y, std::max<int32_t>(left, clip.X1), std::min<int32_t>(right, clip.X2));
      });
}

// ShadedTriangle: span(y, left, count, value, step), all int32_t except value and
// step (uint32_t): count pixels from column left, count <= 0 for an empty row.
// Pixel k of the span has the colour in bits 8 to 15 of value + k * step
// (modulo 2^32). A span cut at the clip's left edge starts with the value of the
// unclipped left end.
template <int FracBits, class Span>
void WalkShadedTriangle(const Rect& clip, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        int16_t x3, int16_t y3, uint16_t c1, uint16_t c2, uint16_t c3, Span span) {
  detail::Vertex v1{x1, y1, static_cast<uint32_t>(c1) << 16};
  detail::Vertex v2{x2, y2, static_cast<uint32_t>(c2) << 16};
  detail::Vertex v3{x3, y3, static_cast<uint32_t>(c3) << 16};
  detail::SortByY(v1, v2, v3);
  // The middle vertex's side of the long edge, measured from the bottom vertex:
  // from the top one the truncation would fall the other way on some triangles.
  int32_t xm = v3.X;
  if (v3.Y != v1.Y) {
    int64_t product = static_cast<int64_t>(v2.Y - v3.Y) * (v3.X - v1.X);
    xm = v3.X + static_cast<int32_t>(product / (v3.Y - v1.Y));
  }
  bool middleLeft = v2.X <= xm;
  int32_t xmin = std::min(v1.X, std::min(v2.X, v3.X));
  detail::Walk<FracBits>(clip, v1, v2, v3, xmin, middleLeft,
                         [&](int32_t y, const detail::Edge& a, const detail::Edge& b) {
                           int32_t left = (a.Pos >> FracBits) + xmin;
                           int32_t right = (b.Pos >> FracBits) + xmin;
                           int32_t length = right - left + 1;
                           right = std::min<int32_t>(right, clip.X2);
                           left = std::max<int32_t>(left, clip.X1);
                           int32_t count = right - left + 1;
                           if (count <= 0) {
                             span(y, left, count, 0u, 0u);
                             return;
                           }
                           // 8 fraction bits; the difference of two 24-bit values fits.
                           int32_t ca = static_cast<int32_t>(a.C) >> 8;
                           int32_t cb = static_cast<int32_t>(b.C) >> 8;
                           span(y, left, count, static_cast<uint32_t>(ca),
                                static_cast<uint32_t>((cb - ca) / length));
                         });
}

// ---- Glyphs ---------------------------------------------------------------------

// DrawGlyph's clipping of an 8-pixel-wide glyph of height rows at (x, y): the
// column mask (bit 7 is column 0) and the first and last glyph rows to draw.
struct GlyphClip {
  uint8_t Mask;
  int16_t FirstRow, LastRow;  // no row when FirstRow > LastRow
};
// Returns false when the glyph is dropped: x + 8 < X1, x > X2, y + height - 1 < Y1
// or y > Y2 (a glyph whose top row is the clip's bottom row is drawn, one row).
bool ClipGlyph(const Rect& clip, int16_t x, int16_t y, uint8_t height, GlyphClip& out);

}  // namespace raster
