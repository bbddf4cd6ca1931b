// The linear 256-colour driver in mode 13h: pixels, lines and their clipper,
// bars, clear, runs, both triangle fillers (wide ones included), text, images
// and the additive blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "adapter/hardware.h"
#include "drivers/linear.h"
#include "drivers/raster.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

constexpr int W = 320, H = 200;

struct Pt {
  int x, y;
  bool operator==(const Pt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pt& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

std::string Name(const Rect& r) {
  std::string s = "(";
  for (int v : {r.X1, r.Y1, r.X2, r.Y2}) s += std::to_string(v) + ", ";
  s.resize(s.size() - 2);
  return s + ")";
}

constexpr Rect Full = {0, 0, W - 1, H - 1};
constexpr Rect Inner = {10, 20, 100, 80};  // a viewport with every edge inside the page
constexpr Rect None = {1, 1, 0, 0};        // no pixel

class Linear : public ScreenTest {
 protected:
  static uint8_t& Px(int x, int y) { return TargetBase[y * W + x]; }

  // The pixels that differ from 0, row by row.
  static std::vector<Pt> Lit() {
    std::vector<Pt> lit;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (Px(x, y) != 0) lit.push_back({x, y});
      }
    }
    return lit;
  }

  // Exactly the pixels of r hold color; every other pixel is 0.
  static void ExpectOnly(const Rect& r, uint8_t color) {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        bool inside = x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2;
        ASSERT_EQ(Px(x, y), inside ? color : 0) << "pixel (" << x << ", " << y << ")";
      }
    }
  }

  // First and last lit column of row y, which must be one unbroken run; -1, -1
  // for an empty row.
  static std::pair<int, int> Span(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < W; ++x) {
      if (Px(x, y) == 0) continue;
      if (first < 0) first = x;
      EXPECT_EQ(last < 0 || last == x - 1, true) << "row " << y << " has a gap before " << x;
      last = x;
    }
    return {first, last};
  }

  static std::vector<uint8_t> Page() { return {TargetBase, TargetBase + W * H}; }
  static void Wipe() { std::memset(TargetBase, 0, W * H); }
};

// Which routine each slot holds is checked for every driver in test_graphics;
// here, what the empty ones and SetMode do on this driver's screen.
TEST_F(Linear, TheEmptySlotsDoNothingAndSetModeServesOnly13h) {
  for (int i = 0; i < W * H; ++i) TargetBase[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> before = Page();
  const uint8_t bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  ScreenOps.PutBitmap(0, 0, bits, 1, 4);
  ScreenOps.CopyRect(0, 0, 50, 50, 100, 100, 0, 0);
  ScreenOps.SaveBank();
  ScreenOps.RestoreBank();
  EXPECT_EQ(Page(), before);

  // Only 13h is served; any other number is refused without a mode set, so the
  // display keeps what it shows.
  EXPECT_FALSE(ScreenOps.SetMode(0x14));
  EXPECT_EQ(Page(), before);
  EXPECT_TRUE(ScreenOps.SetMode(0x13));
}

TEST_F(Linear, PutPixelClipsAtEveryEdge) {
  struct Case {
    Rect viewport;
    int x, y;
    bool drawn;
  };
  const Case cases[] = {
      {Full, 320, 5, false},   {Full, -1, 5, false},   {Full, 319, 199, true},
      {Full, 0, 0, true},      {Full, 5, 200, false},  {Full, 5, -1, false},
      {Inner, 9, 50, false},   {Inner, 10, 50, true},  {Inner, 100, 50, true},
      {Inner, 101, 50, false}, {Inner, 50, 19, false}, {Inner, 50, 20, true},
      {Inner, 50, 80, true},   {Inner, 50, 81, false},
  };
  DrawColor = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.viewport) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    Wipe();
    Viewport = c.viewport;
    linear::PutPixel(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    ExpectOnly(c.drawn ? Rect{int16_t(c.x), int16_t(c.y), int16_t(c.x), int16_t(c.y)} : None, 9);
  }
  Viewport = Full;
  Wipe();
  linear::PutPixel(319, 199);
  EXPECT_EQ(TargetBase[63999], 9);
}

