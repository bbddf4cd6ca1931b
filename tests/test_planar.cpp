// The 16-colour planar screen driver: masks, patterns, mode set, text, bitmaps,
// rectangle copies and images, read back from the emulated adapter's picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "drivers/planar.h"
#include "drivers/raster.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

bool Inside(int x, int y) {
  return x >= Viewport.X1 && x <= Viewport.X2 && y >= Viewport.Y1 && y <= Viewport.Y2;
}

// A colour for every screen pixel, for grabs and copies.
int Pattern(int x, int y) { return (x * 3 + y * 5 + (x >> 3)) & 15; }

void DrawPattern(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      DrawColor = static_cast<uint8_t>(Pattern(x, y));
      ScreenOps.PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
  }
}

class Planar : public ScreenTest {
 protected:
  Planar() : ScreenTest(4) {}

  void Init(int row) { ASSERT_TRUE(InitGraphics(ModeRow(row))); }
  // Clears the screen to background colour 3.
  void Blank() {
    FillColor = 3;
    ScreenOps.Clear();
  }
};

TEST_F(Planar, SetModeMapsEveryColourToItsOwnDacEntry) {
  EXPECT_EQ(BytesPerRow, 80u);
  EXPECT_EQ(DrawColor, 15);
  for (int c = 0; c < 16; ++c) {
    FillColor = static_cast<uint8_t>(c);
    ScreenOps.Bar(static_cast<int16_t>(40 * c), 0, static_cast<int16_t>(40 * c + 39), 479);
  }
  ExpectPicture([](int x, int) { return x / 40; }, "colour strips");
}

TEST_F(Planar, SetModeWaitsForNoRetrace) {
  // Its status reads only reset the attribute flip-flop between palette writes.
  for (adapter::Clock clock : {adapter::Clock::Virtual, adapter::Clock::Real}) {
    const bool real = clock == adapter::Clock::Real;
    SCOPED_TRACE(real ? "real clock" : "virtual clock");
    adapter::PowerOn(clock);
    ASSERT_TRUE(ScreenOps.SetMode(0x12));  // the planar driver's, installed by Init
    // The real clock may run into one retrace on its own.
    EXPECT_LE(adapter::RetraceCount(), real ? 1u : 0u);
  }
}

// The 1024 x 768 page is larger than the segment: offsets wrap, so the lower rows
// show the upper ones again, and Clear paints the whole segment.
TEST_F(Planar, LargeModesWrapInsideTheSegment) {
  Init(6);
  FillColor = 6;
  ScreenOps.Clear();
  ExpectPicture([](int, int) { return 6; }, "clear 1024 x 768");

  DrawColor = 12;
  ScreenOps.PutPixel(5, 700);  // offset 700 * 128 wraps to row 188
  EXPECT_EQ(ScreenOps.GetPixel(5, 700), 12);
  EXPECT_EQ(ScreenOps.GetPixel(5, 188), 12);

  // Past the row table's last entry (800) the offsets are computed, not looked up.
  Init(7);
  DrawColor = 9;
  ScreenOps.Line(0, 0, 1279, 1023);
  ScreenOps.VLine(1279, 0, 1023);
  FillColor = 4;
  ScreenOps.Bar(600, 790, 700, 1023);
  ScreenOps.FlatTriangle(0, 1023, 1279, 900, 640, 810);
  DrawColor = 10;
  ScreenOps.HLine(0, 1279, 1000);  // 1000 * 160 - 2 * 65536 = 28928: row 180, byte 128
  EXPECT_EQ(ScreenOps.GetPixel(640, 1000), 10);
  EXPECT_EQ(ScreenOps.GetPixel(1024, 180), 10);
  EXPECT_EQ(ScreenOps.GetPixel(0, 181), 10);
}

