// The 256-colour routines' fast paths against plain transcriptions of their rules:
// triangle spans merged 16 bytes at a time (every length, at the end of the block,
// in a small image), cells drawn as one walk, quotients by reciprocal, bars of
// every width, grids of bars and an image put onto its own pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drivers/chunky.h"
#include "drivers/linear.h"
#include "drivers/raster.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

constexpr int W = 320, H = 200;

// A page of width x height bytes, rows back to back, as a plain picture.
struct Page {
  int Width, Height;
  std::vector<uint8_t> Pixels;
  void Set(const Rect& clip, int x, int y, uint8_t c) {
    ASSERT_TRUE(x >= clip.X1 && x <= clip.X2 && y >= clip.Y1 && y <= clip.Y2)
        << "(" << x << ", " << y << ") lies outside the clip";
    Pixels[static_cast<size_t>(y) * Width + x] = c;
  }
};

struct Corner {
  int32_t X, Y;
  uint32_t C;
};

// Compare-and-exchange 1-3, 1-2, 2-3, exchanging on equal y.
void Sort(Corner& a, Corner& b, Corner& c) {
  if (a.Y >= c.Y) std::swap(a, c);
  if (a.Y >= b.Y) std::swap(a, b);
  if (b.Y >= c.Y) std::swap(b, c);
}

int32_t Quotient(int32_t d, int32_t h) { return d / (h == 0 ? 1 : h); }

// FlatTriangle as its rules read: positions from the leftmost vertex with 6
// fraction bits, slopes by division, both edges stepped before each row, the
// short edge turning at row y2, one pixel at a time.
void ReferenceFlat(Page& page, const Rect& clip, Corner v1, Corner v2, Corner v3, uint8_t color) {
  Sort(v1, v2, v3);
  const int32_t xmin = std::min({v1.X, v2.X, v3.X});
  const int32_t p1 = (v1.X - xmin) * 64, p2 = (v2.X - xmin) * 64, p3 = (v3.X - xmin) * 64;
  const int32_t yend = v3.Y > clip.Y2 ? clip.Y2 + 1 : v3.Y;
  if (v1.Y > clip.Y2 || v1.Y == yend) return;
  int32_t a = p1, b = p1;
  int32_t sa = Quotient(p2 - p1, v2.Y - v1.Y), sb = Quotient(p3 - p1, v3.Y - v1.Y);
  for (int32_t y = v1.Y; y < yend; ++y) {
    if (y == v2.Y) {
      a = p2;
      sa = Quotient(p3 - p2, v3.Y - v2.Y);
    }
    a += sa;
    b += sb;
    if (y < clip.Y1) continue;
    int32_t left = (a >> 6) + xmin, right = (b >> 6) + xmin;
    if (left > right) std::swap(left, right);
    for (int32_t x = std::max<int32_t>(left, clip.X1); x <= std::min<int32_t>(right, clip.X2); ++x)
      page.Set(clip, x, y, color);
  }
}

