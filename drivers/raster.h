// Raster algorithms shared by every driver: rectangle, image, line and glyph
// clipping, Line's Bresenham stepping and the triangle edge walkers. None of them
// touches a pixel, so each driver writes bytes, planes or banks its own way.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/types.h"

namespace tube {

namespace raster {

// ---- Rectangles and images ----------------------------------------------------

// Whether (x, y) lies inside the inclusive rectangle clip: PutPixel's clip.
inline bool Inside(const Rect& clip, int16_t x, int16_t y) {
  return x >= clip.X1 && x <= clip.X2 && y >= clip.Y1 && y <= clip.Y2;
}

// Orders both pairs (x1 <= x2, y1 <= y2) and clamps them to clip, as Bar, HLine
// (y1 = y2) and VLine (x1 = x2) do. Returns false when nothing lies inside. Inline:
// a small bar's clip costs as much as a call.
inline bool ClipBar(const Rect& clip, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (y1 > clip.Y2 || y2 < clip.Y1 || x1 > clip.X2 || x2 < clip.X1) return false;
  x1 = std::max(x1, clip.X1);
  y1 = std::max(y1, clip.Y1);
  x2 = std::min(x2, clip.X2);
  y2 = std::min(y2, clip.Y2);
  return x1 <= x2 && y1 <= y2;  // an empty clip (width or height 0) has nothing inside
}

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

// A nearest-pixel walk of `from` source positions over `to` target positions:
// target position i takes source position (2i + 1) * from / (2 * to), the one
// under its centre, kept as a whole part and a remainder so that each step is
// two additions.
struct StretchStep {
  uint32_t Source;  // the source position of the current target position
  uint32_t Rest;    // the remainder of that quotient
  uint32_t Whole;   // 2 * from = Whole * Span + Part
  uint32_t Part;
  uint32_t Span;  // 2 * to
  bool OneToOne() const { return Whole == 1 && Part == 0; }
  // The current source position, then on to the next target position.
  uint32_t Next() {
    const uint32_t at = Source;
    Source += Whole;
    Rest += Part;
    if (Rest >= Span) {
      Rest -= Span;
      ++Source;
    }
    return at;
  }
};
// The walk standing at target position first.
StretchStep StretchFrom(uint32_t first, uint32_t from, uint32_t to);

// The visible part of a width x height image drawn into the w x h rectangle at
// (x, y): row(tx, ty, n, sy, columns) for each visible target row from the top,
// n pixels from (tx, ty), sy the source row and columns the walk standing at the
// first visible column. Nothing for an image or a rectangle without pixels.
template <class Row>
void ForStretchedRows(const Rect& clip, int16_t x, int16_t y, uint16_t w, uint16_t h,
                      uint16_t width, uint16_t height, Row row) {
  ImageClip c;
  if (width == 0 || height == 0 || !ClipImage(clip, x, y, w, h, c)) return;
  const StretchStep columns = StretchFrom(static_cast<uint32_t>(c.X - x), width, w);
  StretchStep rows = StretchFrom(static_cast<uint32_t>(c.Y - y), height, h);
  for (int32_t r = 0; r < c.Height; ++r) {
    row(int32_t{c.X}, c.Y + r, uint32_t{c.Width}, rows.Next(), columns);
  }
}

// The stretched put of the targets without a byte a pixel: each visible
// pixel whose source value (ImagePixel, either kind of image) is not
// transparent (NoTransparent: none) goes through Put, a PutPixel, in its own
// colour as DrawColor, which is then given back its value.
template <void (*Put)(int16_t, int16_t)>
void PutStretchedByPixels(const Rect& clip, int16_t x, int16_t y, uint16_t w, uint16_t h,
                          const Image* image, uint16_t transparent) {
  if (image == nullptr || (image->Kind != ImageChunky && image->Kind != ImagePlanar)) return;
  const uint8_t color = DrawColor;
  ForStretchedRows(clip, x, y, w, h, image->Width, image->Height,
                   [&](int32_t tx, int32_t ty, uint32_t n, uint32_t sy, StretchStep columns) {
                     for (uint32_t i = 0; i < n; ++i) {
                       const uint8_t v = ImagePixel(*image, columns.Next(), sy);
                       if (v == transparent) continue;
                       DrawColor = v;
                       Put(static_cast<int16_t>(tx + static_cast<int32_t>(i)),
                           static_cast<int16_t>(ty));
                     }
                   });
  DrawColor = color;
}

// Every kind's PutTransparent: its PutStretched at the image's own size.
template <PutStretchedOp Stretched>
void PutAtOwnSize(int16_t x, int16_t y, Image* image, uint8_t transparent) {
  if (image != nullptr) Stretched(x, y, image->Width, image->Height, image, transparent);
}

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
// equal y as out of order), hold edge x positions with FracBits fraction bits (6 in
// the 256-colour drivers, 7 in the planar shaded one), divide slopes truncating
// toward zero, and step both edges before each row is drawn, so row y shows the
// positions of row y + 1. Rows y1 up to (not including) y3 are visited, cut to the
// clip's rows; the bottom vertex's row is never drawn. Positions, slopes and colours
// are held in 32 bits: inside the range of the 16-bit formats (x extent below 1024
// pixels, edges below 512, row colours differing by less than 128) the pixels are
// those of the 16-bit arithmetic, and wider triangles fill as triangles instead of
// wrapping.
//
// Positions count from column 0, not from the leftmost vertex: that vertex lies a
// whole number of pixels from column 0, so flooring a position (an arithmetic
// shift) gives the same column either way.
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

// Exchanges a and b when a.Y >= b.Y, through a mask rather than a branch: the
// order of a triangle's corners is data the branch predictor cannot learn.
inline void CompareExchange(Vertex& a, Vertex& b) {
  const uint32_t mask = 0u - static_cast<uint32_t>(a.Y >= b.Y);
  const uint32_t x = (static_cast<uint32_t>(a.X) ^ static_cast<uint32_t>(b.X)) & mask;
  const uint32_t y = (static_cast<uint32_t>(a.Y) ^ static_cast<uint32_t>(b.Y)) & mask;
  const uint32_t c = (a.C ^ b.C) & mask;
  a.X = static_cast<int32_t>(static_cast<uint32_t>(a.X) ^ x);
  b.X = static_cast<int32_t>(static_cast<uint32_t>(b.X) ^ x);
  a.Y = static_cast<int32_t>(static_cast<uint32_t>(a.Y) ^ y);
  b.Y = static_cast<int32_t>(static_cast<uint32_t>(b.Y) ^ y);
  a.C ^= c;
  b.C ^= c;
}

// The vertex sort of both fillers: 1-3, 1-2, 2-3, exchanging on equal y too.
inline void SortByY(Vertex& v1, Vertex& v2, Vertex& v3) {
  CompareExchange(v1, v3);
  CompareExchange(v1, v2);
  CompareExchange(v2, v3);
}

// ceil(2^32 / h), entry 0 standing for 1: quotients by multiplication.
inline constexpr int32_t ReciprocalCount = 512;
inline constexpr auto Reciprocals = [] {
  std::array<uint64_t, ReciprocalCount> table{};
  for (int32_t h = 0; h < ReciprocalCount; ++h) {
    const uint64_t divisor = h == 0 ? 1 : static_cast<uint64_t>(h);
    table[h] = ((uint64_t{1} << 32) + divisor - 1) / divisor;
  }
  return table;
}();

// d / h truncated toward zero, for h >= 0 (0 counts as 1). The quotients are most
// of a small triangle's set-up, and a shaded row takes one more, so while |d| <=
// 2^23 and h < 512 (every position slope, and colours at most 128 apart) they come
// from the reciprocal: d * ceil(2^32 / h) / 2^32 then differs from d / h by less
// than 1 / h, away from zero, too little to reach the next whole number; the
// product is rounded down for d >= 0 and up below (2^32 - 1 added before the
// arithmetic shift), which is toward zero either way. The divider does the rest.
inline int32_t Divide(int32_t d, int32_t h) {
  const auto divisor = static_cast<uint32_t>(h);
  if ((((static_cast<uint32_t>(d) + (1u << 23)) >> 15) | divisor) < ReciprocalCount) {
    const int64_t product = int64_t{d} * static_cast<int64_t>(Reciprocals[divisor]);
    return static_cast<int32_t>((product + ((int64_t{d} >> 63) & 0xFFFFFFFF)) >> 32);
  }
  return d / (h == 0 ? 1 : h);
}

struct Edge {
  int32_t Pos, Step;
  uint32_t C, CStep;  // shaded only
};

// The common walk. first(y) is called with the first visible row, then row(y, a,
// b) for it and every row after it with the two edges already stepped; a is the
// short edge (1 to 2, then 2 to 3) when ShortIsA, else the long one (1 to 3).
// Edge colours are carried only when Colours is set.
template <int FracBits, bool Colours, bool ShortIsA, class Row, class First>
void Walk(const Rect& clip, const Vertex& v1, const Vertex& v2, const Vertex& v3, Row row,
          First first) {
  const int32_t yend = std::min<int32_t>(v3.Y, clip.Y2 + 1);
  int32_t y = std::max<int32_t>(v1.Y, clip.Y1);
  if (y >= yend) return;
  first(y);
  if (v3.Y - v1.Y == 1) {
    // One row, y1 (common among small triangles): the one step of an edge one
    // row high lands on its bottom vertex, so the row's edges stand on v3 and on
    // the other vertex of the bottom row, v2 when it is there, else v3 again,
    // with their colours. No quotient is needed.
    const Vertex& other = v2.Y == v3.Y ? v2 : v3;
    const Edge shortEdge{other.X * (1 << FracBits), 0, other.C, 0};
    const Edge longEdge{v3.X * (1 << FracBits), 0, v3.C, 0};
    if constexpr (ShortIsA) {
      row(y, shortEdge, longEdge);
    } else {
      row(y, longEdge, shortEdge);
    }
    return;
  }

  // An edge as it stands after rows steps from its top vertex; rows above the
  // clip are stepped in one go. Only edges with a height are ever stepped.
  auto start = [](Edge& e, const Vertex& from, const Vertex& to, int32_t rows) {
    const int32_t height = to.Y - from.Y;
    const int32_t pos = from.X * (1 << FracBits);
    e.Step = Divide(to.X * (1 << FracBits) - pos, height);
    e.Pos = pos + rows * e.Step;
    if constexpr (Colours) {
      e.CStep = static_cast<uint32_t>(Divide(static_cast<int32_t>(to.C - from.C), height));
      e.C = from.C + static_cast<uint32_t>(rows) * e.CStep;
    }
  };
  Edge shortEdge, longEdge;
  start(longEdge, v1, v3, y - v1.Y);
  auto rows = [&](int32_t last) {
    for (; y < last; ++y) {
      shortEdge.Pos += shortEdge.Step;
      longEdge.Pos += longEdge.Step;
      if constexpr (Colours) {
        shortEdge.C += shortEdge.CStep;
        longEdge.C += longEdge.CStep;
      }
      if constexpr (ShortIsA) {
        row(y, shortEdge, longEdge);
      } else {
        row(y, longEdge, shortEdge);
      }
    }
  };
  if (y < v2.Y) {
    start(shortEdge, v1, v2, y - v1.Y);
    rows(std::min(v2.Y, yend));
  }
  if (y < yend) {
    start(shortEdge, v2, v3, y - v2.Y);
    rows(yend);
  }
}

struct NoFirst {
  void operator()(int32_t) const {}
};

}  // namespace detail

// FlatTriangle: span(y, left, right) with left > right for an empty row; all
// three int32_t, left and right within clip's columns when the row is not empty.
// first(y), when given, hears the first row before its span.
template <int FracBits, class Span, class First = detail::NoFirst>
[[gnu::always_inline]] inline void WalkFlatTriangle(const Rect& clip, int16_t x1, int16_t y1,
                                                    int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                                                    Span span, First first = {}) {
  detail::Vertex v1{x1, y1, 0}, v2{x2, y2, 0}, v3{x3, y3, 0};
  detail::SortByY(v1, v2, v3);
  const Rect c = clip;  // a copy: the span's stores could otherwise alias it
  // An edge's positions stay between its vertices' columns, so the rows of a
  // triangle whose corners lie within the clip's columns need no clamp.
  if (std::min({v1.X, v2.X, v3.X}) >= c.X1 && std::max({v1.X, v2.X, v3.X}) <= c.X2) {
    detail::Walk<FracBits, false, true>(
        c, v1, v2, v3,
        [&](int32_t y, const detail::Edge& a, const detail::Edge& b) {
          const int32_t pa = a.Pos >> FracBits, pb = b.Pos >> FracBits;
          span(y, std::min(pa, pb), std::max(pa, pb));
        },
        first);
    return;
  }
  detail::Walk<FracBits, false, true>(
      c, v1, v2, v3,
      [&](int32_t y, const detail::Edge& a, const detail::Edge& b) {
        const int32_t pa = a.Pos >> FracBits, pb = b.Pos >> FracBits;
        span(y, std::max<int32_t>(std::min(pa, pb), c.X1),
             std::min<int32_t>(std::max(pa, pb), c.X2));
      },
      first);
}

// A flat cell: the triangles (p1, p2, p3) and (p2, p3, p4), which share the edge
// p2-p3, filled in one colour, so that what both FlatTriangle walks set is the
// union of their spans. Each edge of either triangle is walked as that triangle
// walks it, from its upper corner with the same slope, and is met in exactly the
// rows from its upper corner's down to (not including) its lower one's; a row's
// span is the pixels between the leftmost and the rightmost edge met there.
// Where the shared edge is met both triangles' spans hold its pixel, so they
// touch and their union is that one span (cut to the clip's columns, still the
// union of both cut spans); in a row that meets only one triangle's edges, the
// span is that triangle's own. What remains are rows meeting both triangles but
// not the shared edge: those exist just when p1 and p4 both lie above the shared
// edge's upper corner or both below its lower corner (so never in a convex
// cell), and such a cell is left to the caller.
//
// WalkCellUnion returns false for a cell it leaves, having called nothing; else
// first(y) and span(y, left, right) as WalkFlatTriangle calls them, for the
// rows of the cell within the clip. The cell's outline p1, p2, p4, p3 is walked
// down both ways from its top corner; since no row meets more than two outline
// edges (four would take both triangles without the shared edge), both ways only
// ever go down.
template <int FracBits, class Span, class First>
[[gnu::always_inline]] inline bool WalkCellUnion(const Rect& clip, int16_t x1, int16_t y1,
                                                 int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                                                 int16_t x4, int16_t y4, Span span, First first) {
  const int32_t X[4] = {x1, x2, x4, x3}, Y[4] = {y1, y2, y4, y3};           // the outline
  const int32_t top = std::min(Y[1], Y[3]), bottom = std::max(Y[1], Y[3]);  // the shared edge
  if (std::max(Y[0], Y[2]) < top || std::min(Y[0], Y[2]) > bottom) return false;
  const Rect c = clip;  // a copy: the span's stores could otherwise alias it
  const int32_t yend = std::min<int32_t>(std::max({Y[0], Y[1], Y[2], Y[3]}), c.Y2 + 1);
  int t = 0;
  for (int k = 1; k < 4; ++k) t = Y[k] < Y[t] ? k : t;
  int32_t y = std::max<int32_t>(Y[t], c.Y1);
  if (y >= yend) return true;  // no row within the clip, nor has either triangle one
  first(y);
  struct Lane {
    int32_t Pos, Step;
  };
  // An edge from corner u down to corner v as it stands before row y's step.
  auto lane = [&](int u, int v) {
    const int32_t step = detail::Divide((X[v] - X[u]) * (1 << FracBits), Y[v] - Y[u]);
    return Lane{X[u] * (1 << FracBits) + (y - Y[u]) * step, step};
  };
  const int upper = Y[1] <= Y[3] ? 1 : 3;
  const int32_t sharedStep =
      detail::Divide((X[4 - upper] - X[upper]) * (1 << FracBits), bottom - top);
  int a = t, na = (t + 1) & 3, b = t, nb = (t + 3) & 3;  // the corners of both ways down
  for (; Y[na] <= y; a = na, na = (na + 1) & 3) {
  }
  for (; Y[nb] <= y; b = nb, nb = (nb + 3) & 3) {
  }
  Lane ea = lane(a, na), eb = lane(b, nb);
  // As in WalkFlatTriangle, the rows of a cell whose corners lie within the
  // clip's columns need no clamp.
  const bool inside =
      std::min({X[0], X[1], X[2], X[3]}) >= c.X1 && std::max({X[0], X[1], X[2], X[3]}) <= c.X2;
  for (;;) {
    const int32_t end = std::min({Y[na], Y[nb], yend});
    // The shared edge where it is met, else a second copy of ea.
    Lane ed = ea;
    if (y >= top && y < bottom) {
      ed = {X[upper] * (1 << FracBits) + (y - top) * sharedStep, sharedStep};
    }
    auto rows = [&](auto clamp) {
      for (; y < end; ++y) {
        ea.Pos += ea.Step;
        eb.Pos += eb.Step;
        ed.Pos += ed.Step;
        const int32_t pa = ea.Pos >> FracBits, pb = eb.Pos >> FracBits, pd = ed.Pos >> FracBits;
        const int32_t left = std::min({pa, pb, pd}), right = std::max({pa, pb, pd});
        if constexpr (decltype(clamp)::value) {
          span(y, std::max<int32_t>(left, c.X1), std::min<int32_t>(right, c.X2));
        } else {
          span(y, left, right);
        }
      }
    };
    if (inside) {
      rows(std::false_type{});
    } else {
      rows(std::true_type{});
    }
    if (y >= yend) return true;
    if (Y[na] <= y) {
      for (; Y[na] <= y; a = na, na = (na + 1) & 3) {
      }
      ea = lane(a, na);
    }
    if (Y[nb] <= y) {
      for (; Y[nb] <= y; b = nb, nb = (nb + 3) & 3) {
      }
      eb = lane(b, nb);
    }
  }
}

// ShadedTriangle: span(y, left, count, value, step), all int32_t except value and
// step (uint32_t): count pixels from column left, count <= 0 for an empty row.
// Pixel k of the span has the colour in bits 8 to 15 of value + k * step
// (modulo 2^32). A span cut at the clip's left edge starts with the value of the
// unclipped left end. first(y) as for FlatTriangle.
template <int FracBits, class Span, class First = detail::NoFirst>
void WalkShadedTriangle(const Rect& clip, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        int16_t x3, int16_t y3, uint16_t c1, uint16_t c2, uint16_t c3, Span span,
                        First first = {}) {
  detail::Vertex v1{x1, y1, static_cast<uint32_t>(c1) << 16};
  detail::Vertex v2{x2, y2, static_cast<uint32_t>(c2) << 16};
  detail::Vertex v3{x3, y3, static_cast<uint32_t>(c3) << 16};
  detail::SortByY(v1, v2, v3);
  if (v1.Y == v3.Y) return;  // all on one row: no row is visited
  // The middle vertex lies left of the long edge when x2 <= xm, xm = x3 + (y2 -
  // y3) * (x3 - x1) div (y3 - y1), measured from the bottom vertex (from the top
  // one the truncation would fall the other way on some triangles). Compared as
  // trunc(p / h) >= k without the division: p >= k * h for p >= 0, p > (k - 1) * h
  // below.
  const int64_t p = static_cast<int64_t>(v2.Y - v3.Y) * (v3.X - v1.X);
  const int64_t h = v3.Y - v1.Y, k = v2.X - v3.X;
  const bool middleLeft = p >= 0 ? p >= k * h : p > (k - 1) * h;
  const Rect c = clip;
  auto shade = [&](int32_t y, const detail::Edge& a, const detail::Edge& b) {
    int32_t left = a.Pos >> FracBits;
    int32_t right = b.Pos >> FracBits;
    const int32_t length = right - left + 1;
    right = std::min<int32_t>(right, c.X2);
    left = std::max<int32_t>(left, c.X1);
    const int32_t count = right - left + 1;
    if (count <= 0) {
      span(y, left, count, 0u, 0u);
      return;
    }
    // 8 fraction bits; the difference of two 24-bit values fits. length >= count.
    const int32_t ca = static_cast<int32_t>(a.C) >> 8;
    const int32_t cb = static_cast<int32_t>(b.C) >> 8;
    span(y, left, count, static_cast<uint32_t>(ca),
         static_cast<uint32_t>(detail::Divide(cb - ca, length)));
  };
  if (middleLeft) {
    detail::Walk<FracBits, true, true>(c, v1, v2, v3, shade, first);
  } else {
    detail::Walk<FracBits, true, false>(c, v1, v2, v3, shade, first);
  }
}

// ---- Glyphs ---------------------------------------------------------------------

// DrawGlyph's clipping of an 8-pixel-wide glyph of height rows at (x, y): the
// column mask (bit 7 is column 0) and the first and last glyph rows to draw.
struct GlyphClip {
  uint8_t Mask;
  int16_t FirstRow, LastRow;  // no row when FirstRow > LastRow
};
// Returns false when the glyph is dropped: x + 8 < X1, x > X2, y + height - 1 < Y1
// or y > Y2 (a glyph whose top row is the clip's bottom row is drawn, one row),
// or it has no rows at all (a null pointer).
bool ClipGlyph(const Rect& clip, int16_t x, int16_t y, const uint8_t* rows, uint8_t height,
               GlyphClip& out);

// The pen of OutChars: glyph(x, code) for each code in turn, x then advancing by
// widths[code], or by 8 pixels when widths is null, kept to 16 bits. No line
// breaks: control codes draw their glyphs too. Null codes are no text.
template <class Glyph>
void WalkText(int16_t x, const uint8_t* codes, uint8_t count, const uint8_t* widths, Glyph glyph) {
  if (codes == nullptr) return;
  for (uint8_t i = 0; i < count; ++i) {
    const uint8_t code = codes[i];
    glyph(x, code);
    x = static_cast<int16_t>(static_cast<uint16_t>(x) + (widths != nullptr ? widths[code] : 8));
  }
}

// OutText's codes: the string's characters, at most 255 of them.
inline const uint8_t* TextCodes(std::string_view s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}
inline uint8_t TextLength(std::string_view s) {
  return static_cast<uint8_t>(std::min<size_t>(s.size(), 255));
}

}  // namespace raster

}  // namespace tube