TEST_F(Linear, HLineVLineAndBarOrderTheirEndsAndClip) {
  enum Op { HLine, VLine, Bar };
  struct Case {
    const char* name;
    Rect viewport;
    Op op;
    int a, b, c, d;
    Rect expected;
  };
  const Case cases[] = {
      {"HLine reversed", Full, HLine, 10, 5, 3, 0, {5, 3, 10, 3}},
      {"HLine past both sides", Full, HLine, -5, 400, 0, 0, {0, 0, 319, 0}},
      {"HLine below", Full, HLine, 0, 319, 200, 0, None},
      {"HLine above", Full, HLine, 0, 319, -1, 0, None},
      {"HLine left of the page", Full, HLine, -9, -1, 5, 0, None},
      {"HLine cut to an inner viewport", Inner, HLine, 0, 300, 20, 0, {10, 20, 100, 20}},
      {"HLine right of an inner viewport", Inner, HLine, 101, 300, 50, 0, None},
      {"HLine above an inner viewport", Inner, HLine, 0, 300, 19, 0, None},
      {"VLine past the bottom", Full, VLine, 7, 150, 250, 0, {7, 150, 7, 199}},
      {"VLine reversed", Full, VLine, 7, 30, 20, 0, {7, 20, 7, 30}},
      {"VLine right of the page", Full, VLine, 320, 0, 199, 0, None},
      {"VLine cut to an inner viewport", Inner, VLine, 100, -50, 500, 0, {100, 20, 100, 80}},
      {"VLine left of an inner viewport", Inner, VLine, 9, 0, 199, 0, None},
      {"Bar past the corner", Full, Bar, 300, 190, 330, 210, {300, 190, 319, 199}},
      {"Bar of one pixel", Full, Bar, 5, 5, 5, 5, {5, 5, 5, 5}},
      {"Bar with corners swapped", Full, Bar, 40, 30, 20, 10, {20, 10, 40, 30}},
      {"Bar over an inner viewport", Inner, Bar, -100, -100, 500, 500, Inner},
      {"Bar below an inner viewport", Inner, Bar, 0, 81, 319, 199, None},
      {"Bar left of an inner viewport", Inner, Bar, 0, 0, 9, 199, None},
  };
  DrawColor = 5;
  FillColor = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wipe();
    Viewport = c.viewport;
    auto a = static_cast<int16_t>(c.a), b = static_cast<int16_t>(c.b);
    auto cc = static_cast<int16_t>(c.c), d = static_cast<int16_t>(c.d);
    if (c.op == HLine) linear::HLine(a, b, cc);
    if (c.op == VLine) linear::VLine(a, b, cc);
    if (c.op == Bar) linear::Bar(a, b, cc, d);
    ExpectOnly(c.expected, c.op == Bar ? 6 : 5);
  }
}

TEST_F(Linear, LineStepsWithTheDiagonalTie) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Pt> pixels;
  };
  const Case cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},  // e = 0 on the first step: diagonal
      {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
      {0, 2, 2, 1, {{1, 1}, {2, 1}, {0, 2}}},  // rising to the right
      {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},  // steep tie
      {2, 0, 1, 2, {{2, 0}, {1, 1}, {1, 2}}},  // steep, stepping left
      {0,
       0,
       3,
       9,
       {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Line(" + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " +
                 std::to_string(c.x2) + ", " + std::to_string(c.y2) + ")");
    Wipe();
    linear::Line(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2));
    EXPECT_EQ(Lit(), c.pixels);
  }
}

