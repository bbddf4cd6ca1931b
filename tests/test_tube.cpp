// The tube: its tables, ends, ring count and motion, and the three drawing
// modes as seen through a recording ScreenOps and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adapter/hardware.h"
#include "graphics/graphics.h"
#include "screen/screen.h"
#include "system/frontend.h"
#include "tests/screen_fixture.h"
#include "tube/divisor.h"
#include "tube/tube.h"

using namespace tube;

namespace {

// The tube of the demo's start-up, on the 320 x 200 screen.
class Tube : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InitTube(10, 3500);
  }
};

TEST_F(Tube, TablesHoldOneTurnAtRadius15360) {
  struct Entry {
    int i;
    int32_t sin, cos;
  };
  const Entry entries[] = {
      {0, 0, 15360},   {1, 188, 15359},  {2, 377, 15355},  {3, 565, 15350}, {4, 754, 15341},
      {128, 15360, 0}, {256, 0, -15360}, {384, -15360, 0}, {512, 0, 15360},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE("entry " + std::to_string(e.i));
    EXPECT_EQ(SinTable[e.i], e.sin);
    EXPECT_EQ(CosTable[e.i], e.cos);
  }
}

TEST_F(Tube, InitTubeFigures) {
  EXPECT_EQ(TubeFront, 30);
  EXPECT_EQ(TubeBack, 3500);
  EXPECT_EQ(RingSpacing, 173);
  EXPECT_EQ(RingCount, 22);
  EXPECT_EQ(AngleStep, 23);
  EXPECT_EQ(TubePhase, 0);
  EXPECT_EQ(TubeCentreX, 159);
  EXPECT_EQ(TubeCentreY, 99);
  EXPECT_EQ(FollowTube, 1);
  EXPECT_EQ(WaveX, 2);
  EXPECT_EQ(WaveY, 3);
  EXPECT_EQ(WaveShift, 2);
  EXPECT_EQ(TubeSpeed, 10);
  EXPECT_EQ(CheckerBase, 0);
}

