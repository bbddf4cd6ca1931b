// The drivers agree: one script of pixels, lines, spans, bars and triangles in
// colours below 16 gives the same picture on the planar and the banked 640 x 480
// screens, and on the planar, the linear and a kind-2 image 320 x 200 target;
// clearing and text follow one rule on a screen of every driver, grabs one rule
// on every 256-colour target, and null text, glyphs, bitmaps and images draw
// nothing on any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "drivers/vesa.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

// Every call clips at some edge, or sits just inside one, or crosses the end of
// a 64 KB bank in the 640-wide modes (row 102 at column 256, row 204 at 512).
template <class Ops>
void DrawScript(const Ops& ops, int16_t w, int16_t h) {
  int step = 0;
  auto color = [&step] {
    uint8_t c = static_cast<uint8_t>(step++ % 15 + 1);
    DrawColor = FillColor = c;
  };
  auto at = [](int v) { return static_cast<int16_t>(v); };
  int cx = w / 2, cy = h / 2;

  for (auto [x, y] : {std::pair{0, 0},
                      {w - 1, 0},
                      {0, h - 1},
                      {w - 1, h - 1},
                      {-1, 5},
                      {w, 5},
                      {5, -1},
                      {5, h},
                      {cx, cy},
                      {255, 102},
                      {256, 102}}) {
    color();
    ops.PutPixel(at(x), at(y));
  }

  // A fan of lines at many slopes from inside to far outside every edge, and
  // some that lie wholly outside.
  const int ends[][2] = {{0, -3},  {1, -3},  {2, -3},  {3, -3}, {3, -2}, {3, -1},  {3, 0},
                         {3, 1},   {3, 2},   {3, 3},   {2, 3},  {1, 3},  {0, 3},   {-1, 3},
                         {-2, 3},  {-3, 3},  {-3, 2},  {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2},
                         {-3, -3}, {-2, -3}, {-1, -3}, {7, -1}, {-7, 1}, {1, 7},   {-1, -7}};
  for (const auto& e : ends) {
    color();
    ops.Line(at(cx + e[0] * 13), at(cy + e[1] * 11), at(cx + e[0] * w / 2), at(cy + e[1] * h / 2));
  }
  for (auto [x1, y1, x2, y2] : {std::tuple{-10, -10, -1, h + 10},
                                {w, 0, w + 50, h},
                                {-50, h + 5, w + 50, h + 1},
                                {-2000, -1500, 2000, 1499},
                                {0, 0, w - 1, h - 1},
                                {w - 1, 0, 0, h - 1},
                                {250, 100, 262, 106},
                                {262, 99, 250, 105},
                                {10, 1, 11, 0}}) {
    color();
    ops.Line(at(x1), at(y1), at(x2), at(y2));
  }

  for (auto [x1, x2, y] : {std::tuple{-5, w + 5, 3},
                           {w - 1, 0, h - 1},
                           {10, 10, 10},
                           {20, 5, 12},
                           {0, 639, 102},
                           {300, 200, 101},
                           {w, w + 9, 20},
                           {3, 4, h},
                           {7, 8, 14}}) {
    color();
    ops.HLine(at(x1), at(x2), at(y));
  }
  for (auto [x, y1, y2] : {std::tuple{0, -5, h + 5},
                           {w - 1, h - 1, 0},
                           {17, 40, 40},
                           {256, 90, 110},
                           {255, 110, 90},
                           {-1, 0, 10},
                           {w, 0, 10}}) {
    color();
    ops.VLine(at(x), at(y1), at(y2));
  }
  for (auto [x1, y1, x2, y2] : {std::tuple{5, 5, 5, 5},
                                {7, 30, 7, 40},
                                {30, 20, 3, 44},
                                {w - 20, h - 15, w + 30, h + 30},
                                {-30, -30, 12, 9},
                                {240, 95, 300, 110},
                                {w, 0, w + 5, 5},
                                {100, 60, 164, 61}}) {
    color();
    ops.Bar(at(x1), at(y1), at(x2), at(y2));
  }

  for (auto [x1, y1, x2, y2, x3, y3] : {std::tuple{0, 0, 10, 10, 0, 10},
                                        {10, 10, 0, 10, 0, 0},
                                        {5, 7, 50, 7, 90, 7},
                                        {100, -50, 0, 100, 200, 100},
                                        {0, 0, w - 1, 100, 0, h - 1},
                                        {-40, 20, 60, 50, 10, 90},
                                        {w + 40, 60, w - 60, 20, w - 10, 110},
                                        {cx, h - 30, cx + 90, h + 40, cx - 70, h + 10},
                                        {200, 90, 320, 115, 240, 130},
                                        {50, 150, 52, 151, 49, 160}}) {
    color();
    ops.FlatTriangle(at(x1), at(y1), at(x2), at(y2), at(x3), at(y3));
  }
}