TEST_F(Linear, LinesAreClippedBeforeTheyAreStepped) {
  // Cut at the left edge: the walk starts at the clipped end, one pixel a row.
  linear::Line(-10, 0, 10, 20);
  std::vector<Pt> diagonal;
  for (int i = 0; i <= 10; ++i) diagonal.push_back({i, 10 + i});
  EXPECT_EQ(Lit(), diagonal);

  Wipe();
  linear::Line(-10, -5, -1, 50);
  EXPECT_TRUE(Lit().empty());

  Wipe();
  linear::Line(-20, 100, 500, 100);  // horizontal: HLine, not the clipper
  ExpectOnly({0, 100, 319, 100}, 255);

  // Every edge of an inner viewport.
  const std::array<std::array<int, 4>, 4> crossing = {
      {{0, 0, 150, 150}, {150, 0, 0, 150}, {50, -40, 60, 190}, {-40, 60, 300, 40}}};
  Viewport = Inner;
  for (const auto& l : crossing) {
    Wipe();
    linear::Line(int16_t(l[0]), int16_t(l[1]), int16_t(l[2]), int16_t(l[3]));
    std::vector<Pt> lit = Lit();
    EXPECT_FALSE(lit.empty());
    for (const Pt& p : lit) {
      EXPECT_TRUE(p.x >= Inner.X1 && p.x <= Inner.X2 && p.y >= Inner.Y1 && p.y <= Inner.Y2) << p;
    }
  }
}

TEST_F(Linear, ClipLineProductsPassSixteenBits) {
  struct Case {
    Rect viewport;
    int x1, y1, x2, y2;
    bool visible;
    int ex1, ey1, ex2, ey2;  // the clipped ends, in either order
  };
  const Case cases[] = {
      {Full, -2000, -1500, 2000, 1499, true, 1, 0, 267, 199},
      {Full, -32768, -32768, 32767, 32767, true, 0, 0, 199, 199},
      {Full, 30000, -30000, -30000, 30000, true, 0, 0, 0, 0},
      {Full, -10, 0, 10, 20, true, 0, 10, 10, 20},
      {Full, 5, 5, 300, 150, true, 5, 5, 300, 150},
      {Full, -10, -5, -1, 50, false, 0, 0, 0, 0},
      {Full, -100, 50, 50, -100, false, 0, 0, 0, 0},  // passes outside the corner (0, 0)
      {Inner, 0, 0, 150, 150, true, 20, 20, 80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.viewport) + " line " + std::to_string(c.x1) + ", " + std::to_string(c.y1) +
                 " to " + std::to_string(c.x2) + ", " + std::to_string(c.y2));
    Viewport = c.viewport;
    int16_t x1 = int16_t(c.x1), y1 = int16_t(c.y1), x2 = int16_t(c.x2), y2 = int16_t(c.y2);
    ASSERT_EQ(linear::ClipLine(x1, y1, x2, y2), c.visible);
    if (!c.visible) continue;
    Pt a{x1, y1}, b{x2, y2};
    if (a.x > b.x || (a.x == b.x && a.y > b.y)) std::swap(a, b);
    EXPECT_EQ(a, (Pt{c.ex1, c.ey1}));
    EXPECT_EQ(b, (Pt{c.ex2, c.ey2}));
  }
  Viewport = Full;
  linear::Line(-2000, -1500, 2000, 1499);
  std::vector<Pt> lit = Lit();
  ASSERT_EQ(lit.size(), 267u);  // from (1, 0) to (267, 199): one pixel a column
  EXPECT_EQ(lit.front(), (Pt{1, 0}));
  EXPECT_EQ(lit.back(), (Pt{267, 199}));
}

TEST_F(Linear, RunsPassFromRowToRowAndStayInsideThePage) {
  Px(0, 1) = 42;
  linear::SetRunPos(0, 1);
  EXPECT_EQ(RunPos, 320u);
  EXPECT_EQ(linear::ReadNext(), 42);
  EXPECT_EQ(RunPos, 321u);

  DrawColor = 3;
  linear::SetRunPos(318, 0);
  linear::WriteRun(3);
  EXPECT_EQ(RunPos, 321u);
  EXPECT_EQ(Lit(), (std::vector<Pt>{{318, 0}, {319, 0}, {0, 1}}));
  linear::WriteRun(0);
  EXPECT_EQ(Lit().size(), 3u);

  // The page may be a 64000-byte frame image: a run or read past its end, or
  // before its start, touches nothing outside it.
  Image* frame = NewImage(W, H, 8, ImageChunky);
  uint8_t* display = TargetBase;
  TargetBase = frame->Data[0];
  linear::SetRunPos(316, 199);
  linear::WriteRun(10);
  EXPECT_EQ(RunPos, 63996u + 10u);
  for (int x = 316; x < W; ++x) EXPECT_EQ(Px(x, 199), 3) << x;
  EXPECT_EQ(Px(315, 199), 0);
  linear::SetRunPos(319, 199);
  EXPECT_EQ(linear::ReadNext(), 3);
  EXPECT_EQ(linear::ReadNext(), 0);  // one past the page
  EXPECT_EQ(linear::GetPixel(0, 200), 0);
  EXPECT_EQ(linear::GetPixel(-1, 0), 0);
  EXPECT_EQ(linear::GetPixel(319, 199), 3);
  linear::SetRunPos(-2, 0);
  linear::WriteRun(4);
  EXPECT_EQ(Px(0, 0), 3);
  EXPECT_EQ(Px(1, 0), 3);
  EXPECT_EQ(Px(2, 0), 0);
  TargetBase = display;
  FreeImage(frame);
}