TEST_F(Tube, SetTubeEndsClamps) {
  struct Case {
    int16_t front, back;
    int16_t wantFront, wantBack, wantSpacing;
  };
  // A far end below the near end is pulled to it, and may then pass 5000; a
  // near end pushed past 32767 by the keys arrives negative.
  const Case cases[] = {
      {10, 3500, 30, 3500, 173}, {40, 20, 40, 40, 0},           {5100, 5000, 5100, 5100, 0},
      {10, 6000, 30, 5000, 248}, {-32766, 3500, 30, 3500, 173}, {30, 49, 30, 49, 0},
      {30, 50, 30, 50, 1},       {32767, 100, 32767, 32767, 0}, {100, -5, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("SetTubeEnds(" + std::to_string(c.front) + ", " + std::to_string(c.back) + ")");
    SetTubeEnds(c.front, c.back);
    EXPECT_EQ(TubeFront, c.wantFront);
    EXPECT_EQ(TubeBack, c.wantBack);
    EXPECT_EQ(RingSpacing, c.wantSpacing);
  }
}

TEST_F(Tube, SetRingCountKeepsItsLimits) {
  struct Case {
    uint8_t count;
    uint8_t wantCount, wantStep;
  };
  // Each row starts from 22 points and step 23.
  const Case cases[] = {{3, 3, 170},  {44, 44, 11}, {23, 23, 22}, {2, 22, 23},
                        {45, 22, 23}, {0, 22, 23},  {255, 22, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE("SetRingCount(" + std::to_string(c.count) + ")");
    SetRingCount(22);
    SetRingCount(c.count);
    EXPECT_EQ(RingCount, c.wantCount);
    EXPECT_EQ(AngleStep, c.wantStep);
  }
}

TEST_F(Tube, PhaseRunsUpToTheSpacingAndFlipsTheChecker) {
  // 10, 20, ..., 170, then 0: equality with the spacing would not reset.
  for (int frame = 1; frame <= 17; ++frame) {
    UpdateTube();
    ASSERT_EQ(TubePhase, 10 * frame) << "frame " << frame;
    ASSERT_EQ(CheckerBase, 0) << "frame " << frame;
  }
  UpdateTube();
  EXPECT_EQ(TubePhase, 0);
  EXPECT_EQ(CheckerBase, 0x41);
  for (int frame = 0; frame < 18; ++frame) UpdateTube();
  EXPECT_EQ(TubePhase, 0);
  EXPECT_EQ(CheckerBase, 0);

  SetTubeEnds(30, 30 + 20 * 10);  // spacing 10: equal to the speed, no reset
  UpdateTube();
  EXPECT_EQ(TubePhase, 10);
  UpdateTube();
  EXPECT_EQ(TubePhase, 0);
}

TEST_F(Tube, OddRingCountNeverFlipsTheChecker) {
  SetRingCount(21);
  for (int frame = 0; frame < 40; ++frame) UpdateTube();
  EXPECT_EQ(CheckerBase, 0);
}

TEST_F(Tube, ZeroSpacingResetsAndFlipsEveryFrame) {
  SetTubeEnds(40, 20);
  for (int frame = 1; frame <= 4; ++frame) {
    UpdateTube();
    EXPECT_EQ(TubePhase, 0) << "frame " << frame;
    EXPECT_EQ(CheckerBase, frame % 2 ? 0x41 : 0) << "frame " << frame;
  }
}

TEST_F(Tube, WavePhasesAdvanceTwentyOneStepsAFrame) {
  UpdateTube();
  EXPECT_EQ(WavePhaseX, 21);
  EXPECT_EQ(WavePhaseY, 21);
  for (int frame = 1; frame < 25; ++frame) UpdateTube();
  EXPECT_EQ(WavePhaseX, 25 * 21 % 512);
  EXPECT_EQ(WavePhaseY, 25 * 21 % 512);
}

// The depth of ring r after the frame's advance, as the rings stand in depth.
int32_t RingDepth(int r) {
  if (r == 0) return TubeBack;
  if (r == RingTotal - 1) return TubeFront;
  return TubeBack - TubePhase - r * RingSpacing;
}

TEST_F(Tube, ZeroWavesCentreEveryRing) {
  WaveX = WaveY = 0;
  for (int frame = 0; frame < 3; ++frame) UpdateTube();
  for (int r = 0; r < RingTotal; ++r) {
    const int32_t z = RingDepth(r);
    for (int p = 0; p < RingCount; ++p) {
      SCOPED_TRACE("ring " + std::to_string(r) + " point " + std::to_string(p));
      const RingPoint& pt = RingPoints[r * RingCount + p];
      const int k = p * AngleStep;
      EXPECT_EQ(pt.X, 159 + SinTable[k] / z);
      EXPECT_EQ(pt.Y, 99 + CosTable[k] / z);
    }
  }
  // Point 0 lies straight below the centre; the radius is 15360 / depth.
  EXPECT_EQ(RingPoints[0].X, 159);
  EXPECT_EQ(RingPoints[0].Y, 103);
  EXPECT_EQ(RingPoints[20 * 22].Y, 99 + 512);
  // Quotients truncate toward zero: -3732 / 3500 is -1, not -2.
  EXPECT_EQ(SinTable[12 * 23], -3732);
  EXPECT_EQ(RingPoints[12].X, 158);
}

TEST_F(Tube, FollowOffsetUsesThePhasesBeforeTheAdvance) {
  WaveX = 80;
  WaveY = -80;
  // Front 30 shifted by 2 is 7; the phases start at 0 and stand at 21 after one frame.
  UpdateTube();
  EXPECT_EQ(FollowX, SinTable[20 + 7] * 80);
  EXPECT_EQ(FollowY, CosTable[20 + 7] * -80);
  UpdateTube();
  EXPECT_EQ(FollowX, SinTable[21 + 20 + 7] * 80);
  EXPECT_EQ(FollowY, CosTable[21 + 20 + 7] * -80);
  // The near end is drawn one phase step on, so it sits near, not at, the centre.
  const RingPoint& nearPoint0 = RingPoints[20 * 22];
  EXPECT_EQ(nearPoint0.X, 159 + (SinTable[42 + 7] * 80 - FollowX) / 15 / 30);
  EXPECT_EQ(nearPoint0.Y, 99 + (CosTable[42 + 7] * -80 - FollowY) / 15 / 30 + 512);
  EXPECT_NE(nearPoint0.X, 159);
  EXPECT_NEAR(nearPoint0.X, 159, 40);
}

TEST_F(Tube, FollowOffFreezesTheOffset) {
  for (int frame = 0; frame < 5; ++frame) UpdateTube();
  const int32_t x = FollowX, y = FollowY;
  ASSERT_NE(x, 0);
  FollowTube = 0;
  for (int frame = 0; frame < 5; ++frame) UpdateTube();
  EXPECT_EQ(FollowX, x);
  EXPECT_EQ(FollowY, y);
}

TEST_F(Tube, CentresTruncateTowardZeroAndWrapToSixteenBits) {
  FollowTube = 0;
  WaveShift = 9;  // depth 3500 gives phase 6, depth 30 gives 0
  WaveY = 0;
  struct Case {
    const char* name;
    int16_t waveX;
    uint16_t phaseBefore;
    int ring;
    int16_t wantX;  // of point 0, which has no sideways part
  };
  const Case cases[] = {
      // -15360 / 15 = -1024, and -1024 / 3500 is 0.
      {"far end, small negative", -1, 128 - 1 - 6, 0, 159},
      // -15134 / 15 = -1008, / 30 = -33.
      {"near end, negative", -1, 142 - 21, 20, 126},
      // 15360 x 32767 / 15 / 30 = 1118446, kept to 16 bits with the centre.
      {"near end, wrapping", 32767, 128 - 21, 20, static_cast<int16_t>(159 + 1118446 - 17 * 65536)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveX = c.waveX;
    WavePhaseX = WavePhaseY = c.phaseBefore;
    UpdateTube();
    EXPECT_EQ(RingPoints[c.ring * RingCount].X, c.wantX);
  }
}

TEST_F(Tube, AnyWaveShiftMovesEveryBitOut) {
  // Depths stay below 65536, so every shift from 16 on leaves phase 0, as wide
  // shifts do: 255 is a value a caller may set too.
  auto pointsWith = [](uint8_t shift) {
    ResetTube();
    InitTube(10, 3500);
    WaveX = 40;
    WaveY = -30;
    WaveShift = shift;
    for (int frame = 0; frame < 3; ++frame) UpdateTube();
    std::vector<int32_t> xy;
    for (int i = 0; i < RingTotal * RingCount; ++i) {
      xy.push_back(RingPoints[i].X);
      xy.push_back(RingPoints[i].Y);
    }
    return xy;
  };
  const std::vector<int32_t> none = pointsWith(16);
  EXPECT_NE(pointsWith(2), none) << "the shift has no effect at all";
  for (uint8_t shift : {17, 31, 32, 33, 40, 64, 255}) {
    EXPECT_EQ(pointsWith(shift), none) << "shift " << int{shift};
  }
}

TEST_F(Tube, ResetTubeRestoresTheStartValues) {
  FollowTube = 0;
  WaveX = WaveY = 50;
  WaveShift = 7;
  TubeSpeed = 3;
  for (int frame = 0; frame < 30; ++frame) UpdateTube();
  ResetTube();
  EXPECT_EQ(FollowTube, 1);
  EXPECT_EQ(WaveX, 2);
  EXPECT_EQ(WaveY, 3);
  EXPECT_EQ(WaveShift, 2);
  EXPECT_EQ(TubeSpeed, 10);
  EXPECT_EQ(TubeFront, 0);
  EXPECT_EQ(TubeBack, 0);
  EXPECT_EQ(RingSpacing, 0);
  EXPECT_EQ(RingCount, 0);
  EXPECT_EQ(AngleStep, 0);
  EXPECT_EQ(TubePhase, 0);
  EXPECT_EQ(WavePhaseX, 0);
  EXPECT_EQ(WavePhaseY, 0);
  EXPECT_EQ(FollowX, 0);
  EXPECT_EQ(FollowY, 0);
  EXPECT_EQ(CheckerBase, 0);
  EXPECT_EQ(TubeCentreX, 0);
  EXPECT_EQ(TubeCentreY, 0);
  EXPECT_EQ(SinTable[128], 0);
  EXPECT_EQ(CosTable[0], 0);
  EXPECT_EQ(RingPoints[5].X, 0);
}

// What the screen shows of the cell modes is the same whichever form of the
// flat cell draws it: the linear driver's against the plain one, over frames of
// the moving tube at every ring count, with big waves and the near end close,
// so that cells reach past every edge of the screen.
TEST_F(Tube, CellModesShowTheSameFrameWithEitherFormOfTheFlatCell) {
  const FastOpsTable linearForms = FastOps;
  ASSERT_NE(linearForms.FlatCell, DefaultFastOps.FlatCell);
  std::vector<uint8_t> frame(320 * 200), plain(320 * 200);
  auto draw = [&](void (*mode)(), const FastOpsTable& forms, std::vector<uint8_t>& into) {
    FastOps = forms;
    TargetBase = into.data();
    std::fill(into.begin(), into.end(), uint8_t{0xEE});
    mode();
  };
  for (uint8_t points : {3, 22, 44}) {
    InitTube(10, 3500);
    SetRingCount(points);
    SetTubeEnds(30, 1200);
    WaveX = 9;
    WaveY = 7;
    for (int pass = 0; pass < 40; ++pass) {
      UpdateTube();
      using Mode = std::pair<const char*, void (*)()>;
      for (auto [name, mode] : {Mode{"flat", DrawTubeFlat}, Mode{"shaded", DrawTubeShaded}}) {
        SCOPED_TRACE(std::string(name) + ", " + std::to_string(points) + " points, pass " +
                     std::to_string(pass));
        draw(mode, linearForms, frame);
        draw(mode, DefaultFastOps, plain);
        ASSERT_EQ(frame, plain);
      }
    }
  }
  TargetBase = hw::DisplayWindow();
}

// --- drawing, through a recording ScreenOps ---

struct Call {
  char kind;  // 'p' PutPixel, 'f' FlatTriangle, 's' ShadedTriangle
  int16_t x[3], y[3];
  uint16_t c[3];  // FillColor for 'f', DrawColor for 'p', the corner colours for 's'
};
std::vector<Call> Calls;

void RecordPixel(int16_t x, int16_t y) { Calls.push_back({'p', {x}, {y}, {DrawColor}}); }
void RecordFlat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  Calls.push_back({'f', {x1, x2, x3}, {y1, y2, y3}, {FillColor}});
}
void RecordShaded(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  uint16_t c1, uint16_t c2, uint16_t c3) {
  Calls.push_back({'s', {x1, x2, x3}, {y1, y2, y3}, {c1, c2, c3}});
}

// Every ring point holds its own element index, x = i and y = 1000 + i, so a
// triangle's corners name the points they came from.
class TubeDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphics();
    ResetTube();
    ScreenOps.PutPixel = RecordPixel;
    ScreenOps.FlatTriangle = RecordFlat;
    ScreenOps.ShadedTriangle = RecordShaded;
    Calls.clear();
    Use(22);
  }
  void Use(uint8_t n) {
    SetRingCount(n);
    for (int i = 0; i < RingTotal * MaxRingPoints; ++i) {
      RingPoints[i] = {static_cast<int16_t>(i), static_cast<int16_t>(1000 + i)};
    }
  }
  static int Count(char kind) {
    int count = 0;
    for (const Call& c : Calls) count += c.kind == kind;
    return count;
  }
  // The element indices of a triangle's corners, checked to be ring points.
  static std::vector<int> Corners(const Call& c) {
    std::vector<int> corners;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c.y[k], 1000 + c.x[k]);
      corners.push_back(c.x[k]);
    }
    return corners;
  }
  // The FillColor of each flat cell (both triangles checked equal), in order.
  static std::vector<int> CellFillColours() {
    std::vector<int> colours;
    std::vector<const Call*> flats;
    for (const Call& c : Calls) {
      if (c.kind == 'f') flats.push_back(&c);
    }
    for (size_t i = 0; i + 1 < flats.size(); i += 2) {
      EXPECT_EQ(flats[i]->c[0], flats[i + 1]->c[0]) << "cell " << i / 2;
      colours.push_back(flats[i]->c[0]);
    }
    return colours;
  }
};