TEST_F(Planar, HLineWritesExactlyItsColumns) {
  struct Case {
    int16_t x1, x2, y;
    int first, last;  // columns expected in DrawColor; none when first > last
  };
  const Case cases[] = {
      {5, 20, 7, 5, 20},                            // masks 07h, FFh, F8h
      {16, 23, 7, 16, 23},                          // one whole byte; the next with an empty mask
      {20, 5, 7, 5, 20},                            // either order
      {7, 7, 7, 7, 7},                              // last pixel of a byte
      {8, 8, 7, 8, 8},                              // first pixel of a byte
      {3, 4, 0, 3, 4},                              // inside one byte
      {-5, 700, 479, 0, 639},                       // clipped at both ends
      {630, 900, 3, 630, 639}, {0, 639, -1, 1, 0},  // above the viewport
      {0, 639, 480, 1, 0},                          // below it
      {640, 700, 5, 1, 0},                          // right of it
  };
  for (const Case& c : cases) {
    std::string what = "HLine(" + std::to_string(c.x1) + ", " + std::to_string(c.x2) + ", " +
                       std::to_string(c.y) + ")";
    Blank();
    DrawColor = 12;
    ScreenOps.HLine(c.x1, c.x2, c.y);
    ExpectPicture([&](int x, int y) { return y == c.y && x >= c.first && x <= c.last ? 12 : 3; },
                  what);
  }
}

TEST_F(Planar, BarWritesExactlyItsRectangle) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {5, 2, 5, 9, 5, 2, 5, 9},      // one column: mask 04h
      {7, 2, 7, 9, 7, 2, 7, 9},      // mask 01h, the next byte with an empty mask
      {8, 0, 15, 0, 8, 0, 15, 0},    // one whole byte
      {3, 4, 60, 40, 3, 4, 60, 40},  // masked ends, whole bytes between
      {60, 40, 3, 4, 3, 4, 60, 40},  // corners in any order
      {-10, -10, 700, 500, 0, 0, 639, 479},
      {630, 470, 650, 490, 630, 470, 639, 479},
  };
  for (const Case& c : cases) {
    std::string what = "Bar(" + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " +
                       std::to_string(c.x2) + ", " + std::to_string(c.y2) + ")";
    Blank();
    FillColor = 10;
    ScreenOps.Bar(c.x1, c.y1, c.x2, c.y2);
    ExpectPicture(
        [&](int x, int y) {
          return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom ? 10 : 3;
        },
        what);
  }
}