// ---- Triangles ---------------------------------------------------------------

using Spans = std::vector<std::array<int, 3>>;  // row, first, last

Spans AllSpans(int rows = H) {
  Spans spans;
  for (int y = 0; y < rows; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < W; ++x) {
      if (TargetBase[y * W + x] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) spans.push_back({y, first, last});
  }
  return spans;
}

TEST_F(Linear, FlatTriangleRowsAndSpans) {
  FillColor = 4;
  linear::FlatTriangle(0, 0, 10, 10, 0, 10);
  Spans expected;
  for (int y = 0; y < 10; ++y) expected.push_back({y, 0, y + 1});
  EXPECT_EQ(AllSpans(), expected);
  std::vector<uint8_t> first = Page();

  const int v[3][2] = {{0, 0}, {10, 10}, {0, 10}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& o : orders) {
    SCOPED_TRACE("order " + std::to_string(o[0]) + std::to_string(o[1]) + std::to_string(o[2]));
    Wipe();
    linear::FlatTriangle(int16_t(v[o[0]][0]), int16_t(v[o[0]][1]), int16_t(v[o[1]][0]),
                         int16_t(v[o[1]][1]), int16_t(v[o[2]][0]), int16_t(v[o[2]][1]));
    EXPECT_TRUE(Page() == first);
  }

  Wipe();
  linear::FlatTriangle(5, 7, 50, 7, 90, 7);
  EXPECT_TRUE(Lit().empty());

  // Wider than 256 pixels: every span at its own length.
  Wipe();
  linear::FlatTriangle(0, 0, 319, 100, 0, 199);
  Spans wide = AllSpans();
  auto row = [&](int y) {
    for (const auto& s : wide) {
      if (s[0] == y) return std::array<int, 2>{s[1], s[2]};
    }
    return std::array<int, 2>{-1, -1};
  };
  EXPECT_EQ(row(99), (std::array<int, 2>{0, 318}));
  EXPECT_EQ(row(100), (std::array<int, 2>{0, 315}));
  EXPECT_EQ(row(198), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(row(199), (std::array<int, 2>{-1, -1}));
  for (int y = 0; y < 199; ++y) Span(y);  // no row has a gap
}

// Whatever the order of its vertices, a triangle sets the same pixels; so does
// the shaded one, and with distinct vertices it gives them the same colours.
TEST_F(Linear, VertexOrderDoesNotMatter) {
  std::mt19937 random(1995);
  std::uniform_int_distribution<int> x(-60, 380), y(-60, 260);
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int t = 0; t < 150; ++t) {
    int16_t vx[3], vy[3];
    const uint16_t colors[3] = {3, 120, 250};
    for (int i = 0; i < 3; ++i) {
      vx[i] = static_cast<int16_t>(x(random));
      vy[i] = static_cast<int16_t>(t % 5 == 0 && i == 2 ? vy[0] : y(random));  // flat tops too
    }
    SCOPED_TRACE("triangle " + std::to_string(t));
    std::vector<uint8_t> flat, shaded;
    for (const auto& o : orders) {
      Wipe();
      FillColor = 1;
      linear::FlatTriangle(vx[o[0]], vy[o[0]], vx[o[1]], vy[o[1]], vx[o[2]], vy[o[2]]);
      if (flat.empty()) flat = Page();
      ASSERT_TRUE(Page() == flat) << "flat, order " << o[0] << o[1] << o[2];
      Wipe();
      linear::ShadedTriangle(vx[o[0]], vy[o[0]], vx[o[1]], vy[o[1]], vx[o[2]], vy[o[2]],
                             colors[o[0]], colors[o[1]], colors[o[2]]);
      if (shaded.empty()) shaded = Page();
      ASSERT_TRUE(Page() == shaded) << "shaded, order " << o[0] << o[1] << o[2];
    }
  }
}