TEST_F(TubeDrawing, CallCountsByMode) {
  for (uint8_t n : {3, 22, 44}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Use(n);
    Calls.clear();
    DrawTubeFlat();
    EXPECT_EQ(Count('f'), 40 * n);
    EXPECT_EQ(Count('s') + Count('p'), 0);
    Calls.clear();
    DrawTubeShaded();
    EXPECT_EQ(Count('s'), 40 * (n - 1));
    EXPECT_EQ(Count('f'), 40);
    EXPECT_EQ(Count('p'), 0);
    Calls.clear();
    DrawTubeDots();
    EXPECT_EQ(Count('p'), 20 * n);
    EXPECT_EQ(Count('s') + Count('f'), 0);
  }
}

TEST_F(TubeDrawing, DotsDrawRingsZeroToNineteenDarkToLight) {
  DrawColor = 200;
  DrawTubeDots();
  const int ringColour[20] = {0,  3,  6,  9,  12, 15, 19, 22, 25, 28,
                              31, 35, 38, 41, 44, 47, 51, 54, 57, 60};
  ASSERT_EQ(Calls.size(), 20u * 22);
  for (size_t i = 0; i < Calls.size(); ++i) {
    SCOPED_TRACE("dot " + std::to_string(i));
    EXPECT_EQ(Calls[i].x[0], static_cast<int16_t>(i));  // every point in order, ring 20 left out
    EXPECT_EQ(Calls[i].c[0], ringColour[i / 22]);
  }
  EXPECT_EQ(DrawColor, 63);
}