std::vector<uint8_t> DrawOnScreen(int row) {
  EXPECT_TRUE(fixture::OpenScreen(row));
  const ModeEntry& m = ModeRow(row);
  EXPECT_EQ(adapter::PictureWidth(), m.Width) << "row " << row;
  DrawScript(ScreenOps, static_cast<int16_t>(m.Width), static_cast<int16_t>(m.Height));
  std::vector<uint8_t> p = Shot().Pixels;
  fixture::CloseScreen();
  return p;
}

std::vector<uint8_t> DrawOnImage() {
  fixture::ResetAll();
  Image* image = NewImage(320, 200, 8, ImageChunky);
  EXPECT_NE(image, nullptr);
  SetImageTarget(*image);
  DrawScript(ImageOps, 320, 200);
  std::vector<uint8_t> p(image->Data[0], image->Data[0] + image->PlaneSize);
  FreeImage(image);
  return p;
}

void ExpectSame(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got, int width,
                const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  int misses = 0;
  size_t inked = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    inked += want[i] != 0;
    if (want[i] != got[i] && ++misses <= 8) {
      ADD_FAILURE() << what << ": pixel (" << i % width << ", " << i / width << ") is "
                    << int{got[i]} << ", expected " << int{want[i]};
    }
  }
  EXPECT_EQ(misses, 0) << what;
  EXPECT_GT(inked, want.size() / 10) << what << ": the script drew little";
}

TEST(CrossDriver, Planar640x480AndBanked640x480Agree) {
  std::vector<uint8_t> planar = DrawOnScreen(4);
  std::vector<uint8_t> banked = DrawOnScreen(10);
  ExpectSame(planar, banked, 640, "banked (row 10) against planar (row 4)");
}

TEST(CrossDriver, Planar320x200LinearAndImageAgree) {
  std::vector<uint8_t> linear = DrawOnScreen(8);
  std::vector<uint8_t> planar = DrawOnScreen(1);
  std::vector<uint8_t> image = DrawOnImage();
  ExpectSame(linear, planar, 320, "planar (row 1) against linear (row 8)");
  ExpectSame(linear, image, 320, "kind-2 image against linear (row 8)");
}

// The same rule on the screen of every driver: one row of each kind and size
// (a planar page past 64 KB, banked pages of four and twelve banks).
class EveryDriver : public ScreenRowTest {};

TEST_P(EveryDriver, ClearPaintsThePageWhateverTheViewport) {
  Viewport = {10, 20, 100, 80};
  FillColor = 9;
  ScreenOps.Clear();
  ExpectPicture([](int, int) { return 9; }, "clear");
}

// Text, glyphs, bitmaps and images given as null pointers are nothing to draw:
// the page keeps its colour, where ink everywhere would show.
TEST_P(EveryDriver, NullTextGlyphsBitmapsAndImagesDrawNothing) {
  std::memset(Font.Glyphs, 0xFF, sizeof Font.Glyphs);
  const char* noName = nullptr;
  const struct {
    const char* what;
    void (*draw)();
  } cases[] = {
      {"OutText of a null C string",
       [] { ScreenOps.OutText(8, 8, static_cast<const char*>(nullptr)); }},
      {"OutChars of null codes", [] { ScreenOps.OutChars(8, 8, nullptr, 5); }},
      {"DrawGlyph of null rows", [] { ScreenOps.DrawGlyph(8, 8, nullptr, 16); }},
      {"PutBitmap of null bits", [] { ScreenOps.PutBitmap(8, 8, nullptr, 2, 16); }},
      {"PutImage of no image", [] { ScreenOps.PutImage(8, 8, nullptr); }},
  };
  for (const auto& c : cases) {
    FillColor = 3;
    ScreenOps.Clear();
    DrawColor = 12;
    c.draw();
    ExpectPicture([](int, int) { return 3; }, c.what);
  }
  // A name a program never set, and the same call once it is set (a page past
  // 64 KB shows the glyph twice, so only its own place is looked at).
  ScreenOps.OutText(8, 8, noName);
  ExpectPicture([](int, int) { return 3; }, "OutText of a null name");
  const char* name = "A";
  ScreenOps.OutText(8, 8, name);
  const Picture p = Shot();
  for (auto [x, y, want] :
       {std::tuple{8, 8, 12}, {15, 23, 12}, {7, 8, 3}, {16, 8, 3}, {8, 24, 3}}) {
    EXPECT_EQ(p(x, y), want) << "OutText of the name at (" << x << ", " << y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryDriver, ::testing::Values(1, 4, 6, 8, 10, 12), RowName);

// Text on the rows whose pages do not wrap: a wrapped page shows it twice.
class TextOnEveryDriver : public ScreenRowTest {};

TEST_P(TextOnEveryDriver, AdvancesByWidthsOnlyWhereTheDriverTakesThem) {
  std::memset(&Font.Glyphs[16 * 'A'], 0x80, 16);  // column 0 of every row
  std::memset(&Font.Glyphs[16 * 'B'], 0x80, 16);
  Font.Widths[uint8_t{'A'}] = 5;
  // The banked driver always advances by the widths, the others only when
  // Proportional is exactly 1.
  const bool always = ModeRow(Row()).Kind == KindVesa;
  for (uint8_t proportional : {1, 0, 2}) {
    Font.Proportional = proportional;
    FillColor = 3;
    ScreenOps.Clear();
    DrawColor = 12;
    ScreenOps.OutText(250, 95, "AB");  // rows 95 to 110 cross a bank's end at row 102 in 640 wide
    const int second = always || proportional == 1 ? 255 : 258;
    ExpectPicture(
        [&](int x, int y) { return y >= 95 && y < 111 && (x == 250 || x == second) ? 12 : 3; },
        "Proportional " + std::to_string(proportional));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TextOnEveryDriver, ::testing::Values(1, 4, 8, 10, 12), RowName);

// ---- Grabs ------------------------------------------------------------------

// Never 0 and never GrabBackground; a grab shifted by a row, a column or a 64 KB
// bank reads other values.
uint8_t GrabPattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 31) % 250 + 1); }
constexpr uint8_t GrabBackground = 0xFF;
constexpr int GrabW = 40, GrabH = 30;