// Nothing in the system sets the styles, but the driver serves them: pattern
// bits follow the screen column for spans and the pixel count for columns.
TEST_F(Planar, LineAndFillPatterns) {
  auto bit = [](uint8_t p, int n) { return ((p >> n) & 1) != 0; };
  for (uint8_t opaque : {0, 1}) {
    std::string mode = opaque ? " opaque" : " transparent";
    OpaquePattern = opaque;
    auto other = [&](int background) { return opaque ? 10 : background; };

    LinePattern = 0x12F0;  // low byte F0h: the left half of every byte
    Blank();
    DrawColor = 12;
    FillColor = 10;
    ScreenOps.HLine(3, 42, 6);   // masked ends and bytes between
    ScreenOps.HLine(17, 19, 8);  // inside one byte
    ExpectPicture(
        [&](int x, int y) {
          bool on = (y == 6 && x >= 3 && x <= 42) || (y == 8 && x >= 17 && x <= 19);
          if (!on) return 3;
          return bit(0xF0, 7 - (x & 7)) ? 12 : other(3);
        },
        "HLine" + mode);

    LinePattern = 0x0005;  // pixels 0 and 2 of every eight
    Blank();
    FillColor = 10;
    ScreenOps.VLine(9, -4, 20);  // k counts from the clipped top
    ExpectPicture(
        [&](int x, int y) {
          if (x != 9 || y > 20) return 3;
          return bit(0x05, y & 7) ? 12 : other(3);
        },
        "VLine" + mode);

    // Line ignores OpaquePattern; a zero low byte draws solid.
    Blank();
    LinePattern = 0x00AA;
    ScreenOps.Line(0, 0, 23, 2);    // shallow: by column
    ScreenOps.Line(30, 0, 32, 15);  // steep: by pixel count
    LinePattern = 0xFF00;
    ScreenOps.Line(40, 0, 42, 15);
    Picture p = Shot();
    for (int x = 0; x <= 23; ++x) {
      int drawn = 0;
      for (int y = 0; y <= 2; ++y) drawn += p(x, y) == 12;
      EXPECT_EQ(drawn, bit(0xAA, 7 - (x & 7)) ? 1 : 0) << "shallow column " << x << mode;
    }
    for (int y = 0; y <= 15; ++y) {
      int steep = 0, solid = 0;
      for (int x = 30; x <= 32; ++x) steep += p(x, y) == 12;
      for (int x = 40; x <= 42; ++x) solid += p(x, y) == 12;
      EXPECT_EQ(steep, bit(0xAA, y & 7) ? 1 : 0) << "steep row " << y << mode;
      EXPECT_EQ(solid, 1) << "solid row " << y << mode;
    }

    const uint8_t rows[8] = {0xAA, 0x55, 0xF0, 0x0F, 0xFF, 0x00, 0x81, 0x3C};
    std::memcpy(FillPattern, rows, sizeof rows);
    SolidFill = 0;
    Blank();
    DrawColor = 12;
    FillColor = 10;
    ScreenOps.Bar(5, 3, 50, 20);   // masked ends, bytes between from the latches
    ScreenOps.Bar(66, 3, 68, 20);  // one byte per row
    ScreenOps.Bar(83, 3, 92, 20);  // two bytes, nothing between
    ExpectPicture(
        [&](int x, int y) {
          bool on = y >= 3 && y <= 20 &&
                    ((x >= 5 && x <= 50) || (x >= 66 && x <= 68) || (x >= 83 && x <= 92));
          if (!on) return 3;
          if (bit(rows[y & 7], 7 - (x & 7))) return 10;
          return opaque ? 12 : 3;
        },
        "Bar" + mode);
    ResetStyles();
    std::memset(FillPattern, 0, sizeof FillPattern);
  }
}

// The steps of the linear driver's Line: one pixel per row of a steep line.
TEST_F(Planar, LineStepsOnePixelPerRow) {
  Blank();
  DrawColor = 14;
  ScreenOps.Line(0, 0, 3, 9);
  Picture p = Shot();
  int previous = 0, count = 0;
  for (int y = 0; y <= 9; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (p(x, y) != 14) continue;
      ++count;
      EXPECT_GE(x, previous) << "row " << y;
      previous = x;
    }
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(p(0, 0), 14);
  EXPECT_EQ(p(3, 9), 14);
}

TEST_F(Planar, GetPixelReadsThroughTheBiosAndLeavesDrawingWorking) {
  Blank();
  for (int c = 0; c < 16; ++c) {
    DrawColor = static_cast<uint8_t>(c);
    ScreenOps.PutPixel(static_cast<int16_t>(100 + c), 50);
  }
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ScreenOps.GetPixel(static_cast<int16_t>(100 + c), 50), c);
  // Drawing after a read still paints through the standard set-up.
  FillColor = 7;
  ScreenOps.Bar(200, 0, 210, 5);
  DrawColor = 13;
  ScreenOps.PutPixel(205, 3);
  EXPECT_EQ(ScreenOps.GetPixel(200, 0), 7);
  EXPECT_EQ(ScreenOps.GetPixel(205, 3), 13);
}

TEST_F(Planar, SequentialAccessDoesNothing) {
  Blank();
  DrawColor = 12;
  ScreenOps.SetRunPos(0, 0);
  ScreenOps.WriteRun(100);
  EXPECT_EQ(ScreenOps.ReadNext(), 0);
  EXPECT_EQ(RunPos, 0u);
  ExpectPicture([](int, int) { return 3; }, "after runs");
}