TEST_F(TubeDrawing, CellCornersAndTheClosingCell) {
  DrawTubeFlat();
  ASSERT_EQ(Calls.size(), 40u * 22);
  // Strip 1, cell 1: A = 0, B = 1, C = 22, D = 23.
  EXPECT_EQ(Corners(Calls[0]), (std::vector<int>{0, 1, 22}));
  EXPECT_EQ(Corners(Calls[1]), (std::vector<int>{1, 22, 23}));
  // Strip 1's closing cell joins point 21 back to point 0.
  EXPECT_EQ(Corners(Calls[42]), (std::vector<int>{0, 22, 21}));
  EXPECT_EQ(Corners(Calls[43]), (std::vector<int>{22, 21, 43}));
  // Strip 20's cells reach the near end ring's last point, 21 x 22 - 1.
  EXPECT_EQ(Corners(Calls[19 * 44 + 40]), (std::vector<int>{438, 439, 460}));
  EXPECT_EQ(Corners(Calls[19 * 44 + 43]), (std::vector<int>{440, 439, 461}));
}

TEST_F(TubeDrawing, FlatCheckerForTwentyTwoPoints) {
  DrawTubeFlat();
  const std::vector<int> colours = CellFillColours();
  ASSERT_EQ(colours.size(), 20u * 22);
  // Strip 1: the column term from 40 down to 0 at cell 11 and up again, the
  // band flipping after every regular cell; the closing cell in the other band.
  const std::vector<int> strip1 = {40, 100, 32, 92, 24, 84, 16, 76, 8,   68, 0,
                                   68, 8,   76, 16, 84, 24, 92, 32, 100, 40, 64 + 40};
  EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 22), strip1);
  // The middle cell of strip s shows the depth term; strips alternate bands.
  const int depthTerm[20] = {0,  1,  3,  4,  6,  7,  9,  11, 12, 14,
                             15, 17, 19, 20, 22, 23, 25, 27, 28, 30};
  for (int s = 1; s <= 20; ++s) {
    SCOPED_TRACE("strip " + std::to_string(s));
    const int band = s % 2 ? 0 : 64;
    EXPECT_EQ(colours[(s - 1) * 22 + 10], band + depthTerm[s - 1]);
    // The first cell: 40 + the depth term, limited to 62.
    const int shade = 40 + depthTerm[s - 1] > 62 ? 62 : 40 + depthTerm[s - 1];
    EXPECT_EQ(colours[(s - 1) * 22], band + shade);
  }
  EXPECT_EQ(DrawColor, 31);
  EXPECT_EQ(CheckerBase, 0);
}

