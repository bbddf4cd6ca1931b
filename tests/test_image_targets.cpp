// Drawing into images through ImageOps: the 256-colour routines against their
// screen twins and at the image's edges, and the 16-colour planar routines'
// pixels, clearing and sequential reads; no access leaves an image's blocks.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

class ImageTargets : public ScreenTest {
 protected:
  void TearDown() override {
    for (Image* image : images_) FreeImage(image);
    ScreenTest::TearDown();
  }

  // A new image, its blocks filled with fill, made the image target.
  Image* Target(uint16_t width, uint16_t height, uint8_t kind, uint8_t bits, uint8_t fill = 0) {
    Image* image = NewImage(width, height, bits, kind);
    images_.push_back(image);
    int blocks = kind == ImagePlanar ? 4 : 1;
    for (int p = 0; p < blocks; ++p) {
      if (image->Data[p] != nullptr) std::memset(image->Data[p], fill, image->PlaneSize);
    }
    SetImageTarget(*image);
    return image;
  }

  std::vector<Image*> images_;
};

// ---- 256-colour images -----------------------------------------------------

TEST_F(ImageTargets, ChunkyDrawingMatchesTheScreenTwin) {
  Font.Glyphs[16 * 'x'] = 0xA5;
  Font.Glyphs[16 * 'x' + 15] = 0xFF;
  Font.Proportional = 0;
  Image* sprite = NewImage(40, 25, 8, ImageChunky);
  images_.push_back(sprite);
  for (uint32_t i = 0; i < sprite->PlaneSize; ++i) sprite->Data[0][i] = uint8_t(i * 3 + 1);
  const uint8_t glyph[4] = {0xFF, 0x81, 0x18, 0x7E};

  // One script, run through either table.
  struct Steps {
    std::function<void()> screen, image;
  };
  const std::vector<std::pair<std::string, Steps>> script = {
      {"PutPixel", {[] { ScreenOps.PutPixel(319, 199); }, [] { ImageOps.PutPixel(319, 199); }}},
      {"Line",
       {[] { ScreenOps.Line(-30, 10, 400, 170); }, [] { ImageOps.Line(-30, 10, 400, 170); }}},
      {"steep Line",
       {[] { ScreenOps.Line(300, -5, 250, 260); }, [] { ImageOps.Line(300, -5, 250, 260); }}},
      {"HLine", {[] { ScreenOps.HLine(500, -5, 3); }, [] { ImageOps.HLine(500, -5, 3); }}},
      {"VLine", {[] { ScreenOps.VLine(2, 300, 150); }, [] { ImageOps.VLine(2, 300, 150); }}},
      {"Bar",
       {[] { ScreenOps.Bar(310, 195, 200, 120); }, [] { ImageOps.Bar(310, 195, 200, 120); }}},
      {"FlatTriangle",
       {[] { ScreenOps.FlatTriangle(-40, 20, 350, 90, 60, 230); },
        [] { ImageOps.FlatTriangle(-40, 20, 350, 90, 60, 230); }}},
      {"ShadedTriangle",
       {[] { ScreenOps.ShadedTriangle(160, -20, 10, 180, 300, 150, 30, 90, 200); },
        [] { ImageOps.ShadedTriangle(160, -20, 10, 180, 300, 150, 30, 90, 200); }}},
      {"OutText",
       {[] { ScreenOps.OutText(290, 190, "xxxxx"); }, [] { ImageOps.OutText(290, 190, "xxxxx"); }}},
      {"DrawGlyph",
       {[&] { ScreenOps.DrawGlyph(-4, 100, glyph, 4); },
        [&] { ImageOps.DrawGlyph(-4, 100, glyph, 4); }}},
      {"PutImage",
       {[&] { ScreenOps.PutImage(295, -10, sprite); },
        [&] { ImageOps.PutImage(295, -10, sprite); }}},
      {"runs",
       {[] {
          ScreenOps.SetRunPos(310, 50);
          ScreenOps.WriteRun(25);
        },
        [] {
          ImageOps.SetRunPos(310, 50);
          ImageOps.WriteRun(25);
        }}},
  };

  Image* image = Target(320, 200, ImageChunky, 8);
  uint8_t color = 1;
  for (const auto& [name, steps] : script) {
    SCOPED_TRACE(name);
    DrawColor = color;
    FillColor = static_cast<uint8_t>(color + 100);
    std::vector<uint8_t> before(image->Data[0], image->Data[0] + 64000);
    steps.screen();
    steps.image();
    ASSERT_EQ(std::memcmp(TargetBase, image->Data[0], 64000), 0);
    EXPECT_NE(std::memcmp(before.data(), image->Data[0], 64000), 0) << "the step drew nothing";
    ++color;
  }
  EXPECT_EQ(ImageTarget.RunPos, RunPos);
  for (int16_t y : {0, 50, 199}) {
    for (int16_t x : {0, 7, 315, 319}) EXPECT_EQ(ImageOps.GetPixel(x, y), ScreenOps.GetPixel(x, y));
  }
  ImageOps.SetRunPos(300, 190);
  ScreenOps.SetRunPos(300, 190);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(ImageOps.ReadNext(), ScreenOps.ReadNext()) << "read " << i;
}