// Rows above the viewport are stepped, not drawn: the visible rows are those of
// the same triangle moved down onto the page, whichever edge the cut falls in.
TEST_F(Linear, TrianglesCutAtTheTopKeepTheirRows) {
  struct Case {
    int x1, y1, x2, y2, x3, y3, shift;
  };
  const Case cases[] = {
      {100, -50, 0, 100, 200, 100, 50},  // the cut in the first short edge
      {100, -50, 0, -20, 200, 100, 60},  // the cut past the middle vertex
      {100, -50, 0, 0, 200, 120, 50},    // the middle vertex on the first visible row
  };
  for (int shaded = 0; shaded < 2; ++shaded) {
    for (const Case& c : cases) {
      SCOPED_TRACE((shaded ? "shaded, top " : "flat, top ") + std::to_string(c.y1) + ", middle " +
                   std::to_string(c.y2));
      auto draw = [&](int dy) {
        Wipe();
        if (shaded) {
          linear::ShadedTriangle(int16_t(c.x1), int16_t(c.y1 + dy), int16_t(c.x2),
                                 int16_t(c.y2 + dy), int16_t(c.x3), int16_t(c.y3 + dy), 10, 40, 70);
        } else {
          FillColor = 9;
          linear::FlatTriangle(int16_t(c.x1), int16_t(c.y1 + dy), int16_t(c.x2), int16_t(c.y2 + dy),
                               int16_t(c.x3), int16_t(c.y3 + dy));
        }
        return Page();
      };
      std::vector<uint8_t> cut = draw(0), moved = draw(c.shift);
      int rows = H - c.shift;
      ASSERT_TRUE(std::equal(cut.begin(), cut.begin() + rows * W, moved.begin() + c.shift * W))
          << "visible rows differ";
      EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](uint8_t b) { return b != 0; }));
    }
  }
}

// Cut by a viewport, a triangle keeps exactly its pixels inside it (the shaded
// one is cut at the right, top and bottom only: its left cut moves colours).
TEST_F(Linear, TrianglesCutByAViewportKeepTheirPixelsInsideIt) {
  struct Case {
    int x1, y1, x2, y2, x3, y3;
  };
  const Case cases[] = {
      {0, 0, 319, 100, 0, 199},
      {60, -40, -30, 150, 200, 60},
      {-20, 30, 250, 10, 120, 199},
      {50, 50, 51, 190, 300, 120},
  };
  const Rect flatCut = Inner;
  const Rect shadedCut = {0, 20, 100, 80};
  for (int shaded = 0; shaded < 2; ++shaded) {
    const Rect& cut = shaded ? shadedCut : flatCut;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shaded ? "shaded " : "flat ") + std::to_string(c.x1) + ", " +
                   std::to_string(c.y1));
      auto draw = [&](const Rect& viewport) {
        Wipe();
        Viewport = viewport;
        FillColor = 12;
        if (shaded) {
          linear::ShadedTriangle(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2),
                                 int16_t(c.x3), int16_t(c.y3), 20, 60, 100);
        } else {
          linear::FlatTriangle(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2),
                               int16_t(c.x3), int16_t(c.y3));
        }
        return Page();
      };
      std::vector<uint8_t> whole = draw(Full), clipped = draw(cut);
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          bool inside = x >= cut.X1 && x <= cut.X2 && y >= cut.Y1 && y <= cut.Y2;
          ASSERT_EQ(clipped[y * W + x], inside ? whole[y * W + x] : 0)
              << "pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST_F(Linear, ShadedTriangleColours) {
  linear::ShadedTriangle(0, 0, 10, 10, 0, 10, 64, 64, 64);
  std::vector<uint8_t> shaded = Page();
  Wipe();
  FillColor = 64;
  linear::FlatTriangle(0, 0, 10, 10, 0, 10);
  EXPECT_TRUE(Page() == shaded);

  Wipe();
  linear::ShadedTriangle(0, 0, 100, 100, 0, 100, 0, 100, 0);
  // Colour 0 is the background here, so the spans are checked by their ends.
  auto colors = [](int y, int from, int to) {
    std::vector<int> c;
    for (int x = from; x <= to; ++x) c.push_back(Px(x, y));
    return c;
  };
  std::vector<int> row50 = colors(50, 0, 51), row99 = colors(99, 0, 100);
  EXPECT_EQ(row50.back(), 50);
  EXPECT_EQ(Px(52, 50), 0);
  EXPECT_EQ(row99.back(), 98);
  EXPECT_TRUE(std::is_sorted(row50.begin(), row50.end()));
  EXPECT_TRUE(std::is_sorted(row99.begin(), row99.end()));
  for (int y = 0; y < 100; ++y) {
    std::vector<int> row = colors(y, 0, y + 1);
    EXPECT_TRUE(std::is_sorted(row.begin(), row.end())) << "row " << y;
  }
  for (int y = 100; y < H; ++y) EXPECT_EQ(Span(y).first, -1) << "row " << y;
}