TEST_F(TubeDrawing, FlatCheckerStartsFromCheckerBase) {
  CheckerBase = 0x41;
  DrawTubeFlat();
  const std::vector<int> colours = CellFillColours();
  EXPECT_EQ(colours[0], 0x41 + 40);
  EXPECT_EQ(colours[1], 0x01 + 36);
  EXPECT_EQ(colours[21], 0x01 + 40);
  EXPECT_EQ(CheckerBase, 0x41);
}

TEST_F(TubeDrawing, FlatWithThreeAndFortyFourPoints) {
  Use(3);
  DrawTubeFlat();
  std::vector<int> colours = CellFillColours();
  // Column term 2 everywhere; an odd count starts every strip in the same band,
  // and the closing cell shares the band of its strip's first cell.
  EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 6),
            (std::vector<int>{2, 66, 2, 5, 69, 5}));  // strip 2's depth term 4194304 / 21 >> 16 = 3
  Calls.clear();
  Use(44);
  DrawTubeFlat();
  colours = CellFillColours();
  EXPECT_EQ(colours[0], 62);        // 84 limited to 62
  EXPECT_EQ(colours[21], 64);       // cell 22 is the middle one, in band B
  EXPECT_EQ(colours[43], 64 + 62);  // the closing cell, 84 limited as well
}