// ShadedTriangle likewise: the middle vertex's side measured from the bottom
// vertex, edge colours with 16 fraction bits, one division per row.
void ReferenceShaded(Page& page, const Rect& clip, Corner v1, Corner v2, Corner v3) {
  Sort(v1, v2, v3);
  int32_t xm = v3.X;
  if (v3.Y != v1.Y) {
    xm = v3.X +
         static_cast<int32_t>(static_cast<int64_t>(v2.Y - v3.Y) * (v3.X - v1.X) / (v3.Y - v1.Y));
  }
  const bool middleLeft = v2.X <= xm;
  const int32_t xmin = std::min({v1.X, v2.X, v3.X});
  const int32_t p1 = (v1.X - xmin) * 64, p2 = (v2.X - xmin) * 64, p3 = (v3.X - xmin) * 64;
  const int32_t yend = v3.Y > clip.Y2 ? clip.Y2 + 1 : v3.Y;
  if (v1.Y > clip.Y2 || v1.Y == yend) return;
  auto colourSlope = [](uint32_t from, uint32_t to, int32_t h) {
    return static_cast<uint32_t>(Quotient(static_cast<int32_t>(to - from), h));
  };
  struct Edge {
    int32_t Pos, Step;
    uint32_t C, CStep;
  };
  Edge s{p1, Quotient(p2 - p1, v2.Y - v1.Y), v1.C, colourSlope(v1.C, v2.C, v2.Y - v1.Y)};
  Edge l{p1, Quotient(p3 - p1, v3.Y - v1.Y), v1.C, colourSlope(v1.C, v3.C, v3.Y - v1.Y)};
  for (int32_t y = v1.Y; y < yend; ++y) {
    if (y == v2.Y) {
      s = {p2, Quotient(p3 - p2, v3.Y - v2.Y), v2.C, colourSlope(v2.C, v3.C, v3.Y - v2.Y)};
    }
    for (Edge* e : {&s, &l}) {
      e->Pos += e->Step;
      e->C += e->CStep;
    }
    if (y < clip.Y1) continue;
    const Edge& a = middleLeft ? s : l;
    const Edge& b = middleLeft ? l : s;
    int32_t left = (a.Pos >> 6) + xmin, right = (b.Pos >> 6) + xmin;
    const int32_t length = right - left + 1;
    right = std::min<int32_t>(right, clip.X2);
    left = std::max<int32_t>(left, clip.X1);
    if (right < left) continue;
    const int32_t ca = static_cast<int32_t>(a.C) >> 8, cb = static_cast<int32_t>(b.C) >> 8;
    uint32_t value = static_cast<uint32_t>(ca);
    const auto step = static_cast<uint32_t>((cb - ca) / length);
    for (int32_t x = left; x <= right; ++x, value += step)
      page.Set(clip, x, y, static_cast<uint8_t>(value >> 8));
  }
}

// Every byte different from its neighbours, so a merge that wrote back the
// wrong bytes around a span would show.
std::vector<uint8_t> Background(size_t n) {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(W * H);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return b;
  }();
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

struct Tri {
  int16_t X[3], Y[3];
  uint16_t C[3];
};

std::string Describe(const Tri& t, const Rect& clip) {
  std::string s = "triangle";
  for (int k = 0; k < 3; ++k) {
    s += " (" + std::to_string(t.X[k]) + ", " + std::to_string(t.Y[k]) + ", c " +
         std::to_string(t.C[k]) + ")";
  }
  return s + " clip " + std::to_string(clip.X1) + " " + std::to_string(clip.Y1) + " " +
         std::to_string(clip.X2) + " " + std::to_string(clip.Y2);
}

class Chunky : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    TargetBase = frame.data();
  }

  // Draws t with the linear driver into a page of background and with the
  // reference into another; both must agree byte for byte, the bytes around
  // the triangle and past the clip included.
  void ExpectScreenTriangle(const Tri& t, const Rect& clip, bool shaded) {
    SCOPED_TRACE(Describe(t, clip) + (shaded ? " shaded" : " flat"));
    Page want{W, H, Background(W * H)};
    std::memcpy(frame.data(), want.Pixels.data(), W * H);
    Viewport = clip;
    FillColor = static_cast<uint8_t>(t.C[0] | 1);
    Corner a{t.X[0], t.Y[0], uint32_t{t.C[0]} << 16}, b{t.X[1], t.Y[1], uint32_t{t.C[1]} << 16},
        c{t.X[2], t.Y[2], uint32_t{t.C[2]} << 16};
    if (shaded) {
      linear::ShadedTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2], t.C[0], t.C[1],
                             t.C[2]);
      ReferenceShaded(want, clip, a, b, c);
    } else {
      linear::FlatTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2]);
      ReferenceFlat(want, clip, a, b, c, FillColor);
    }
    ExpectSame(want.Pixels, frame.data(), W);
  }

  static void ExpectSame(const std::vector<uint8_t>& want, const uint8_t* got, int width) {
    if (std::memcmp(want.data(), got, want.size()) == 0) return;
    int misses = 0;
    for (size_t i = 0; i < want.size() && misses < 5; ++i) {
      if (got[i] == want[i]) continue;
      ++misses;
      ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") is " << int{got[i]}
                    << ", expected " << int{want[i]};
    }
  }

  std::vector<uint8_t> frame = std::vector<uint8_t>(W * H);
};

constexpr Rect Full = {0, 0, W - 1, H - 1};