TEST_F(Planar, GlyphsAreShiftedAndClipped) {
  const uint8_t glyph[16] = {0x81, 0xFF, 0x3C, 0x42, 0x99, 0xA5, 0x18, 0x7E,
                             0x01, 0x80, 0xF0, 0x0F, 0x55, 0xAA, 0xC3, 0xE7};
  struct Case {
    int16_t x, y;
  };
  const Case cases[] = {{8, 8}, {13, 20}, {-3, 40}, {636, 60}, {-8, 80}, {200, -15}, {300, 470}};
  for (const Case& c : cases) {
    Blank();
    DrawColor = 11;
    ScreenOps.DrawGlyph(c.x, c.y, glyph, 16);
    ExpectPicture(
        [&](int x, int y) {
          int col = x - c.x, row = y - c.y;
          if (col < 0 || col > 7 || row < 0 || row > 15 || !Inside(x, y)) return 3;
          return (glyph[row] << col) & 0x80 ? 11 : 3;
        },
        "glyph at " + std::to_string(c.x) + ", " + std::to_string(c.y));
  }
}

TEST_F(Planar, PutBitmapClipsAtEveryEdge) {
  constexpr uint8_t Bytes = 3, Rows = 200;
  std::vector<uint8_t> bits(Bytes * Rows);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
  struct Case {
    int16_t x, y;
  };
  const Case cases[] = {{13, 5},    {16, 0},    {-11, 30}, {-24, 30}, {-23, 30},
                        {630, 100}, {617, 100}, {40, -50}, {40, 400}, {40, -200}};
  for (const Case& c : cases) {
    Blank();
    DrawColor = 9;
    ScreenOps.PutBitmap(c.x, c.y, bits.data(), Bytes, Rows);
    ExpectPicture(
        [&](int x, int y) {
          int col = x - c.x, row = y - c.y;
          if (col < 0 || col >= 8 * Bytes || row < 0 || row >= Rows) return 3;
          return (bits[row * Bytes + col / 8] << (col & 7)) & 0x80 ? 9 : 3;
        },
        "bitmap at " + std::to_string(c.x) + ", " + std::to_string(c.y));
  }
}

// 320 x 200 has room for eight pages in the segment.
TEST_F(Planar, CopyRectMovesWholeBytesBetweenPages) {
  Init(1);
  EXPECT_EQ(PageSize, 8000u);
  FillColor = 3;
  ScreenOps.Clear();
  DrawPattern(0, 0, 319, 199);

  ScreenOps.CopyRect(19, 10, 32, 20, 83, 100, 0, 0);  // x div 8: bytes 2 to 5 to 10 to 13
  ExpectPicture(
      [](int x, int y) {
        if (x >= 80 && x < 112 && y >= 100 && y < 120) return Pattern(x - 64, y - 90);
        return Pattern(x, y);
      },
      "copy within the page");

  // The whole page to page 1 and back: nothing of it is lost at its edges.
  DrawPattern(0, 0, 319, 199);
  ScreenOps.CopyRect(0, 0, 320, 200, 0, 0, 0, 1);
  ScreenOps.Clear();
  ScreenOps.CopyRect(0, 0, 320, 200, 0, 0, 1, 0);
  ExpectPicture(Pattern, "page round trip");

  ScreenOps.Clear();
  ScreenOps.CopyRect(0, 0, 320, 200, 0, 0, 1, 0);
  ScreenOps.CopyRect(0, 0, 16, 0, 200, 50, 1, 0);   // height 0 copies one row
  ScreenOps.CopyRect(0, 0, 7, 30, 200, 100, 1, 0);  // under 8 pixels copies nothing
  ExpectPicture(
      [](int x, int y) {
        if (y == 50 && x >= 200 && x < 216) return Pattern(x - 200, 0);
        return Pattern(x, y);
      },
      "one row, no columns");

  // The right and bottom edges clip the target.
  ScreenOps.CopyRect(0, 0, 320, 200, 0, 0, 1, 0);
  ScreenOps.CopyRect(0, 0, 64, 64, 296, 180, 1, 0);
  ExpectPicture(
      [](int x, int y) {
        if (x >= 296 && y >= 180) return Pattern(x - 296, y - 180);
        return Pattern(x, y);
      },
      "clipped copy");
}