TEST_F(TubeDrawing, ShadedCellsColourAroundTheRing) {
  DrawTubeShaded();
  std::vector<const Call*> shaded, flat;
  for (const Call& c : Calls) (c.kind == 's' ? shaded : flat).push_back(&c);
  ASSERT_EQ(shaded.size(), 40u * 21);
  ASSERT_EQ(flat.size(), 40u);
  // Strip 1, cell 1: column terms 40 and 36, no depth term.
  EXPECT_EQ(Corners(*shaded[0]), (std::vector<int>{0, 1, 22}));
  EXPECT_EQ(Corners(*shaded[1]), (std::vector<int>{1, 22, 23}));
  EXPECT_EQ(std::vector<uint16_t>(shaded[0]->c, shaded[0]->c + 3),
            (std::vector<uint16_t>{40, 36, 40}));
  EXPECT_EQ(std::vector<uint16_t>(shaded[1]->c, shaded[1]->c + 3),
            (std::vector<uint16_t>{36, 40, 36}));
  // Strip 1, cell 2, in band B: 64 + 36 and 64 + 32.
  EXPECT_EQ(shaded[2]->c[0], 100);
  EXPECT_EQ(shaded[2]->c[1], 96);
  // Strip 1's closing cell, flat in band B: 64 + 40.
  EXPECT_EQ(Corners(*flat[0]), (std::vector<int>{0, 22, 21}));
  EXPECT_EQ(Corners(*flat[1]), (std::vector<int>{22, 21, 43}));
  EXPECT_EQ(flat[0]->c[0], 104);
  EXPECT_EQ(flat[1]->c[0], 104);
  // Strip 2: cells 1 to 20 lag a strip behind (depth term 0), cell 21 and the
  // closing cell take the strip's own term, 209671 >> 16 = 3.
  const Call& cell1 = *shaded[42];
  EXPECT_EQ(cell1.c[0], 64 + 40);
  EXPECT_EQ(cell1.c[1], 64 + 36);
  const Call& cell21 = *shaded[42 + 40];
  EXPECT_EQ(cell21.c[0], 64 + 40 + 3);
  EXPECT_EQ(cell21.c[1], 64 + 44 + 3);
  EXPECT_EQ(flat[2]->c[0], 40 + 3);
  EXPECT_EQ(DrawColor, 60);
}

