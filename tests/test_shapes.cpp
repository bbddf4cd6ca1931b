// The shapes library against references of its own: a per-pixel test of each
// documented pixel rule for outlines and fills, a breadth-first flood on a copy
// of the picture, on one mode of each screen driver and on both image kinds;
// plus the heap refusals and the seeds a run, the edges of the clip, the
// once-only pixels, the viewport call and the text sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "drivers/linear.h"
#include "drivers/vesa.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "shapes/shapes.h"
#include "system/frontend.h"
#include "system/heap.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

// One mode of each screen driver, and the two image kinds (an odd width, so
// that a planar image's rows end inside a byte).
struct SurfaceRow {
  const char* name;
  int row;       // mode-table row; 0 for an image
  uint8_t kind;  // image kind for an image
};
// Some tests pick a row by position: Surfaces[1] has to stay the planar screen and Surfaces[3] the
// chunky image, so a new surface belongs at the end.
const SurfaceRow Surfaces[] = {
    {"linear 320 x 200 (row 8)", 8, 0},         {"planar 640 x 480 (row 4)", 4, 0},
    {"VESA 640 x 480 (row 10)", 10, 0},         {"chunky image 203 x 150", 0, ImageChunky},
    {"planar image 203 x 150", 0, ImagePlanar},
};

// The surface open for drawing, its pixels read back independently of the
// shapes: the adapter's picture for a screen, the image's blocks for an image.
class Open {
 public:
  // Holds s by reference and not as a copy, so the row must outlive the object; the rows of the
  // static table do.
  explicit Open(const SurfaceRow& s) : s_(s) {
    ResetGraphics();
    vesa::ResetVesa();
    if (s.row != 0) {
      frontend::OpenHeadless();
      // A fatal ASSERT returns from its function and cannot stand in a constructor, so a mode that
      // fails to start is reported here and the test carries on.
      EXPECT_TRUE(InitGraphics(ModeRow(s.row))) << s.name;
      w = ModeRow(s.row).Width;
      h = ModeRow(s.row).Height;
      shapes::DrawSurface = shapes::OnScreen;
    } else {
      w = 203;
      h = 150;
      image_ = NewImage(static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                        s.kind == ImageChunky ? 8 : 4, s.kind);
      SetImageTarget(*image_);
      shapes::DrawSurface = shapes::OnImage;
    }
  }
  ~Open() {
    if (s_.row != 0) {
      frontend::Shutdown();
    } else {
      FreeImage(image_);
    }
    // DrawSurface is a global that outlives this object, so it goes back to the screen for
    // whatever test runs next.
    shapes::DrawSurface = shapes::OnScreen;
  }
  // The destructor frees the image or shuts the front end down, and a copy would do either a
  // second time.
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;

  // Every pixel colour 0 and the clip the whole surface.
  void Blank() {
    // FillColor stays 0 afterwards, so a test has to choose its colours after calling Blank, not
    // before. The clip is reset as well, because an earlier case may have narrowed it through
    // SetClip or SetViewport.
    FillColor = 0;
    if (s_.row != 0) {
      ScreenOps.Clear();
      Viewport = ScreenRect;
    } else {
      ImageOps.Clear();
      ImageTarget.Clip = ImageTarget.Bounds;
    }
  }
  // Both arms of the choice are variables of one type, so the result can be assigned to and the
  // global of the open surface changes. Unlike shapes::SetViewport, r is stored as given, with no
  // cutting and no swapping of corners.
  void SetClip(const Rect& r) { (s_.row != 0 ? Viewport : ImageTarget.Clip) = r; }
  Rect Clip() const { return s_.row != 0 ? Viewport : ImageTarget.Clip; }
  void Plot(int16_t x, int16_t y) { (s_.row != 0 ? ScreenOps.PutPixel : ImageOps.PutPixel)(x, y); }

  std::vector<uint8_t> Pixels() const {
    if (s_.row != 0) return Shot().Pixels;
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The row offset comes from the image's own BytesPerRow, not from the width: 203 pixels at
        // eight to a byte need 26 bytes, the last one only partly used.
        const uint32_t o = static_cast<uint32_t>(y) * image_->BytesPerRow;
        uint8_t c = 0;
        if (s_.kind == ImageChunky) {
          c = image_->Data[0][o + static_cast<uint32_t>(x)];
        } else {
          // Each plane gives one bit of the colour, and the leftmost pixel is a byte's top bit.
          // For x = 10 that is byte 1 and mask 0x80 >> 2 = 0x20; the bit set in planes 0 and 2
          // gives 1 + 4 = 5.
          for (int plane = 0; plane < 4; ++plane) {
            if (image_->Data[plane][o + static_cast<uint32_t>(x / 8)] & (0x80 >> (x % 8)))
              c = static_cast<uint8_t>(c | 1 << plane);
          }
        }
        p[static_cast<size_t>(y) * w + x] = c;
      }
    }
    return p;
  }

  int w = 0, h = 0;

 private:
  const SurfaceRow& s_;
  Image* image_ = nullptr;
};