TEST_F(Linear, ShadedSpanCutAtTheLeftStartsWithItsUncutColour) {
  linear::ShadedTriangle(-50, 0, 50, 0, 0, 100, 10, 20, 10);
  EXPECT_EQ(Span(0), (std::pair<int, int>{0, 49}));
  EXPECT_EQ(Px(0, 0), 10);
  EXPECT_EQ(Px(49, 0), 14);
  for (int x = 1; x < 50; ++x) EXPECT_GE(Px(x, 0), Px(x - 1, 0)) << x;
}

TEST_F(Linear, ShadedSideTestMeasuresFromTheBottomVertex) {
  // Measured from the bottom vertex the long edge passes x 4 on row 1, so the
  // middle vertex (4, 1) lies on its left and the sliver's spans are empty;
  // measured from the top it would lie right and draw.
  linear::ShadedTriangle(0, 0, 4, 1, 10, 3, 5, 5, 5);
  EXPECT_TRUE(Lit().empty());
  linear::ShadedTriangle(10, 3, 0, 0, 4, 1, 5, 5, 5);
  EXPECT_TRUE(Lit().empty());
  FillColor = 5;
  linear::FlatTriangle(0, 0, 4, 1, 10, 3);
  EXPECT_FALSE(Lit().empty());
}

// Past the 16-bit formats (x extent from 1024, an edge 512 or more wide, row
// colours 128 or more apart) triangles still fill as triangles.
TEST_F(Linear, WideTrianglesFillWithoutWrapping) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2, x3, y3;
    int (*right)(int y);  // the right end of row y before clipping; the left is x1
  };
  const Case cases[] = {
      {"x extent 2500", -1000, 0, 1500, 100, -1000, 200,
       [](int y) { return y < 100 ? -1000 + 25 * (y + 1) : 1500 - 25 * (y - 99); }},
      {"an edge 600 wide", -300, 0, 300, 150, -300, 150, [](int y) { return -300 + 4 * (y + 1); }},
  };
  for (int shaded = 0; shaded < 2; ++shaded) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shaded ? "shaded, " : "flat, ") + c.name);
      Wipe();
      FillColor = 33;
      if (shaded) {
        linear::ShadedTriangle(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2),
                               int16_t(c.x3), int16_t(c.y3), 33, 33, 33);
      } else {
        linear::FlatTriangle(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2),
                             int16_t(c.x3), int16_t(c.y3));
      }
      for (int y = 0; y < H; ++y) {
        int last = y < c.y3 ? std::min(c.right(y), W - 1) : -1;
        std::pair<int, int> expected = last >= 0 ? std::pair<int, int>{0, last} : std::pair{-1, -1};
        ASSERT_EQ(Span(y), expected) << "row " << y;
        if (last >= 0) {
          ASSERT_EQ(Px(0, y), 33);
        }
      }
    }
  }

  // Row colours 255 apart: they rise across every row instead of wrapping.
  Wipe();
  linear::ShadedTriangle(0, 0, 300, 0, 0, 150, 1, 255, 1);
  for (int y = 0; y < 149; ++y) {
    auto [first, last] = Span(y);
    ASSERT_EQ(first, 0) << "row " << y;
    for (int x = 1; x <= last; ++x) ASSERT_GE(Px(x, y), Px(x - 1, y)) << "row " << y << " x " << x;
  }
  EXPECT_GE(Px(298, 0), 250);
}