TEST_F(Planar, GetImageGrabsWholeBytesOfEveryPlane) {
  Blank();
  DrawPattern(0, 0, 63, 40);
  Image* m = ScreenOps.GetImage(3, 10, 16, 7);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Kind, ImagePlanar);
  EXPECT_EQ(m->Width, 24);
  EXPECT_EQ(m->Height, 8);
  EXPECT_EQ(m->BytesPerRow, 4);
  EXPECT_EQ(m->BitOffset, 3);
  for (int p = 0; p < 4; ++p) {
    for (int r = 0; r < 8; ++r) {
      for (int i = 0; i < 4; ++i) {
        uint8_t want = 0;
        for (int b = 0; b < 8; ++b) {
          if ((Pattern(8 * i + b, 10 + r) >> p) & 1) want |= static_cast<uint8_t>(0x80 >> b);
        }
        EXPECT_EQ(m->Data[p][r * 4 + i], want) << "plane " << p << " row " << r << " byte " << i;
      }
    }
  }
  FreeImage(m);
}

// The grab's size as the planar driver gives it: w + 8 by h + 1, so that it
// can be put back at another bit offset. Put back, it draws 8 x (w div 8 + 1)
// columns and h + 1 rows from its corner: the rectangle, 1 to 8 columns right
// of it and the row below, each as it was at the grab.
TEST_F(Planar, AGrabIsWPlus8ByHPlus1AndPutBackDrawsWholeBytesAndARowMore) {
  struct Case {
    int x, y, w, h;
    int to;  // where it is put back: x, or another column
  } const cases[] = {
      {16, 20, 50, 50, 16}, {17, 0, 50, 50, 17},  {23, 5, 50, 50, 23},
      {19, 9, 8, 3, 19},    {24, 9, 7, 3, 24},    {24, 9, 16, 3, 24},
      {40, 30, 1, 1, 40},   {40, 30, 13, 9, 101}, {3, 10, 50, 50, 200},
  };
  // A second picture in place of the first, so that what the put draws shows.
  auto other = [](int x, int y) { return (Pattern(x, y) + 7) & 15; };
  for (const Case& c : cases) {
    SCOPED_TRACE("grab " + std::to_string(c.w) + " x " + std::to_string(c.h) + " at " +
                 std::to_string(c.x) + ", " + std::to_string(c.y) + ", put at " +
                 std::to_string(c.to));
    Blank();
    DrawPattern(0, 0, 639, 479);
    Image* m = ScreenOps.GetImage(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                                  static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Width, c.w + 8);
    EXPECT_EQ(m->Height, c.h + 1);
    EXPECT_EQ(m->BitOffset, c.x & 7);
    if (c.to == c.x) {
      // In place on the picture it came from: nothing changes.
      ScreenOps.PutImage(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), m);
      ExpectPicture(Pattern, "put back on its own picture");
    }
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        DrawColor = static_cast<uint8_t>(other(x, y));
        ScreenOps.PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      }
    }
    ScreenOps.PutImage(static_cast<int16_t>(c.to), static_cast<int16_t>(c.y), m);
    const int columns = 8 * (c.w / 8 + 1);
    ExpectPicture(
        [&](int x, int y) {
          const bool drawn = x >= c.to && x < c.to + columns && y >= c.y && y <= c.y + c.h;
          return drawn ? Pattern(x - c.to + c.x, y) : other(x, y);
        },
        "put on another picture");
    FreeImage(m);
  }
}