// The picture against expected(x, y); the first misses are named.
void ExpectPixels(const Open& o, const std::function<int(int, int)>& expected,
                  const std::string& what) {
  const std::vector<uint8_t> p = o.Pixels();
  int misses = 0;
  for (int y = 0; y < o.h; ++y) {
    for (int x = 0; x < o.w; ++x) {
      const int got = p[static_cast<size_t>(y) * o.w + x], want = expected(x, y);
      // The count sits behind the comparison, so it goes up on every wrong pixel, while only the
      // first four print their own message. The check after the loops reports the total.
      if (got != want && ++misses <= 4) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << got << ", expected "
                      << want;
      }
    }
  }
  EXPECT_EQ(misses, 0) << what;
}

// Both corners belong to the rectangle, so one with X1 = X2 and Y1 = Y2 holds a single pixel and
// one with X2 < X1 holds none.
bool Inside(const Rect& r, int x, int y) {
  return x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2;
}

// The documented pixel rules, evaluated directly. 4F(a2 / 2, b2 / 2), exact in
// 64 bits for radii up to 30000.
int64_t F4(int64_t rx, int64_t ry, int64_t a2, int64_t b2) {
  // F is negative inside the ellipse and positive outside. Taking doubled coordinates lets
  // half-pixel points stay whole numbers: for radius 2 the point (0, 1.5) is F4(2, 2, 0, 3) = 36 -
  // 64 = -28, inside. At radii of 30000 the two squared terms reach 3.24e18 each, and their sum of
  // 6.48e18 still fits under 9.22e18.
  return ry * ry * a2 * a2 + rx * rx * b2 * b2 - 4 * rx * rx * ry * ry;
}
// The largest n in 0..top with n = 0 or below(n), below falling from true to false.
int64_t Largest(int64_t top, const std::function<bool(int64_t)>& below) {
  // A binary search that does not test 0, so 0 is the answer when below fails everywhere. The
  // midpoint rounds up: with lo = 3 and hi = 4, rounding down would give 3 again and the loop
  // would not end.
  int64_t lo = 0, hi = top;
  while (lo < hi) {
    const int64_t mid = (lo + hi + 1) / 2;
    if (below(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}
// The outline is two halves. Where it runs flat, each column has one pixel, the furthest whose
// inner half-pixel point is still strictly inside; where it runs steep, each row has one. For
// radius 2, column 1 gives c = 2, so (1, 2) is on; row 1 gives r = 2, so (2, 1) is on; the corner
// (2, 2) is in neither half.
bool OnOutline(int64_t rx, int64_t ry, int64_t dx, int64_t dy) {
  if (rx < 0 || ry < 0) return false;
  const int64_t a = std::llabs(dx), b = std::llabs(dy);
  // With a radius of 0 the ellipse is a straight row or column, or a single pixel, and all of it
  // counts as outline.
  if (rx == 0 || ry == 0) return a <= rx && b <= ry;
  if (a > rx || b > ry) return false;
  const int64_t c = Largest(ry, [&](int64_t n) { return F4(rx, ry, 2 * a, 2 * n - 1) < 0; });
  // A tie between the two slopes belongs to the column half, and the row half below uses a strict
  // comparison, so a pixel on the dividing line is judged by one rule only.
  if (b == c && ry * ry * a <= rx * rx * b) return true;
  const int64_t r = Largest(rx, [&](int64_t n) { return F4(rx, ry, 2 * n - 1, 2 * b) < 0; });
  return a == r && ry * ry * a > rx * rx * b;
}
// A pixel is filled when its centre lies in or on the ellipse, which is stricter than the outline:
// for radius 2, (1, 2) gives 4 + 16 = 20 against 16 and is outline only.
bool InFill(int64_t rx, int64_t ry, int64_t dx, int64_t dy) {
  // The bounds have to be tested first. With both radii 0 the formula below reads 0 <= 0 for every
  // point, and would accept the whole surface.
  if (rx < 0 || ry < 0 || std::llabs(dx) > rx || std::llabs(dy) > ry) return false;
  return ry * ry * dx * dx + rx * rx * dy * dy <= rx * rx * ry * ry;
}

struct Oval {
  std::string name;
  int x, y, rx, ry;
  Rect clip;  // X2 < X1: the whole surface
};
constexpr Rect Whole = {0, 0, -1, -1};

// Tiny, clipped on each side, off the surface, degenerate and huge.
std::vector<Oval> Ovals(int w, int h) {
  // Centres are given relative to w and h so that the cut cases really cross the edges on every
  // surface size. The huge circle's top lies at 20000 - 19950 = 50 and the huge ellipse's at 30000
  // - 29900 = 100, both on the surface, while their bottoms at 39950 and 59900 are past the range
  // of int16_t.
  return {
      {"radius 0", 20, 20, 0, 0, Whole},
      {"radius 1", 30, 20, 1, 1, Whole},
      {"radius 2", 40, 20, 2, 2, Whole},
      {"circle of radius 40", w / 2, h / 2, 40, 40, Whole},
      {"wide ellipse", w / 2, h / 2, 90, 25, Whole},
      {"tall ellipse", 60, h / 2, 12, 70, Whole},
      {"ellipse 1 x 30", 100, 70, 1, 30, Whole},
      {"ellipse 3 x 2", 12, 40, 3, 2, Whole},
      {"rx 0: a column", 15, 60, 0, 9, Whole},
      {"ry 0: a row", w / 2, 10, 17, 0, Whole},
      {"cut on the left", 5, h / 2, 30, 20, Whole},
      {"cut on the right", w - 3, h / 2, 25, 25, Whole},
      {"cut at the top", w / 2, 2, 40, 15, Whole},
      {"cut at the bottom", w / 3, h - 1, 20, 30, Whole},
      {"off the surface, left", -200, 50, 50, 50, Whole},
      {"off the surface, below", 50, h + 100, 40, 40, Whole},
      {"larger than the surface", w / 2, h / 2, 2000, 1500, Whole},
      {"huge circle, its top across the surface", w / 2, 20000, 19950, 19950, Whole},
      {"huge ellipse", w / 2, 30000, 30000, 29900, Whole},
      {"negative radius", 50, 50, -3, 10, Whole},
      {"cut by a viewport on every side", 60, 45, 35, 30, {30, 20, 90, 70}},
  };
}

// Two different non-zero colours, so a shape drawn in the wrong one shows up, and both below 16 so
// that the four-plane surfaces can hold them.
constexpr uint8_t Ink = 3, Paint = 5;

TEST(Shapes, EllipsesAndCirclesSetTheDocumentedPixelsOnEverySurface) {
  for (const SurfaceRow& s : Surfaces) {
    Open o(s);
    for (const Oval& v : Ovals(o.w, o.h)) {
      const auto x = static_cast<int16_t>(v.x), y = static_cast<int16_t>(v.y);
      const auto rx = static_cast<int16_t>(v.rx), ry = static_cast<int16_t>(v.ry);
      for (int fill = 0; fill < 2; ++fill) {
        o.Blank();
        if (v.clip.X1 <= v.clip.X2) o.SetClip(v.clip);
        const Rect clip = o.Clip();
        DrawColor = Ink;
        FillColor = Paint;
        if (fill != 0) {
          // Equal radii go through the circle routines and the others through the ellipse
          // routines, so one table covers both pairs of calls against the same rule.
          v.rx == v.ry ? shapes::FillCircle(x, y, rx) : shapes::FillEllipse(x, y, rx, ry);
        } else {
          v.rx == v.ry ? shapes::Circle(x, y, rx) : shapes::Ellipse(x, y, rx, ry);
        }
        ExpectPixels(
            o,
            [&](int px, int py) {
              if (!Inside(clip, px, py)) return 0;
              if (fill != 0) return InFill(v.rx, v.ry, px - v.x, py - v.y) ? Paint : 0;
              return OnOutline(v.rx, v.ry, px - v.x, py - v.y) ? Ink : 0;
            },
            std::string(s.name) + ", " + v.name + (fill != 0 ? ", filled" : ", outline"));
      }
    }
  }
}

// Every pair of small radii, where the two halves of the outline meet in every
// way: each against the rule, and the outline closing the fill with no hole
// (on each row, every pixel out to the outline's outermost one is the fill's
// or the outline's).
TEST(Shapes, EverySmallEllipseFollowsTheRulesAndClosesItsFill) {
  Open o(Surfaces[3]);
  for (int rx = 0; rx <= 24; ++rx) {
    for (int ry = 0; ry <= 24; ++ry) {
      const std::string what = "ellipse " + std::to_string(rx) + " x " + std::to_string(ry);
      o.Blank();
      DrawColor = Ink;
      shapes::Ellipse(30, 30, static_cast<int16_t>(rx), static_cast<int16_t>(ry));
      const std::vector<uint8_t> p = o.Pixels();
      int misses = 0;
      // The scan goes two pixels past the largest radius to catch stray pixels. With the centre at
      // 30 it covers 4 to 56, inside the 203 x 150 image, so the index needs no check.
      for (int dy = -26; dy <= 26; ++dy) {
        // On a row with no outline pixel outer stays -1, and the loop from 1 to -1 further down
        // does not run.
        int outer = -1;
        for (int dx = -26; dx <= 26; ++dx) {
          const bool on = p[static_cast<size_t>(30 + dy) * o.w + 30 + dx] == Ink;
          if (on != OnOutline(rx, ry, dx, dy) && ++misses <= 3)
            ADD_FAILURE() << what << ": (" << dx << ", " << dy << ") on the outline: " << on;
          if (on) outer = std::max(outer, std::abs(dx));
        }
        for (int dx = -outer; dx <= outer; ++dx) {
          if (!InFill(rx, ry, dx, dy) && !OnOutline(rx, ry, dx, dy) && ++misses <= 3)
            ADD_FAILURE() << what << ": (" << dx << ", " << dy << ") neither fill nor outline";
        }
      }
      EXPECT_EQ(misses, 0) << what;
    }
  }
}

struct Box {
  const char* name;
  int x1, y1, x2, y2;
};

TEST(Shapes, RectangleOutlinesOnEverySurface) {
  for (const SurfaceRow& s : Surfaces) {
    Open o(s);
    const int w = o.w, h = o.h;
    // The table is built per surface because several boxes depend on w and h. Two of them, the one
    // round the surface and the huge one, overlap every pixel yet have all four edges outside, so
    // the picture must stay blank.
    const Box boxes[] = {
        {"one pixel", 7, 9, 7, 9},
        {"one row, corners swapped", 40, 12, 20, 12},
        {"one column", 25, 40, 25, 20},
        {"two by two", 50, 50, 51, 51},
        {"corners in the other order", 120, 90, 60, 30},
        {"cut on the left", -10, 20, 30, 40},
        {"cut on the right", w - 20, 30, w + 5, 60},
        {"cut at the top and bottom", 70, -5, 90, h + 5},
        {"round the whole surface", -1, -1, w, h},
        {"off the surface", w + 1, 10, w + 40, 30},
        {"huge", -30000, -30000, 30000, 30000},
        {"on the surface's edges", 0, 0, w - 1, h - 1},
    };
    for (const Box& b : boxes) {
      o.Blank();
      DrawColor = Ink;
      shapes::Rectangle(static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1),
                        static_cast<int16_t>(b.x2), static_cast<int16_t>(b.y2));
      const int l = std::min(b.x1, b.x2), r = std::max(b.x1, b.x2);
      const int t = std::min(b.y1, b.y2), u = std::max(b.y1, b.y2);
      ExpectPixels(
          o,
          [&](int x, int y) {
            const bool in = x >= l && x <= r && y >= t && y <= u;
            return in && (x == l || x == r || y == t || y == u) ? Ink : 0;
          },
          std::string(s.name) + ", " + b.name);
    }
  }
}

// The planar screen's styles reach the shapes drawn with its spans: a dashed
// rectangle and a patterned fill keep only pixels of the solid ones, and not all.
TEST(Shapes, PlanarStylesApplyToRectanglesAndFills) {
  Open o(Surfaces[1]);
  auto count = [&](uint8_t colour, const std::function<bool(int, int)>& allowed) {
    const std::vector<uint8_t> p = o.Pixels();
    int n = 0;
    for (int y = 0; y < o.h; ++y) {
      for (int x = 0; x < o.w; ++x) {
        if (p[static_cast<size_t>(y) * o.w + x] != colour) continue;
        EXPECT_TRUE(allowed(x, y)) << "(" << x << ", " << y << ")";
        ++n;
      }
    }
    return n;
  };
  o.Blank();
  DrawColor = Ink;
  LinePattern = 0xF0F0;
  shapes::Rectangle(100, 100, 300, 200);
  const int dashed = count(Ink, [](int x, int y) {
    return (x == 100 || x == 300 || y == 100 || y == 200) && x >= 100 && x <= 300 && y >= 100 &&
           y <= 200;
  });
  EXPECT_GT(dashed, 0);
  // The solid outline has two rows of 201 pixels, 100 to 300, and two columns of 99 once the
  // corners are taken off: 600 in all.
  EXPECT_LT(dashed, 2 * 201 + 2 * 99);

  o.Blank();
  ResetStyles();
  SolidFill = 0;
  // Odd rows are shifted by one, so 0xAA and 0x55 alternate and the pattern is a checkerboard.
  for (int i = 0; i < 8; ++i) FillPattern[i] = static_cast<uint8_t>(0xAA >> (i & 1));
  FillColor = Paint;
  shapes::FillCircle(320, 240, 60);
  const int patterned = count(Paint, [](int x, int y) { return InFill(60, 60, x - 320, y - 240); });
  EXPECT_GT(patterned, 0);
  int solid = 0;
  for (int y = -60; y <= 60; ++y)
    for (int x = -60; x <= 60; ++x) solid += InFill(60, 60, x, y);
  EXPECT_LT(patterned, solid);
  // The styles are globals, so they are put back for later tests. The checks above are EXPECTs,
  // which do not return early, so this line is reached even when they fail.
  ResetStyles();
}

// A border scene drawn with the shapes themselves (every surface has them):
// a frame, a ring holding an island of colour 3, an ellipse, a field of dots
// that splits every row into many runs, and a disc of colour 4.
constexpr uint8_t Border = 2;
// All of it fits in 191 x 141 pixels and so on the smallest surface, the 203 x 150 image.
// DrawColor is left at Border and FillColor at 4, so callers set their own fill colour afterwards.
void Scene() {
  DrawColor = Border;
  shapes::Rectangle(10, 10, 190, 140);
  shapes::Circle(60, 60, 30);
  shapes::Ellipse(140, 80, 40, 25);
  for (int16_t y = 108; y <= 136; y += 2) {
    // A rectangle with equal corners sets one pixel. There are 39 dots a row on 15 rows, 585 in
    // all, with one free pixel between neighbours.
    for (int16_t x = 110; x <= 186; x += 2) shapes::Rectangle(x, y, x, y);
  }
  FillColor = 3;
  shapes::FillCircle(60, 60, 10);
  FillColor = 4;
  shapes::FillEllipse(150, 35, 25, 12);
}

// The region of (x, y) on a copy of the picture, breadth first.
std::vector<uint8_t> ReferenceFlood(std::vector<uint8_t> p, int w, const Rect& clip, int x, int y,
                                    bool byBorder, uint8_t border, uint8_t fill) {
  // This test has to come before the seed is read: a seed such as (-5, 20) has no place of its own
  // in p.
  if (!Inside(clip, x, y)) return p;
  const uint8_t seed = p[static_cast<size_t>(y) * w + x];
  auto of = [&](uint8_t c) { return byBorder ? c != border : c == seed; };
  if (!of(seed)) return p;
  std::vector<bool> seen(p.size());
  std::deque<std::pair<int, int>> queue{{x, y}};
  // Pixels are marked when queued, not when taken out; otherwise two neighbours could queue the
  // same pixel.
  seen[static_cast<size_t>(y) * w + x] = true;
  std::vector<size_t> region;
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    region.push_back(static_cast<size_t>(cy) * w + cx);
    for (auto [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
      // For a neighbour off the surface this index is meaningless, but it is used only after
      // Inside has passed, so the order of the tests below matters.
      const size_t i = static_cast<size_t>(ny) * w + nx;
      if (!Inside(clip, nx, ny) || seen[i] || !of(p[i])) continue;
      seen[i] = true;
      queue.emplace_back(nx, ny);
    }
  }
  for (size_t i : region) p[i] = fill;
  return p;
}

struct Flood {
  const char* name;
  int x, y;
  bool byBorder;
  uint8_t fill;
  Rect clip;
};

TEST(Shapes, FloodFillsMatchAReferenceFloodOnEverySurface) {
  // From (60, 40) the two kinds of fill differ: to the border, the island of colour 3 is painted
  // over, while by seed colour the fill flows round it. The last case paints 0 on 0, where a
  // painted pixel looks no different from an unpainted one, so colour alone cannot mark progress.
  const Flood floods[] = {
      {"inside the ring, to the border", 60, 40, true, 6, Whole},
      {"inside the ring, its seed colour", 60, 40, false, 6, Whole},
      {"the island, its seed colour", 60, 60, false, 7, Whole},
      {"the disc, to the border", 150, 35, true, 7, Whole},
      {"within the frame, round the dots", 100, 20, true, 6, Whole},
      {"within the frame, seed colour", 100, 20, false, 6, Whole},
      {"outside the frame, to the surface's edges", 2, 2, true, 7, Whole},
      {"the seed on the border", 10, 50, true, 6, Whole},
      {"the seed outside the clip", -5, 20, true, 6, Whole},
      {"a viewport cuts the region", 60, 40, true, 6, {40, 30, 120, 90}},
      {"the seed outside the viewport", 20, 20, true, 6, {40, 30, 120, 90}},
      {"the fill colour is the region's", 100, 20, false, 0, Whole},
  };
  for (const SurfaceRow& s : Surfaces) {
    Open o(s);
    for (const Flood& f : floods) {
      o.Blank();
      Scene();
      // The clip is narrowed only after the scene is drawn, so the borders outside it are there
      // too and the fill must stop at the viewport by itself.
      if (f.clip.X1 <= f.clip.X2) o.SetClip(f.clip);
      const Rect clip = o.Clip();
      const std::vector<uint8_t> want =
          ReferenceFlood(o.Pixels(), o.w, clip, f.x, f.y, f.byBorder, Border, f.fill);
      FillColor = f.fill;
      const uint32_t inUse = HeapInUse();
      const auto x = static_cast<int16_t>(f.x), y = static_cast<int16_t>(f.y);
      // True is expected even where nothing is to be painted, as with a seed on the border or
      // outside the clip. False is kept for a fill that could not get its work space.
      EXPECT_TRUE(f.byBorder ? shapes::FloodFill(x, y, Border) : shapes::SeedFill(x, y))
          << s.name << ", " << f.name;
      EXPECT_EQ(HeapInUse(), inUse) << s.name << ", " << f.name << ": work space kept";
      ExpectPixels(
          o, [&](int px, int py) { return want[static_cast<size_t>(py) * o.w + px]; },
          std::string(s.name) + ", " + f.name);
    }
  }
}

// A column of the border near the viewport's left and right edges, and seeds
// between it and the edge: the runs stop at the edges, never reading past them.
TEST(Shapes, FloodFillsStopAtTheViewportsEdges) {
  const Rect clip = {40, 30, 120, 90};
  struct Seed {
    const char* name;
    int x, y;
  } const seeds[] = {
      {"between the left edge and the column", 41, 50},
      {"on the left edge", 40, 30},
      {"right of the column", 60, 50},
      {"between the column and the right edge", 119, 90},
      {"on the right edge", 120, 60},
  };
  for (const SurfaceRow& s : Surfaces) {
    Open o(s);
    for (const Seed& seed : seeds) {
      o.Blank();
      DrawColor = Border;
      shapes::Rectangle(43, 0, 43, static_cast<int16_t>(o.h - 1));
      shapes::Rectangle(117, 0, 117, static_cast<int16_t>(o.h - 1));
      o.SetClip(clip);
      const std::vector<uint8_t> want =
          ReferenceFlood(o.Pixels(), o.w, clip, seed.x, seed.y, true, Border, 6);
      FillColor = 6;
      EXPECT_TRUE(
          shapes::FloodFill(static_cast<int16_t>(seed.x), static_cast<int16_t>(seed.y), Border))
          << s.name << ", " << seed.name;
      ExpectPixels(
          o, [&](int px, int py) { return want[static_cast<size_t>(py) * o.w + px]; },
          std::string(s.name) + ", " + seed.name);
    }
  }
}

// One seed for each run of a row, not for each pixel: a blank image, one run
// a row, is filled with the heap for the map and the first stack only.
TEST(Shapes, AFloodPushesOneSeedARun) {
  Open o(Surfaces[3]);
  const uint32_t map = (203 + 7) / 8 * 150, firstStack = 256 * 4;
  for (const bool bySeed : {false, true}) {
    o.Blank();
    const uint32_t inUse = HeapInUse();
    SetHeapLimit(inUse + map + firstStack + 64);
    FillColor = 6;
    const bool filled = bySeed ? shapes::SeedFill(100, 75) : shapes::FloodFill(100, 75, Border);
    SetHeapLimit(DefaultHeapLimit);
    EXPECT_TRUE(filled) << (bySeed ? "seed fill" : "flood fill");
    ExpectPixels(
        o, [](int, int) { return 6; }, bySeed ? "seed fill" : "flood fill");
  }
}

// A seed that starts no region (on the border, outside the clip) is done at
// once: true and nothing drawn, however short the heap.
TEST(Shapes, AFloodOfNothingNeedsNoHeap) {
  Open o(Surfaces[3]);
  o.Blank();
  Scene();
  const std::vector<uint8_t> before = o.Pixels();
  const uint32_t inUse = HeapInUse();
  SetHeapLimit(inUse);
  FillColor = 6;
  EXPECT_TRUE(shapes::FloodFill(10, 50, Border)) << "on the border";
  EXPECT_TRUE(shapes::FloodFill(-5, 20, Border)) << "outside the clip";
  EXPECT_TRUE(shapes::SeedFill(-5, 20)) << "outside the clip";
  SetHeapLimit(DefaultHeapLimit);
  EXPECT_EQ(o.Pixels(), before);
  EXPECT_EQ(HeapInUse(), inUse);
}

// Too little heap for the map, then for the stack to grow past its first 256
// seeds (the dots keep hundreds waiting): refused, nothing drawn, nothing kept.
TEST(Shapes, FloodFillsRefuseWhenTheHeapIsShort) {
  Open o(Surfaces[3]);
  // The map takes one bit a pixel in whole bytes, 26 x 150 = 3900, and the first stack 256 seeds
  // of 4 bytes, 1024. The two trials therefore leave 3899 bytes, one short of the map, and 5024,
  // which holds both but not a larger stack.
  const uint32_t map = (203 + 7) / 8 * 150, firstStack = 256 * 4;
  for (uint32_t spare : {map - 1, map + firstStack + 100}) {
    o.Blank();
    Scene();
    const std::vector<uint8_t> before = o.Pixels();
    const uint32_t inUse = HeapInUse();
    SetHeapLimit(inUse + spare);
    FillColor = 6;
    const bool filled = shapes::FloodFill(100, 20, Border);
    // The limit is lifted before anything is checked, so the checks and the tests that follow run
    // with the usual heap.
    SetHeapLimit(DefaultHeapLimit);
    EXPECT_FALSE(filled) << spare << " bytes spare";
    EXPECT_EQ(HeapInUse(), inUse) << spare << " bytes spare";
    EXPECT_EQ(o.Pixels(), before) << spare << " bytes spare";
  }
  FillColor = 6;
  EXPECT_TRUE(shapes::FloodFill(100, 20, Border)) << "with the heap back";
}

// A table of counting routines in place of a driver: every shape and fill sets
// each of its pixels once, so that exclusive-or drawing shows every one.
std::vector<int> Writes(320 * 200);
std::vector<uint8_t> Picture(320 * 200);
// Clips as a driver would, so only visible pixels are counted. The viewport must lie within 320 x
// 200, since the index is not checked further.
void Count(int x, int y, uint8_t c) {
  if (!Inside(Viewport, x, y)) return;
  ++Writes[static_cast<size_t>(y) * 320 + x];
  Picture[static_cast<size_t>(y) * 320 + x] = c;
}
void CountBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Count(x, y, FillColor);
}

TEST(Shapes, EveryPixelIsSetOnce) {
  ResetGraphics();
  InstalledDriver = &linear::Driver;  // the counting routines stand in for its own
  ScreenRect = Viewport = {0, 0, 319, 199};
  ScreenOps.PutPixel = [](int16_t x, int16_t y) { Count(x, y, DrawColor); };
  ScreenOps.GetPixel = [](int16_t x, int16_t y) {
    return Picture[static_cast<size_t>(y) * 320 + x];
  };
  ScreenOps.HLine = [](int16_t x1, int16_t x2, int16_t y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Count(x, y, DrawColor);
  };
  ScreenOps.VLine = [](int16_t x, int16_t y1, int16_t y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Count(x, y, DrawColor);
  };
  ScreenOps.Bar = CountBar;
  shapes::DrawSurface = shapes::OnScreen;
  auto once = [](const std::string& what) {
    int twice = 0;
    for (int n : Writes) twice += n > 1;
    EXPECT_EQ(twice, 0) << what << ": pixels set more than once";
    std::fill(Writes.begin(), Writes.end(), 0);
  };
  DrawColor = Ink;
  FillColor = Paint;
  for (const Oval& v : Ovals(320, 200)) {
    const auto x = static_cast<int16_t>(v.x), y = static_cast<int16_t>(v.y);
    shapes::Ellipse(x, y, static_cast<int16_t>(v.rx), static_cast<int16_t>(v.ry));
    once(v.name + ", outline");
    shapes::FillEllipse(x, y, static_cast<int16_t>(v.rx), static_cast<int16_t>(v.ry));
    once(v.name + ", filled");
  }
  // Every pair of half axes up to 20: where the two walks of the outline meet
  // is a tie at some of them only (circles of radius 3, 4, 6, 7 and 10; 9 x 18).
  for (int16_t rx = 0; rx <= 20; ++rx) {
    for (int16_t ry = 0; ry <= 20; ++ry) {
      shapes::Ellipse(160, 100, rx, ry);
      once("ellipse " + std::to_string(rx) + " x " + std::to_string(ry));
      shapes::FillEllipse(160, 100, rx, ry);
      once("filled ellipse " + std::to_string(rx) + " x " + std::to_string(ry));
    }
  }
  for (auto [x1, y1, x2, y2] :
       {std::tuple{5, 5, 5, 5}, {5, 5, 9, 5}, {5, 5, 5, 9}, {3, 4, 60, 50}}) {
    shapes::Rectangle(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                      static_cast<int16_t>(y2));
    once("rectangle");
  }
  std::fill(Picture.begin(), Picture.end(), 0);
  Scene();
  std::fill(Writes.begin(), Writes.end(), 0);
  FillColor = 6;
  EXPECT_TRUE(shapes::FloodFill(100, 20, Border));
  once("flood fill");
  ResetGraphics();
}

TEST(Shapes, SetViewportIsTheClipEveryRoutineHonours) {
  for (const SurfaceRow& s : Surfaces) {
    Open o(s);
    const int w = o.w;
    struct Case {
      const char* name;
      int x1, y1, x2, y2;
      bool taken;
      Rect clip;
    };
    const Case cases[] = {
        {"inside", 10, 12, 40, 30, true, {10, 12, 40, 30}},
        {"corners in the other order", 40, 30, 10, 12, true, {10, 12, 40, 30}},
        {"one pixel", 7, 8, 7, 8, true, {7, 8, 7, 8}},
        {"over the edges: cut", -20, -5, w + 9, 20, true, {0, 0, static_cast<int16_t>(w - 1), 20}},
        {"wholly outside: refused", w, 0, w + 50, 50, false, {0, 0, 0, 0}},
        {"above: refused", 0, -30, 40, -1, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
      o.Blank();
      const Rect before = o.Clip();
      EXPECT_EQ(shapes::SetViewport(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                                    static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2)),
                c.taken)
          << s.name << ", " << c.name;
      // A refused call has to leave the clip as it was, so the zero rectangle in the refused rows
      // of the table is not used.
      const Rect want = c.taken ? c.clip : before;
      const Rect got = o.Clip();
      EXPECT_TRUE(got.X1 == want.X1 && got.Y1 == want.Y1 && got.X2 == want.X2 && got.Y2 == want.Y2)
          << s.name << ", " << c.name << ": clip " << got.X1 << "," << got.Y1 << " " << got.X2
          << "," << got.Y2;
      // The drivers' own pixel routine keeps to it.
      DrawColor = Ink;
      // Drawing goes beyond the small clips on purpose, to show what is cut off. The clip over the
      // edges is wider than 60 pixels, so the expected picture is limited to this square too.
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) o.Plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
      ExpectPixels(
          o, [&](int x, int y) { return x < 60 && y < 60 && Inside(got, x, y) ? Ink : 0; },
          std::string(s.name) + ", " + c.name);
    }
  }
}