// ---- Text ------------------------------------------------------------------

TEST_F(Linear, GlyphsAreClippedByMaskAndRows) {
  uint8_t ink[16];
  std::memset(ink, 0xFF, sizeof ink);
  struct Case {
    Rect viewport;
    int x, y;
    Rect expected;
  };
  const Case cases[] = {
      {Full, 316, 0, {316, 0, 319, 15}},
      {Full, -3, 0, {0, 0, 4, 15}},
      {Full, 0, 199, {0, 199, 7, 199}},
      {Full, 0, 200, None},
      {Full, 0, -15, {0, 0, 7, 0}},
      {Full, 0, -16, None},
      {Full, -8, 0, None},
      {Full, 320, 0, None},
      {Inner, 7, 30, {10, 30, 14, 45}},
      {Inner, 95, 30, {95, 30, 100, 45}},
      {Inner, 20, 10, {20, 20, 27, 25}},
      {Inner, 20, 75, {20, 75, 27, 80}},
      {Inner, 2, 30, None},
      {Inner, 1, 30, None},
      {Inner, 101, 30, None},
      {Inner, 20, 81, None},
  };
  DrawColor = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.viewport) + " glyph at " + std::to_string(c.x) + ", " +
                 std::to_string(c.y));
    Wipe();
    Viewport = c.viewport;
    linear::DrawGlyph(int16_t(c.x), int16_t(c.y), ink, 16);
    ExpectOnly(c.expected, 8);
  }
}

TEST_F(Linear, GlyphsAreTransparentAndOfTheirHeight) {
  const uint8_t rows[3] = {0x81, 0x3C, 0x00};
  std::memset(TargetBase, 1, W * H);
  DrawColor = 2;
  linear::DrawGlyph(10, 10, rows, 2);
  for (int y = 9; y < 13; ++y) {
    for (int x = 9; x < 19; ++x) {
      int c = x - 10, r = y - 10;
      bool ink = r >= 0 && r < 2 && c >= 0 && c < 8 && (rows[r] & (0x80 >> c));
      EXPECT_EQ(Px(x, y), ink ? 2 : 1) << "pixel (" << x << ", " << y << ")";
    }
  }
}

// The advance by widths is checked on every driver in test_cross_driver.
TEST_F(Linear, OutCharsDrawsItsCountOfCodes) {
  Font.Glyphs[16 * 'A'] = 0x80;
  Font.Glyphs[16 * 'B'] = 0x80;
  Font.Widths[uint8_t{'A'}] = 7;
  Font.Proportional = 2;
  Wipe();
  linear::OutText(10, 20, "");
  const uint8_t codes[2] = {'B', 'A'};
  linear::OutChars(0, 0, codes, 0);
  EXPECT_TRUE(Lit().empty());
  Font.Proportional = 1;
  linear::OutChars(0, 0, codes, 2);  // "B" is 0 wide: "A" lands on it
  EXPECT_EQ(Lit(), (std::vector<Pt>{{0, 0}}));
}

// ---- Images ----------------------------------------------------------------

Image* Pattern(uint16_t width, uint16_t height) {
  Image* image = NewImage(width, height, 8, ImageChunky);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image->Data[0][y * width + x] = uint8_t(1 + (x * 7 + y * 13) % 250);
  }
  return image;
}