TEST_F(Planar, PutImageRealignsTheImageOnlyWhenItsOffsetChanges) {
  Blank();
  DrawPattern(0, 0, 63, 40);
  Image* m = ScreenOps.GetImage(3, 10, 16, 7);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> before(m->Data[0], m->Data[0] + m->PlaneSize);

  // Image column j is screen column 3 + j of the grab; 24 columns are drawn.
  auto placed = [](int px, int py) {
    return [px, py](int x, int y) {
      int j = x - px, r = y - py;
      if (j >= 0 && j < 24 && r >= 0 && r < 8) return Pattern(3 + j, 10 + r);
      return x <= 63 && y <= 40 ? Pattern(x, y) : 3;
    };
  };
  ScreenOps.PutImage(101, 100, m);  // 101 mod 8 = 5: two bits to the right
  EXPECT_EQ(m->BitOffset, 5);
  for (int r = 0; r < m->Height; ++r) {
    const uint8_t* row = &before[r * 4];
    uint32_t bits = static_cast<uint32_t>(row[0] << 24 | row[1] << 16 | row[2] << 8 | row[3]);
    bits = bits >> 2 | bits << 30;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m->Data[0][r * 4 + i], static_cast<uint8_t>(bits >> (24 - 8 * i)))
          << "row " << r << " byte " << i;
    }
  }
  ExpectPicture(placed(101, 100), "put at x = 101");

  std::vector<uint8_t> rotated(m->Data[0], m->Data[0] + m->PlaneSize);
  Blank();
  DrawPattern(0, 0, 63, 40);
  ScreenOps.PutImage(13, 200, m);  // the same x mod 8: no rotation
  EXPECT_EQ(std::vector<uint8_t>(m->Data[0], m->Data[0] + m->PlaneSize), rotated);
  ExpectPicture(placed(13, 200), "put at x = 13");

  // Clipped at every edge, back at offset 3 and elsewhere.
  for (auto [x, y] :
       {std::pair{-5, 100}, {-14, 100}, {625, 300}, {619, 300}, {300, -3}, {300, 476}}) {
    Blank();
    DrawPattern(0, 0, 63, 40);
    ScreenOps.PutImage(static_cast<int16_t>(x), static_cast<int16_t>(y), m);
    auto at = placed(x, y);  // a lambda may not capture the bindings under clang 14
    ExpectPicture([&](int sx, int sy) { return Inside(sx, sy) ? at(sx, sy) : 3; },
                  "put at " + std::to_string(x) + ", " + std::to_string(y));
  }

  // Just left of or above the viewport: nothing.
  Blank();
  ScreenOps.PutImage(-24, 0, m);
  ScreenOps.PutImage(0, -8, m);
  ExpectPicture([](int, int) { return 3; }, "outside");
  FreeImage(m);
}

// An image with one plane by its PlaneCount still owns and draws four.
TEST_F(Planar, PutImageRealignsAllFourPlanes) {
  Image* m = NewImage(16, 2, 1, ImagePlanar);
  ASSERT_NE(m, nullptr);
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < m->PlaneSize; ++i) m->Data[p][i] = (i % 3 == 0) ? 0xFF : 0x00;
  }
  // Row bytes FFh 00h 00h: columns 0 to 7 colour 15, 8 to 15 colour 0.
  Blank();
  ScreenOps.PutImage(4, 10, m);
  ExpectPicture(
      [](int x, int y) {
        if (y < 10 || y > 11 || x < 4 || x >= 20) return 3;
        return x < 12 ? 15 : 0;
      },
      "one-plane image at x = 4");
  FreeImage(m);
}

// CopyRect leaves Enable Set/Reset on for plane 1; PutImage must not take that
// plane from Set/Reset.
TEST_F(Planar, PutImageAfterCopyRectKeepsEveryPlane) {
  Blank();
  DrawPattern(0, 0, 63, 40);
  Image* m = ScreenOps.GetImage(0, 0, 32, 15);
  ASSERT_NE(m, nullptr);
  ScreenOps.CopyRect(0, 0, 32, 8, 200, 200, 0, 0);
  ScreenOps.PutImage(400, 100, m);
  Picture p = Shot();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(p(400 + x, 100 + y), Pattern(x, y)) << x << ", " << y;
    }
  }
  FreeImage(m);
}