TEST(Shapes, NothingIsDrawnOnASurfaceNotSetUp) {
  ResetGraphics();
  for (shapes::Surface surface : {shapes::OnScreen, shapes::OnImage}) {
    shapes::DrawSurface = surface;
    shapes::Circle(5, 5, 3);  // the empty slots would fault if called
    shapes::FillEllipse(5, 5, 3, 2);
    shapes::Rectangle(0, 0, 9, 9);
    // With no surface a fill still answers true, as it does for a seed outside the clip, whereas
    // SetViewport has nothing to cut to and answers false.
    EXPECT_TRUE(shapes::FloodFill(1, 1, 0));
    EXPECT_TRUE(shapes::SeedFill(1, 1));
    EXPECT_FALSE(shapes::SetViewport(0, 0, 9, 9));
  }
  shapes::DrawSurface = shapes::OnScreen;
}

// Text sizes against where OutText puts the next glyph: a one-column mark after
// the text lands at x + TextWidth.
TEST(Shapes, TextWidthIsOutTextsAdvance) {
  for (const SurfaceRow& s : Surfaces) {
    if (s.kind == ImagePlanar) continue;  // 16-colour images draw no text
    for (uint8_t proportional : {1, 0}) {
      if (s.row == 10 && proportional == 0) continue;  // VESA advances by Widths always
      Open o(s);
      o.Blank();
      Font.Proportional = proportional;
      Font.Widths[uint8_t{'a'}] = 5;
      Font.Widths[uint8_t{'b'}] = 11;
      Font.Widths[uint8_t{'|'}] = 3;
      // A glyph is 16 bytes, one a row, so this sets just the top left pixel of the bar. The
      // expected picture holds that pixel alone, so a and b must be blank glyphs.
      Font.Glyphs[16 * '|'] = 0x80;
      const uint16_t width = shapes::TextWidth("aab");
      // Proportional text adds the widths, 5 + 5 + 11 = 21; fixed text takes 8 a character, 3 x 8
      // = 24. The mark then falls at x = 31 or 34.
      EXPECT_EQ(width, proportional == 1 ? 21 : 24) << s.name;
      DrawColor = Ink;
      (s.row != 0 ? ScreenOps.OutText : ImageOps.OutText)(10, 30, "aab|");
      ExpectPixels(
          o, [&](int x, int y) { return x == 10 + width && y == 30 ? Ink : 0; },
          std::string(s.name) + (proportional == 1 ? ", proportional" : ", fixed"));
    }
  }
  // The loop's last round used the fixed advance, so the proportional one is chosen again before
  // the length limit is measured: 255 x 7 = 1785, not 300 x 7 = 2100.
  Font.Proportional = 1;
  Font.Widths[uint8_t{'x'}] = 7;
  EXPECT_EQ(shapes::TextWidth(std::string(300, 'x')), 255 * 7) << "only 255 characters count";
  EXPECT_EQ(shapes::TextWidth(""), 0);
  EXPECT_EQ(shapes::TextHeight(""), 0);
  EXPECT_EQ(shapes::TextHeight("x"), 16);
}

}  // namespace