TEST_F(ImageTargets, ChunkyEdgesOfTheImage) {
  Image* image = Target(320, 200, ImageChunky, 8);
  DrawColor = 6;
  ImageOps.PutPixel(319, 199);
  EXPECT_EQ(image->Data[0][63999], 6);
  ImageOps.PutPixel(320, 0);
  ImageOps.PutPixel(0, 200);
  ImageOps.PutPixel(-1, 0);
  EXPECT_EQ(image->Data[0][320], 0);
  uint32_t lit = 0;
  for (uint32_t i = 0; i < 64000; ++i) lit += image->Data[0][i] != 0;
  EXPECT_EQ(lit, 1u);

  ImageOps.SetRunPos(318, 0);
  ImageOps.WriteRun(4);
  for (uint32_t i : {318u, 319u, 320u, 321u}) EXPECT_EQ(image->Data[0][i], 6) << i;
  EXPECT_EQ(image->Data[0][322], 0);
  EXPECT_EQ(ImageTarget.RunPos, 322u);

  // A glyph whose top row is the image's last row shows that row alone.
  Image* small = Target(20, 10, ImageChunky, 8);
  uint8_t ink[16];
  std::memset(ink, 0xFF, sizeof ink);
  ImageOps.DrawGlyph(2, 9, ink, 16);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(small->Data[0][y * 20 + x], y == 9 && x >= 2 && x < 10 ? 6 : 0) << x << ", " << y;
    }
  }
  std::memset(small->Data[0], 0, small->PlaneSize);
  ImageOps.DrawGlyph(2, 10, ink, 16);
  ImageOps.DrawGlyph(16, 0, ink, 16);  // the image's right edge
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(small->Data[0][y * 20 + x], x >= 16 ? 6 : 0) << x << ", " << y;
  }

  // A line from inside to a little outside: one pixel a column up to the edge,
  // none wrapping onto the next row's start.
  std::memset(small->Data[0], 0, small->PlaneSize);
  ImageOps.Line(5, 2, 30, 6);
  int count = 0;
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(small->Data[0][y * 20], 0) << "row " << y;
    for (int x = 0; x < 20; ++x) count += small->Data[0][y * 20 + x] != 0;
  }
  EXPECT_EQ(count, 15);  // columns 5 to 19
}

TEST_F(ImageTargets, ChunkyClearKeepsTheOddLastByte) {
  Image* image = Target(3, 3, ImageChunky, 8, 0xEE);
  FillColor = 7;
  ImageOps.Clear();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image->Data[0][i], 7) << i;
  EXPECT_EQ(image->Data[0][8], 0xEE);
}

// GetPixel and the runs trust their caller, but never leave the pixel block.
TEST_F(ImageTargets, ChunkyAccessesOutsideTheBlockTouchNothing) {
  Image* image = Target(30, 4, ImageChunky, 8, 9);
  EXPECT_EQ(ImageOps.GetPixel(29, 3), 9);
  EXPECT_EQ(ImageOps.GetPixel(0, 4), 0);
  EXPECT_EQ(ImageOps.GetPixel(0, -1), 0);
  EXPECT_EQ(ImageOps.GetPixel(-1, 0), 0);
  EXPECT_EQ(ImageOps.GetPixel(30, 3), 0);  // one past the block's end
  EXPECT_EQ(ImageOps.GetPixel(30, 0), 9);  // no check of the row: (0, 1)

  DrawColor = 1;
  ImageOps.SetRunPos(25, 3);
  ImageOps.WriteRun(50);
  EXPECT_EQ(ImageTarget.RunPos, 115u + 50u);
  for (int x = 25; x < 30; ++x) EXPECT_EQ(image->Data[0][90 + x], 1);
  EXPECT_EQ(image->Data[0][114], 9);
  ImageOps.SetRunPos(29, 3);
  EXPECT_EQ(ImageOps.ReadNext(), 1);
  EXPECT_EQ(ImageOps.ReadNext(), 0);
  ImageOps.SetRunPos(-3, 0);
  ImageOps.WriteRun(5);
  EXPECT_EQ(image->Data[0][0], 1);
  EXPECT_EQ(image->Data[0][1], 1);
  EXPECT_EQ(image->Data[0][2], 9);
  ImageOps.SetRunPos(-3, 0);
  EXPECT_EQ(ImageOps.ReadNext(), 0);
}