TEST_F(Linear, PutImageCopiesTheVisibleRectangle) {
  struct Case {
    Rect viewport;
    int x, y;
    uint16_t width, height;
  };
  const Case cases[] = {
      {Full, 0, 0, 320, 200},   {Full, -10, -10, 320, 200}, {Full, 319, 199, 320, 200},
      {Full, 320, 0, 320, 200}, {Full, 0, 200, 320, 200},   {Full, -320, 0, 320, 200},
      {Full, 300, 190, 50, 30}, {Inner, 0, 0, 50, 30},      {Inner, 90, 70, 50, 30},
      {Inner, -40, -9, 50, 30}, {Full, 5, 5, 0, 10},        {Full, 5, 5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.viewport) + " " + std::to_string(c.width) + " x " +
                 std::to_string(c.height) + " at " + std::to_string(c.x) + ", " +
                 std::to_string(c.y));
    Image* image = Pattern(c.width, c.height);
    Wipe();
    Viewport = c.viewport;
    linear::PutImage(int16_t(c.x), int16_t(c.y), image);
    const Rect& v = c.viewport;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        int ix = x - c.x, iy = y - c.y;
        bool shown = x >= v.X1 && x <= v.X2 && y >= v.Y1 && y <= v.Y2 && ix >= 0 && iy >= 0 &&
                     ix < c.width && iy < c.height;
        ASSERT_EQ(Px(x, y), shown ? image->Data[0][iy * c.width + ix] : 0)
            << "pixel (" << x << ", " << y << ")";
      }
    }
    FreeImage(image);
  }

  Image* planar = NewImage(320, 200, 4, ImagePlanar);
  std::memset(planar->Data[0], 0xFF, planar->PlaneSize);
  Wipe();
  Viewport = Full;
  linear::PutImage(0, 0, planar);
  EXPECT_TRUE(Lit().empty());
  FreeImage(planar);
}

TEST_F(Linear, AddImageSaturatesWithinTheBand) {
  struct Case {
    uint8_t mask, target, image, result;
  };
  const Case cases[] = {
      {0x3F, 0x45, 0x3C, 0x7F},
      {0x3F, 0x82, 0x0F, 0x91},
      {0x3F, 0xFF, 0x3F, 0xFF},
      {0x3F, 0x45, 0xC0, 0x45},
      {0x3F, 0x00, 0x00, 0x00},
      {0x3F, 0x3E, 0x01, 0x3F},
      {0x3F, 0xC1, 0x3E, 0xFF},
      {0x0F, 0x1F, 0x0F, 0x1E},
      // Masks reaching the top bits: the 8-bit sum, compared as a signed byte.
      {0xFF, 0x70, 0x20, 0xD0},
      {0xFF, 0x10, 0x30, 0x3F},
      {0xC0, 0x80, 0x80, 0x80},
  };
  // Every case spread along a whole row, so the wide loop sees all of them.
  Image* source = NewImage(W, 1, 8, ImageChunky);
  for (uint8_t mask : {uint8_t(0x3F), uint8_t(0x0F), uint8_t(0xFF), uint8_t(0xC0)}) {
    Wipe();
    for (int x = 0; x < W; ++x) {
      const Case& c = cases[x % std::size(cases)];
      Px(x, 5) = c.target;
      source->Data[0][x] = c.image;
    }
    linear::AddImage(0, 5, mask, source);
    for (int x = 0; x < W; ++x) {
      const Case& c = cases[x % std::size(cases)];
      if (c.mask == mask) {
        ASSERT_EQ(Px(x, 5), c.result)
            << "mask " << int(mask) << " target " << int(c.target) << " image " << int(c.image);
      }
    }
  }
  FreeImage(source);

  // Clipped as PutImage is.
  Image* light = NewImage(50, 30, 8, ImageChunky);
  std::memset(light->Data[0], 1, light->PlaneSize);
  Wipe();
  Viewport = Inner;
  linear::AddImage(-40, 60, 0x3F, light);
  ExpectOnly({10, 60, 9, 80}, 1);
  Wipe();
  linear::AddImage(-30, 60, 0x3F, light);
  ExpectOnly({10, 60, 19, 80}, 1);
  FreeImage(light);

  // Only a 256-colour image is added: a 16-colour one's planes are far smaller
  // than its width times its height.
  Image* planar = NewImage(320, 200, 4, ImagePlanar);
  for (uint8_t* plane : planar->Data) std::memset(plane, 0x3F, planar->PlaneSize);
  Wipe();
  Viewport = Full;
  linear::AddImage(0, 0, 0x3F, planar);
  EXPECT_TRUE(Lit().empty());
  FreeImage(planar);
}

}  // namespace