struct GrabCase {
  std::string name;
  int x, y;  // the rectangle's top-left corner
};

std::vector<GrabCase> GrabCases(int w, int h) {
  std::vector<GrabCase> cases = {
      {"inside", w / 3, h / 3},
      {"cut by the left edge", -15, h / 3},
      {"cut by the right edge", w - 25, h / 3},
      {"cut by the top edge", w / 3, -12},
      {"cut by the bottom edge", w / 3, h - 18},
      {"over the top-left corner", -15, -12},
      {"over the bottom-right corner", w - 25, h - 18},
      {"just left of the target", -GrabW, h / 3},
      {"just right of it", w, h / 3},
      {"just above it", w / 3, -GrabH},
      {"just below it", w / 3, h},
      {"far outside", -30000, 30000},
  };
  // Rows that cross the end of the first bank, within a row where the page's
  // width puts the end there.
  if (w * h > 65536)
    cases.push_back({"across a bank's end", std::max(0, 65536 % w - 20), 65536 / w - 10});
  return cases;
}

// On a target of w x h filled with GrabPattern, each rectangle of GrabCases is
// grabbed under a clip that leaves it out (a grab takes the target's pixels,
// whatever the clip), its pixels outside the target 0, then put back at the
// middle of the cleared target: that rectangle shows the grab and nothing else
// changes.
template <class Ops>
void ExpectGrabsPutBack(const Ops& ops, Rect& clip, int w, int h) {
  auto at = [](int v) { return static_cast<int16_t>(v); };
  const Rect whole = clip;
  const int putX = w / 2 - GrabW / 2, putY = h / 2 - GrabH / 2;
  for (const GrabCase& c : GrabCases(w, h)) {
    SCOPED_TRACE(c.name);
    auto grabbed = [&](int i, int j) {
      const int x = c.x + i, y = c.y + j;
      return x >= 0 && x < w && y >= 0 && y < h ? GrabPattern(x, y) : 0;
    };
    int misses = 0;
    auto expect = [&misses](int got, int want, const char* where, int x, int y) {
      if (got != want && ++misses <= 5) {
        ADD_FAILURE() << where << " (" << x << ", " << y << ") is " << got << ", expected " << want;
      }
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        DrawColor = GrabPattern(x, y);
        ops.PutPixel(at(x), at(y));
      }
    }
    clip = {0, 0, 3, 3};
    Image* grab = ops.GetImage(at(c.x), at(c.y), GrabW, GrabH);
    clip = whole;
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->Kind, ImageChunky);
    ASSERT_EQ(grab->Width, GrabW);
    ASSERT_EQ(grab->Height, GrabH);
    for (int j = 0; j < GrabH; ++j) {
      for (int i = 0; i < GrabW; ++i)
        expect(grab->Data[0][j * GrabW + i], grabbed(i, j), "grab pixel", i, j);
    }

    FillColor = GrabBackground;
    ops.Clear();
    ops.PutImage(at(putX), at(putY), grab);
    FreeImage(grab);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int i = x - putX, j = y - putY;
        const bool put = i >= 0 && i < GrabW && j >= 0 && j < GrabH;
        expect(ops.GetPixel(at(x), at(y)), put ? grabbed(i, j) : GrabBackground, "pixel", x, y);
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

class GrabOnEveryDriver : public ScreenRowTest {};

TEST_P(GrabOnEveryDriver, PutsBackThePixelsWithZeroOutsideThePage) {
  const ModeEntry& m = ModeRow(Row());
  ExpectGrabsPutBack(ScreenOps, Viewport, m.Width, m.Height);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrabOnEveryDriver, ::testing::Values(8, 9, 10, 11, 12, 13), RowName);

TEST(CrossDriver, GrabOfAChunkyImagePutsBackThePixelsWithZeroOutsideTheImage) {
  fixture::ResetAll();
  Image* image = NewImage(200, 120, 8, ImageChunky);
  ASSERT_NE(image, nullptr);
  SetImageTarget(*image);
  ExpectGrabsPutBack(ImageOps, ImageTarget.Clip, 200, 120);
  FreeImage(image);
  fixture::ResetAll();
}

}  // namespace