TEST_F(Planar, PutImageOfAChunkyImagePaintsPixelByPixel) {
  Image* m = NewImage(5, 3, 8, ImageChunky);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 15; ++i) m->Data[0][i] = static_cast<uint8_t>(i + 1 + (i == 4 ? 0xF0 : 0));
  auto at = [](int px, int py) {
    return [px, py](int x, int y) {
      int j = x - px, r = y - py;
      if (j < 0 || j >= 5 || r < 0 || r >= 3 || !Inside(x, y)) return 3;
      return (r * 5 + j + 1) & 15;  // only the low four bits are a colour
    };
  };
  // At x = 7 the first pixel is bit 01h of its byte and the second bit 80h of the next.
  for (auto [x, y] : {std::pair{7, 4}, {-2, 4}, {637, 10}, {100, -1}, {100, 478}}) {
    Blank();
    ScreenOps.PutImage(static_cast<int16_t>(x), static_cast<int16_t>(y), m);
    ExpectPicture(at(x, y), "chunky at " + std::to_string(x) + ", " + std::to_string(y));
  }
  Blank();
  ScreenOps.PutImage(-5, 0, m);  // x + Width = Viewport.X1
  ExpectPicture([](int, int) { return 3; }, "chunky just left of the viewport");
  FreeImage(m);
}

TEST_F(Planar, PutImageClipsToTheViewportExactly) {
  // A 13-pixel grab is 21 wide, 3 bytes a row: unclipped it draws the 16
  // columns of its first two bytes from x. Cut by the viewport it must give the
  // 256-colour driver's picture of those 16 columns put at the same place.
  struct Case {
    int grabX, x;
    Rect viewport;
  };
  const Case cases[] = {
      {40, 88, {0, 0, 100, 199}},  {40, 85, {0, 0, 100, 199}},  {43, 89, {0, 0, 100, 199}},
      {45, 92, {0, 0, 100, 199}},  {40, 95, {0, 0, 100, 199}},  {42, 96, {0, 0, 100, 199}},
      {47, 99, {0, 0, 100, 199}},  {40, 100, {0, 0, 100, 199}}, {41, 81, {0, 0, 100, 199}},
      {40, 304, {0, 0, 319, 199}}, {46, 310, {0, 0, 319, 199}}, {40, 17, {20, 0, 100, 199}},
      {44, 5, {20, 0, 100, 199}},  {40, 88, {90, 0, 95, 199}},  {43, 91, {92, 0, 93, 199}},
  };
  constexpr int GrabY = 20, Y = 60, Covered = 16;
  for (const Case& c : cases) {
    const Rect& v = c.viewport;
    SCOPED_TRACE("grab at " + std::to_string(c.grabX) + ", put at " + std::to_string(c.x) +
                 " in columns " + std::to_string(v.X1) + " to " + std::to_string(v.X2));
    Init(1);
    DrawPattern(0, 0, 319, 60);
    Image* grab = ScreenOps.GetImage(static_cast<int16_t>(c.grabX), GrabY, 13, 9);
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->BytesPerRow, 3);
    FillColor = 0;
    ScreenOps.Clear();
    Viewport = v;
    ScreenOps.PutImage(static_cast<int16_t>(c.x), Y, grab);
    const Picture planar = Shot();
    FreeImage(grab);

    Init(8);
    Image* twin = NewImage(Covered, 10, 8, ImageChunky);
    for (int r = 0; r < 10; ++r) {
      for (int j = 0; j < Covered; ++j) {
        twin->Data[0][r * Covered + j] = static_cast<uint8_t>(Pattern(c.grabX + j, GrabY + r));
      }
    }
    Viewport = v;
    ScreenOps.PutImage(static_cast<int16_t>(c.x), Y, twin);
    const Picture linear = Shot();
    FreeImage(twin);
    ASSERT_EQ(planar.Pixels.size(), linear.Pixels.size());
    int misses = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (planar(x, y) != linear(x, y) && ++misses <= 4) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{planar(x, y)}
                        << ", the 256-colour driver's " << int{linear(x, y)};
        }
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