TEST_F(TubeDrawing, ShadedColoursHaveNoLimit) {
  Use(44);
  DrawTubeShaded();
  uint16_t largest = 0;
  for (const Call& c : Calls) {
    if (c.kind != 's') continue;
    for (uint16_t colour : c.c) largest = colour > largest ? colour : largest;
  }
  // Band B, column term 88, depth term 60.
  EXPECT_EQ(largest, 64 + 88 + 60);
}

TEST_F(TubeDrawing, DrawColorLeftByEachMode) {
  struct Case {
    const char* mode;
    void (*draw)();
    uint8_t n;
    int want;
  };
  const Case cases[] = {
      {"flat", DrawTubeFlat, 22, 31},     {"dots", DrawTubeDots, 22, 63},
      {"shaded", DrawTubeShaded, 22, 60}, {"flat", DrawTubeFlat, 3, 60},
      {"dots", DrawTubeDots, 3, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + ", n = " + std::to_string(c.n));
    Use(c.n);
    DrawColor = 222;
    c.draw();
    EXPECT_EQ(DrawColor, c.want);
  }
}

// Quotients by multiplication against the divider: divisors at every power of
// two and either side of it, the tube's depths, both signs and the extremes;
// dividends at the edges of each divisor's multiples and of 32 bits, and at
// random.
TEST(TubeDivisor, QuotientsAreTheDividers) {
  std::vector<int32_t> divisors = {1, 3, 5, 7, 15, 30, 1000, 5000, 65535, INT32_MAX, INT32_MIN};
  for (int k = 1; k < 31; ++k) {
    for (int32_t d : {(1 << k) - 1, 1 << k, (1 << k) + 1}) divisors.push_back(d);
  }
  const size_t positive = divisors.size();
  for (size_t i = 0; i < positive; ++i) {
    if (divisors[i] != INT32_MIN) divisors.push_back(-divisors[i]);
  }
  std::mt19937 random(715);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  for (int32_t d : divisors) {
    const Divisor by(d);
    std::vector<int32_t> ns = {0, 1, -1, 15360, -15360, INT32_MAX, INT32_MIN + 1, INT32_MIN};
    for (int64_t m :
         {int64_t{1}, int64_t{2}, int64_t{1000}, int64_t{INT32_MAX} / std::abs(int64_t{d})}) {
      for (int64_t e : {-1, 0, 1}) {
        const int64_t n = m * d + e;
        if (n >= INT32_MIN && n <= INT32_MAX) {
          ns.push_back(static_cast<int32_t>(n));
          ns.push_back(static_cast<int32_t>(-n));
        }
      }
    }
    for (int i = 0; i < 2000; ++i) ns.push_back(any(random));
    for (int32_t n : ns) {
      if (d == -1 && n == INT32_MIN) continue;  // the divider's own overflow
      ASSERT_EQ(by.Quotient(n), n / d) << n << " / " << d;
    }
  }
}

}  // namespace