// An image of width or height 0 has no pixel block: nothing draws into it, and
// it draws nothing.
TEST_F(ImageTargets, EmptyImagesDrawNothing) {
  for (auto [width, height] : {std::pair<uint16_t, uint16_t>{0, 10}, {10, 0}, {0, 0}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Image* empty = Target(width, height, ImageChunky, 8);
    ASSERT_EQ(empty->Data[0], nullptr);
    uint8_t ink[16];
    std::memset(ink, 0xFF, sizeof ink);
    ImageOps.Clear();
    ImageOps.PutPixel(0, 0);
    ImageOps.Line(-5, -5, 5, 7);
    ImageOps.HLine(-5, 5, 0);
    ImageOps.VLine(0, -5, 5);
    ImageOps.Bar(-5, -5, 5, 5);
    ImageOps.FlatTriangle(-5, -5, 5, 0, 0, 9);
    ImageOps.ShadedTriangle(-5, -5, 5, 0, 0, 9, 1, 2, 3);
    ImageOps.DrawGlyph(-3, -3, ink, 16);
    ImageOps.OutText(0, 0, "abc");
    EXPECT_EQ(ImageOps.GetPixel(0, 0), 0);
    ImageOps.SetRunPos(0, 0);
    ImageOps.WriteRun(5);
    EXPECT_EQ(ImageOps.ReadNext(), 0);

    std::memset(TargetBase, 0, 64000);
    ScreenOps.PutImage(0, 0, empty);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(TargetBase[i], 0);
  }
  Image* planar = Target(8, 0, ImagePlanar, 4);
  for (Image* p : {planar, Target(0, 0, ImagePlanar, 4)}) {
    SetImageTarget(*p);
    DrawColor = 15;
    ImageOps.Clear();
    ImageOps.PutPixel(0, 0);
    EXPECT_EQ(ImageOps.GetPixel(0, 0), 0);
    ImageOps.SetRunPos(0, 0);
    EXPECT_EQ(ImageOps.ReadNext(), 0);
  }
}

// A chunky image's text and glyph slots take null text and rows as nothing to
// draw, as the screen drivers do.
TEST_F(ImageTargets, ChunkyNullTextAndGlyphsDrawNothing) {
  std::memset(Font.Glyphs, 0xFF, sizeof Font.Glyphs);
  Image* image = Target(40, 30, ImageChunky, 8, 3);
  DrawColor = 12;
  ImageOps.OutText(2, 2, static_cast<const char*>(nullptr));
  ImageOps.DrawGlyph(2, 2, nullptr, 16);
  for (uint32_t i = 0; i < image->PlaneSize; ++i) ASSERT_EQ(image->Data[0][i], 3) << i;
  ImageOps.OutText(2, 2, "A");
  EXPECT_EQ(image->Data[0][2 * 40 + 2], 12) << "the text the null one stands against";
}

// Every drawing routine of a table, once, where the pixels of a 40 x 30 target
// would be.
template <class Ops>
void DrawEverything(const Ops& ops) {
  uint8_t ink[16];
  std::memset(ink, 0xFF, sizeof ink);
  DrawColor = FillColor = 9;
  ops.Clear();
  ops.PutPixel(3, 3);
  ops.Line(0, 0, 20, 17);
  ops.HLine(0, 30, 5);
  ops.VLine(7, 0, 20);
  ops.Bar(2, 2, 12, 12);
  ops.FlatTriangle(0, 0, 30, 5, 4, 25);
  ops.ShadedTriangle(0, 0, 30, 5, 4, 25, 1, 2, 3);
  ops.DrawGlyph(5, 5, ink, 16);
  ops.OutText(1, 1, "abc");
  EXPECT_EQ(ops.GetPixel(3, 3), 0);
  ops.SetRunPos(0, 1);
  ops.WriteRun(50);
  ops.SetRunPos(0, 1);
  EXPECT_EQ(ops.ReadNext(), 0);
}

TEST_F(ImageTargets, FreeingAnImageDetachesTheTargetsDrawingIntoIt) {
  Font.Glyphs[16 * 'a'] = 0xFF;
  for (uint8_t kind : {ImageChunky, ImagePlanar}) {
    SCOPED_TRACE(kind == ImageChunky ? "chunky" : "planar");
    Image* other = NewImage(40, 30, 8, ImageChunky);
    Image* freed = NewImage(40, 30, kind == ImageChunky ? 8 : 4, kind);
    SetImageTarget(*freed);
    FreeImage(freed);
    EXPECT_EQ(ImageTarget.Base, nullptr);
    for (const uint8_t* plane : ImageTarget.Planes) EXPECT_EQ(plane, nullptr);
    // A block of the same size is likely to be the one just returned.
    Image* reused = NewImage(40, 30, kind == ImageChunky ? 8 : 4, kind);
    DrawEverything(ImageOps);
    for (int p = 0; p < (kind == ImageChunky ? 1 : 4); ++p) {
      for (uint32_t i = 0; i < reused->PlaneSize; ++i) ASSERT_EQ(reused->Data[p][i], 0) << i;
    }
    // The target is pointed anew, and freeing another image leaves it alone.
    SetImageTarget(*reused);
    FreeImage(other);
    ImageOps.PutPixel(0, 0);
    EXPECT_EQ(ImageOps.GetPixel(0, 0), 9);
    FreeImage(reused);
  }

  // The screen target pointed into an image's pixels, here from row 10 on.
  Image* frame = NewImage(320, 200, 8, ImageChunky);
  Image* other = NewImage(320, 200, 8, ImageChunky);
  TargetBase = frame->Data[0] + 3200;
  FreeImage(other);
  EXPECT_EQ(TargetBase, frame->Data[0] + 3200);
  FreeImage(frame);
  EXPECT_EQ(TargetBase, nullptr);
  Image* reused = NewImage(320, 200, 8, ImageChunky);
  DrawEverything(ScreenOps);
  for (uint32_t i = 0; i < reused->PlaneSize; ++i) ASSERT_EQ(reused->Data[0][i], 0) << i;
  FreeImage(reused);
  ASSERT_TRUE(InitGraphics(ModeRow(8)));
  DrawColor = 9;
  ScreenOps.PutPixel(1, 1);
  EXPECT_EQ(ScreenOps.GetPixel(1, 1), 9);
}

// ---- 16-colour images ------------------------------------------------------

uint8_t PlaneBit(const Image* image, int plane, uint32_t offset, uint8_t mask) {
  return (image->Data[plane][offset] & mask) ? 1 : 0;
}

TEST_F(ImageTargets, PlanarPixelsLieInTheirPlanes) {
  Image* image = Target(20, 3, ImagePlanar, 4);  // 3 bytes a row
  DrawColor = 5;
  ImageOps.PutPixel(9, 0);
  const uint8_t expected[4] = {1, 0, 1, 0};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(PlaneBit(image, p, 1, 0x40), expected[p]) << "plane " << p;
    EXPECT_EQ(image->Data[p][1] & ~0x40, 0) << "plane " << p;
  }
  EXPECT_EQ(ImageOps.GetPixel(9, 0), 5);

  DrawColor = 21;  // bit 4 has no plane
  ImageOps.PutPixel(19, 2);
  EXPECT_EQ(ImageOps.GetPixel(19, 2), 5);
  EXPECT_EQ(image->Data[0][2 * 3 + 2], 0x10);

  DrawColor = 10;
  ImageOps.PutPixel(9, 0);  // overwrites: clears the planes of the old colour
  EXPECT_EQ(ImageOps.GetPixel(9, 0), 10);

  for (auto [x, y] : {std::pair<int16_t, int16_t>{20, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
    ImageOps.PutPixel(x, y);
    EXPECT_EQ(ImageOps.GetPixel(x, y), 0) << x << ", " << y;
  }
  // Nothing but the two pixels was written.
  int bits = 0;
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < image->PlaneSize; ++i) bits += std::popcount(image->Data[p][i]);
  }
  EXPECT_EQ(bits, 2 + 2);  // colour 10 and colour 5, two planes each

  // Rows past the end of the row table (row 800) still find their bytes.
  Image* tall = Target(8, 900, ImagePlanar, 4);
  DrawColor = 9;
  ImageOps.PutPixel(3, 850);
  EXPECT_EQ(ImageOps.GetPixel(3, 850), 9);
  EXPECT_EQ(tall->Data[3][850 * 2], 0x10);
}