// The shared edge walker's picture of one shaded triangle with 7 fraction bits:
// the colour of a pixel is the low four bits of its value's bits 8 to 15.
std::vector<int> WalkerPicture(const Rect& clip, int w, int h, const int (&t)[9], int background) {
  std::vector<int> want(static_cast<size_t>(w) * h, background);
  auto at = [](int v) { return static_cast<int16_t>(v); };
  raster::WalkShadedTriangle<7>(
      clip, at(t[0]), at(t[1]), at(t[2]), at(t[3]), at(t[4]), at(t[5]), static_cast<uint16_t>(t[6]),
      static_cast<uint16_t>(t[7]), static_cast<uint16_t>(t[8]),
      [&](int32_t y, int32_t left, int32_t count, uint32_t value, uint32_t step) {
        for (int32_t x = left; x < left + count; ++x, value += step) {
          want[static_cast<size_t>(y) * w + x] = (value >> 8) & 15;
        }
      });
  return want;
}

TEST_F(Planar, ShadedTrianglesFollowTheEdgeWalkerWithSevenFractionBits) {
  // Slopes with fractions that 6 bits would round differently, one triangle
  // wholly inside and others cut at each edge of a viewport or of the screen.
  struct Case {
    int t[9];  // x1, y1, x2, y2, x3, y3, c1, c2, c3
    Rect viewport;
  };
  const Case cases[] = {
      {{100, 40, 391, 163, 37, 301, 1, 14, 7}, {0, 0, 639, 479}},
      {{300, 10, 477, 97, 211, 250, 2, 15, 9}, {0, 0, 639, 479}},
      {{-90, 30, 250, 133, 60, 290, 15, 1, 8}, {0, 0, 639, 479}},
      {{500, 300, 731, 380, 590, 471, 3, 12, 6}, {0, 0, 639, 479}},
      {{120, 60, 333, 170, 80, 260, 1, 14, 7}, {150, 90, 270, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("triangle from " + std::to_string(c.t[0]) + ", " + std::to_string(c.t[1]));
    Blank();
    Viewport = c.viewport;
    const int* t = c.t;
    auto at = [](int v) { return static_cast<int16_t>(v); };
    ScreenOps.ShadedTriangle(at(t[0]), at(t[1]), at(t[2]), at(t[3]), at(t[4]), at(t[5]),
                             static_cast<uint16_t>(t[6]), static_cast<uint16_t>(t[7]),
                             static_cast<uint16_t>(t[8]));
    const std::vector<int> want = WalkerPicture(c.viewport, 640, 480, c.t, 3);
    int shaded = 0;
    for (int v : want) shaded += v != 3;
    EXPECT_GT(shaded, 1000);
    ExpectPicture([&](int x, int y) { return want[static_cast<size_t>(y) * 640 + x]; }, "shaded");
  }
}

TEST(PlanarRotation, RowsRotateCircularlyAcrossTheirBytes) {
  struct Case {
    bool right;
    uint8_t n;
  };
  const uint8_t rows[2][3] = {{0x81, 0x00, 0xFF}, {0x12, 0x34, 0x56}};
  for (Case c : {Case{true, 1}, {true, 3}, {true, 7}, {false, 1}, {false, 5}, {false, 7}}) {
    uint8_t block[6];
    std::memcpy(block, rows, sizeof block);
    if (c.right) {
      planar::RotateRowsRight(block, 3, 2, c.n);
    } else {
      planar::RotateRowsLeft(block, 3, 2, c.n);
    }
    for (int r = 0; r < 2; ++r) {
      uint32_t bits = static_cast<uint32_t>(rows[r][0] << 16 | rows[r][1] << 8 | rows[r][2]);
      uint32_t turned =
          c.right ? (bits >> c.n | bits << (24 - c.n)) : (bits << c.n | bits >> (24 - c.n));
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(block[r * 3 + i], static_cast<uint8_t>(turned >> (16 - 8 * i)))
            << (c.right ? "right " : "left ") << int{c.n} << " row " << r << " byte " << i;
      }
    }
  }
}

}  // namespace