// One-row spans of every length up to 70, at the start and end of rows, on the
// last rows of the page (where 16 bytes from the span's start pass the page's
// end) and through a viewport that cuts them.
TEST_F(Chunky, FlatSpansOfEveryLength) {
  const Rect clips[] = {Full, {3, 0, 40, 199}, {0, 198, 318, 199}};
  for (const Rect& clip : clips) {
    for (int16_t n = 1; n <= 70; ++n) {
      for (int16_t x : {int16_t(0), int16_t(5), int16_t(W - n), int16_t(W - n - 3)}) {
        for (int16_t y : {int16_t(0), int16_t(100), int16_t(H - 2), int16_t(H - 1)}) {
          // Two vertices on row y + 1: row y spans them, n pixels.
          const Tri t{{int16_t(x + n / 2), x, int16_t(x + n - 1)},
                      {y, int16_t(y + 1), int16_t(y + 1)},
                      {7, 7, 7}};
          ExpectScreenTriangle(t, clip, false);
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Triangles of the tube's sizes and far larger, clipped and not, in all
// orders of their corners; the shaded ones with colours near and far apart
// (rows whose colours differ by 128 or more take the divider).
TEST_F(Chunky, TrianglesMatchTheirRules) {
  std::mt19937 random(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const Rect clips[] = {Full, {10, 20, 100, 80}, {0, 190, 319, 199}, {300, 0, 319, 199}};
  for (int i = 0; i < 6000; ++i) {
    const int size = i % 4 == 0 ? 600 : i % 4 == 1 ? 40 : 12;
    const int cx = pick(-40, W + 40), cy = pick(-40, H + 40);
    Tri t;
    const int spread = pick(0, 2) == 0 ? 255 : 4;
    const int base = pick(0, 255 - (spread == 4 ? 4 : 0));
    for (int k = 0; k < 3; ++k) {
      t.X[k] = static_cast<int16_t>(cx + pick(-size, size));
      t.Y[k] = static_cast<int16_t>(cy + pick(-size, size));
      t.C[k] = static_cast<uint16_t>(spread == 4 ? base + pick(0, 4) : pick(0, 255));
    }
    if (i % 5 == 0) t.Y[1] = t.Y[0];  // flat tops and bottoms
    if (i % 7 == 0) t.Y[2] = t.Y[1];
    ExpectScreenTriangle(t, clips[i % 4], i % 2 == 1);
    if (HasFailure()) return;
  }
}

// Tall shaded triangles whose colours differ by 128 or more along an edge: the
// edge's colour slope is a quotient past the reciprocal's range, where a
// product by the reciprocal would be one too large in the last fraction bit for
// these colour differences and heights, an error that builds up down the edge.
TEST_F(Chunky, TallTrianglesWithFarColoursMatchTheirRules) {
  const Tri cases[] = {
      {{100, 40, 100}, {0, 175, 351}, {0, 0, 212}},
      {{160, 300, 20}, {-100, 200, 335}, {254, 254, 0}},
      {{50, 250, 60}, {0, 100, 407}, {226, 0, 0}},
      {{300, 10, 280}, {-250, 20, 127}, {0, 255, 225}},
  };
  for (const Tri& t : cases) {
    ExpectScreenTriangle(t, Full, true);
    ExpectScreenTriangle(t, {30, 20, 290, 180}, true);
  }
}

// A cell, the triangles (p1, p2, p3) and (p2, p3, p4), against the reference's
// two triangles: convex cells of the tube's sizes, of a pixel or two and far
// larger, clipped at every edge and not; any four corners (cells folded over
// their shared edge, crossed, concave); repeated corners, corners on one row or
// one column. The cell walk alone shows the two triangles where it takes a
// cell and leaves the page untouched where it does not (its caller then draws
// the triangles); the mode's FlatCell always shows the two triangles.
TEST_F(Chunky, CellsMatchTheirTwoTriangles) {
  std::mt19937 random(1821);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const Rect clips[] = {Full, {10, 20, 100, 80}, {0, 190, 319, 199}, {300, 0, 319, 199}};
  int walked = 0;
  for (int i = 0; i < 8000; ++i) {
    const int size = i % 4 == 0 ? 600 : i % 4 == 1 ? 40 : i % 4 == 2 ? 12 : 2;
    const int cx = pick(-40, W + 40), cy = pick(-40, H + 40);
    int16_t x[4], y[4];  // p1 to p4
    if (i % 3 != 2) {
      // Convex: corners at rising angles around the centre, outline p1, p2, p4, p3.
      double angles[4];
      for (double& a : angles) a = pick(0, 6283) / 1000.0;
      std::sort(angles, angles + 4);
      const int outline[4] = {0, 1, 3, 2};
      for (int k = 0; k < 4; ++k) {
        const double r = pick(size / 2, size);
        x[outline[k]] = static_cast<int16_t>(cx + std::lround(r * std::cos(angles[k])));
        y[outline[k]] = static_cast<int16_t>(cy + std::lround(r * std::sin(angles[k])));
      }
    } else {
      for (int k = 0; k < 4; ++k) {
        x[k] = static_cast<int16_t>(cx + pick(-size, size));
        y[k] = static_cast<int16_t>(cy + pick(-size, size));
      }
    }
    if (i % 11 == 0) y[pick(0, 3)] = y[pick(0, 3)];
    if (i % 13 == 0) x[pick(0, 3)] = x[pick(0, 3)];
    if (i % 17 == 0) {
      const int k = pick(0, 3), j = pick(0, 3);
      x[k] = x[j];
      y[k] = y[j];
    }
    if (i % 19 == 0) y[0] = y[1] = y[2] = y[3];
    const Rect clip = clips[i % 4];
    std::string name = "cell";
    for (int k = 0; k < 4; ++k) {
      name += " (" + std::to_string(x[k]) + ", " + std::to_string(y[k]) + ")";
    }
    SCOPED_TRACE(name + " clip " + std::to_string(clip.X1) + " " + std::to_string(clip.Y1) + " " +
                 std::to_string(clip.X2) + " " + std::to_string(clip.Y2));
    Viewport = clip;
    FillColor = static_cast<uint8_t>(pick(1, 255));
    const std::vector<uint8_t> background = Background(W * H);
    Page want{W, H, background};
    Corner c[4];
    for (int k = 0; k < 4; ++k) c[k] = {x[k], y[k], 0};
    ReferenceFlat(want, clip, c[0], c[1], c[2], FillColor);
    ReferenceFlat(want, clip, c[1], c[2], c[3], FillColor);
    std::memcpy(frame.data(), background.data(), W * H);
    const bool taken =
        chunky::FillCellUnion<ScreenTarget>(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
    ExpectSame(taken ? want.Pixels : background, frame.data(), W);
    walked += taken;
    std::memcpy(frame.data(), background.data(), W * H);
    FastOps.FlatCell(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
    ExpectSame(want.Pixels, frame.data(), W);
    if (HasFailure()) return;
  }
  // The walk's own pixels were compared for most cells, not only the fallback's.
  EXPECT_GT(walked, 6000);
}

// In an image of 23 x 11 pixels no span has 16 bytes after it on the last row,
// and rows are 23 bytes apart.
TEST_F(Chunky, TrianglesInASmallImage) {
  constexpr int IW = 23, IH = 11;
  Image* image = NewImage(IW, IH, 8, ImageChunky);
  ASSERT_NE(image, nullptr);
  SetImageTarget(*image);
  std::mt19937 random(77);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int i = 0; i < 3000; ++i) {
    Tri t;
    for (int k = 0; k < 3; ++k) {
      t.X[k] = static_cast<int16_t>(pick(-10, IW + 10));
      t.Y[k] = static_cast<int16_t>(pick(-5, IH + 5));
      t.C[k] = static_cast<uint16_t>(pick(0, 255));
    }
    const Rect clip = ImageTarget.Clip;
    SCOPED_TRACE(Describe(t, clip));
    Page want{IW, IH, Background(IW * IH)};
    std::memcpy(image->Data[0], want.Pixels.data(), IW * IH);
    Corner a{t.X[0], t.Y[0], uint32_t{t.C[0]} << 16}, b{t.X[1], t.Y[1], uint32_t{t.C[1]} << 16},
        c{t.X[2], t.Y[2], uint32_t{t.C[2]} << 16};
    if (i % 2 == 0) {
      FillColor = 0xA5;
      ImageOps.FlatTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2]);
      ReferenceFlat(want, clip, a, b, c, 0xA5);
    } else {
      ImageOps.ShadedTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2], t.C[0], t.C[1],
                              t.C[2]);
      ReferenceShaded(want, clip, a, b, c);
    }
    ExpectSame(want.Pixels, image->Data[0], IW);
    if (HasFailure()) break;
  }
  FreeImage(image);
}

// The shaded span's sixteen-at-a-time stores against one pixel at a time: every
// length up to 70 at every alignment, with values and steps anywhere in 32 bits
// (the low 16 bits decide, carries from bit 15 included), and not a byte
// written outside the span.
TEST(ChunkyShadeSpan, MatchesThePixelLoopAndStaysInsideTheSpan) {
  std::mt19937 random(14);
  std::uniform_int_distribution<uint32_t> any;
  const uint32_t edgeSteps[] = {0, 1, 0xFF, 0x100, 0xFFFF, 0x10000, 0xFFFFFF00u, 0xFFFFFFFFu};
  for (int32_t count = 1; count <= 70; ++count) {
    for (int32_t offset = 0; offset < 16; ++offset) {
      for (int trial = 0; trial < 12; ++trial) {
        const uint32_t value = any(random);
        const uint32_t step = trial < 8 ? edgeSteps[trial] : any(random);
        std::vector<uint8_t> got(16 + 70 + 16), want;
        for (size_t i = 0; i < got.size(); ++i) got[i] = static_cast<uint8_t>(0xC3 ^ i);
        want = got;
        uint32_t v = value;
        for (int32_t k = 0; k < count; ++k, v += step)
          want[static_cast<size_t>(offset + k)] = static_cast<uint8_t>(v >> 8);
        chunky::ShadeSpan(got.data() + offset, count, value, step);
        ASSERT_EQ(got, want) << count << " pixels at " << offset << ", value " << value << ", step "
                             << step;
      }
    }
  }
}

// The reciprocal quotients against the divider, at the edges of the range they
// serve (|d| below 2^23, h below 512) and past them.
TEST(RasterDivide, TruncatesTowardZeroLikeTheDivider) {
  const int32_t ds[] = {0,        1,        -1,        63,        -64,           1000,
                        -1000,    65535,    -65536,    8388607,   -8388607,      8388608,
                        -8388608, 16777215, 123456789, INT32_MAX, INT32_MIN + 1, INT32_MIN};
  const int32_t hs[] = {0, 1, 2, 3, 7, 64, 100, 199, 255, 256, 509, 510, 511, 512, 513, 1000};
  for (int32_t d : ds) {
    for (int32_t h : hs) {
      EXPECT_EQ(raster::detail::Divide(d, h), d / (h == 0 ? 1 : h)) << d << " / " << h;
    }
  }
  // Every h of the table with numerators just below and at multiples of it.
  for (int32_t h = 1; h < 512; ++h) {
    for (int32_t q : {1, 2, 100, 8388607 / h}) {
      for (int32_t d : {q * h - 1, q * h, q * h + 1}) {
        ASSERT_EQ(raster::detail::Divide(d, h), d / h) << d << " / " << h;
        ASSERT_EQ(raster::detail::Divide(-d, h), -d / h) << -d << " / " << h;
      }
    }
  }
}

// Bars of every width up to 70 and of one to three rows, the stores chosen
// once per bar: exactly their rectangle changes.
TEST_F(Chunky, BarsOfEveryWidth) {
  for (int16_t w = 1; w <= 70; ++w) {
    for (int16_t h = 1; h <= 3; ++h) {
      for (int16_t x : {int16_t(0), int16_t(3), int16_t(W - w)}) {
        SCOPED_TRACE("bar " + std::to_string(w) + " x " + std::to_string(h) + " at " +
                     std::to_string(x));
        std::vector<uint8_t> want = Background(W * H);
        std::memcpy(frame.data(), want.data(), W * H);
        FillColor = 0x5A;
        const int16_t y = 196;
        linear::Bar(x, y, int16_t(x + w - 1), int16_t(y + h - 1));
        for (int row = y; row < y + h; ++row)
          std::memset(want.data() + row * W + x, 0x5A, static_cast<size_t>(w));
        ExpectSame(want, frame.data(), W);
        if (HasFailure()) return;
      }
    }
  }
}

// A grid of bars drawn in one go against its bars drawn one by one: grids
// touching each edge of the clip from inside and reaching one pixel past it,
// bars of no or negative width or height, empty grids, grids of 200 and 300
// pixels across, colours wrapping past 255. The grid fill alone shows the bars
// where it takes the grid and leaves the page as it was where it does not; the
// mode's BarGrid always shows the bars and leaves FillColor where they do.
TEST_F(Chunky, BarGridsMatchTheirBars) {
  const Rect clips[] = {Full, {10, 20, 100, 80}};
  int taken = 0;
  for (const Rect& clip : clips) {
    Viewport = clip;
    for (int16_t w : {-1, 0, 1, 2, 3}) {
      for (int16_t h : {-1, 0, 1, 2, 5}) {
        for (uint8_t columns : {0, 1, 5, 16, 100}) {
          for (uint8_t rows : {0, 1, 3, 16}) {
            const int16_t gw = static_cast<int16_t>(std::max(0, columns * w));
            const int16_t gh = static_cast<int16_t>(std::max(0, rows * h));
            // Grids at the clip's corners and one pixel beyond each edge.
            const int16_t xs[] = {clip.X1, static_cast<int16_t>(clip.X1 - 1),
                                  static_cast<int16_t>(clip.X2 - gw + 1),
                                  static_cast<int16_t>(clip.X2 - gw + 2)};
            const int16_t ys[] = {clip.Y1, static_cast<int16_t>(clip.Y1 - 1),
                                  static_cast<int16_t>(clip.Y2 - gh + 1),
                                  static_cast<int16_t>(clip.Y2 - gh + 2)};
            for (int i = 0; i < 16; ++i) {
              const int16_t x = xs[i % 4], y = ys[i / 4];
              const uint8_t first = i % 2 ? 250 : 7;
              SCOPED_TRACE("grid " + std::to_string(columns) + " x " + std::to_string(rows) +
                           " of " + std::to_string(w) + " x " + std::to_string(h) + " at (" +
                           std::to_string(x) + ", " + std::to_string(y) + ") clip " +
                           std::to_string(clip.X1) + " " + std::to_string(clip.Y1));
              const std::vector<uint8_t> background = Background(W * H);
              std::memcpy(frame.data(), background.data(), W * H);
              FillColor = first;
              for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c, ++FillColor) {
                  const auto x1 = static_cast<int16_t>(x + c * w);
                  const auto y1 = static_cast<int16_t>(y + r * h);
                  linear::Bar(x1, y1, static_cast<int16_t>(x1 + w - 1),
                              static_cast<int16_t>(y1 + h - 1));
                }
              }
              const std::vector<uint8_t> want(frame.begin(), frame.end());
              const uint8_t colourAfter = FillColor;
              std::memcpy(frame.data(), background.data(), W * H);
              const bool grid = chunky::FillBarGrid<ScreenTarget>(x, y, w, h, columns, rows, first);
              ExpectSame(grid ? want : background, frame.data(), W);
              taken += grid;
              std::memcpy(frame.data(), background.data(), W * H);
              FillColor = static_cast<uint8_t>(first + 1);
              FastOps.BarGrid(x, y, w, h, columns, rows, first);
              ExpectSame(want, frame.data(), W);
              EXPECT_EQ(FillColor, colourAfter);
              if (HasFailure()) return;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(taken, 300);  // the grid fill's own pixels were compared, not only the bars'
}

// An image put onto its own pixels copies row after row from the top, so a
// target below the source repeats rows; whole rows then do not go as one block.
TEST_F(Chunky, ImagePutOntoItsOwnPixelsGoesRowByRow) {
  Image* image = NewImage(W, H, 8, ImageChunky);
  ASSERT_NE(image, nullptr);
  struct Case {
    int16_t x, y;
  };
  for (const Case c :
       {Case{0, 1}, Case{0, 37}, Case{0, -1}, Case{0, -50}, Case{3, 2}, Case{0, 0}}) {
    SCOPED_TRACE("put at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    std::vector<uint8_t> want = Background(W * H);
    std::memcpy(image->Data[0], want.data(), W * H);
    // Row by row from the top, each row one move.
    const int top = std::max<int>(c.y, 0), bottom = std::min<int>(c.y + H, H);
    const int left = std::max<int>(c.x, 0), right = std::min<int>(c.x + W, W);
    for (int y = top; y < bottom; ++y) {
      std::memmove(want.data() + y * W + left, want.data() + (y - c.y) * W + (left - c.x),
                   static_cast<size_t>(right - left));
    }
    TargetBase = image->Data[0];
    linear::PutImage(c.x, c.y, image);
    ExpectSame(want, image->Data[0], W);
  }
  FreeImage(image);
}

}  // namespace