TEST_F(ImageTargets, PlanarClearMakesEveryPixelZero) {
  Image* image = Target(17, 3, ImagePlanar, 4, 0xFF);
  FillColor = 7;
  ImageOps.Clear();
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < image->PlaneSize; ++i)
      ASSERT_EQ(image->Data[p][i], 0) << p << " " << i;
  }
  for (int16_t y = 0; y < 3; ++y) {
    for (int16_t x = 0; x < 17; ++x) EXPECT_EQ(ImageOps.GetPixel(x, y), 0);
  }
}

TEST_F(ImageTargets, PlanarSequentialReadsCrossBytesAndRows) {
  Target(10, 3, ImagePlanar, 4);  // 2 bytes a row: columns 10 to 15 are spare
  for (int16_t y = 0; y < 3; ++y) {
    for (int16_t x = 0; x < 10; ++x) {
      DrawColor = static_cast<uint8_t>((x + 3 * y + 1) % 16);
      ImageOps.PutPixel(x, y);
    }
  }
  ImageOps.SetRunPos(6, 0);
  EXPECT_EQ(ImageOps.ReadNext(), 7);
  EXPECT_EQ(ImageOps.ReadNext(), 8);
  EXPECT_EQ(ImageOps.ReadNext(), 9);  // from the next byte of each plane
  ImageOps.SetRunPos(0, 1);
  EXPECT_EQ(ImageOps.ReadNext(), 4);

  ImageOps.SetRunPos(8, 0);
  std::vector<int> read;
  for (int i = 0; i < 10; ++i) read.push_back(ImageOps.ReadNext());
  EXPECT_EQ(read, (std::vector<int>{9, 10, 0, 0, 0, 0, 0, 0, 4, 5}));  // spare columns, then row 1

  // WriteRun changes nothing.
  DrawColor = 15;
  ImageOps.SetRunPos(0, 0);
  ImageOps.WriteRun(10);
  EXPECT_EQ(ImageOps.GetPixel(0, 0), 1);
  EXPECT_EQ(ImageOps.GetPixel(5, 0), 6);

  // Past the last byte of the planes, or before the first, reads give 0.
  ImageOps.SetRunPos(15, 2);
  EXPECT_EQ(ImageOps.ReadNext(), 0);  // a spare column of the last byte
  EXPECT_EQ(ImageOps.ReadNext(), 0);  // beyond the planes
  ImageOps.SetRunPos(-1, 0);
  EXPECT_EQ(ImageOps.ReadNext(), 0);
  EXPECT_EQ(ImageOps.ReadNext(), 1);  // then column 0 of row 0
}

TEST_F(ImageTargets, PlanarPlaneCountOtherThanFour) {
  // One plane counted, four owned: PutPixel writes all four, the reads visit one.
  Image* one = Target(17, 3, ImagePlanar, 1);
  DrawColor = 15;
  ImageOps.PutPixel(16, 2);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(one->Data[p][2 * 3 + 2], 0x80) << "plane " << p;
  EXPECT_EQ(ImageOps.GetPixel(16, 2), 1);
  ImageOps.SetRunPos(16, 2);
  EXPECT_EQ(ImageOps.ReadNext(), 1);
  ImageOps.Clear();
  EXPECT_EQ(one->Data[0][8], 0);
  EXPECT_EQ(one->Data[1][8], 0x80);

  // Eight counted: the plane loops stop at the four there are.
  Image* eight = Target(16, 2, ImagePlanar, 8, 0xFF);
  EXPECT_EQ(ImageOps.GetPixel(3, 1), 15);
  ImageOps.Clear();
  for (int p = 0; p < 4; ++p) EXPECT_EQ(eight->Data[p][0], 0);
}

}  // namespace
