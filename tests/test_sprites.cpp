// Sprites on every surface: the transparent put, the stretched put (with and
// without its transparent colour) and the plain put of images the size of a
// screen, on the linear, banked and planar screens and on both kinds of image
// target, a screen image among them, each case against a picture the test
// works out itself from the documented rule; the grab into an image and the
// exclusive-or of the 256-colour kinds.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "screen/screen.h"
#include "shapes/shapes.h"
#include "system/heap.h"
#include "tests/screen_fixture.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

// A surface to draw on: a mode row's screen, or an image target of a kind and
// size (made on the demo's screen, which gives the palette).
struct Surface {
  const char* Name;
  int Row;            // the screen's row, or 8 under an image target
  uint8_t ImageKind;  // 0: the screen itself
  uint16_t Width, Height;
  bool ScreenImage;  // the image target made by NewScreenImage
};

const Surface Surfaces[] = {
    {"linear 320x200", 8, 0, 320, 200, false},
    {"banked 640x480", 10, 0, 640, 480, false},
    {"planar 320x200", 1, 0, 320, 200, false},
    {"chunky image 201x151", 8, ImageChunky, 201, 151, false},
    {"planar image 201x151", 8, ImagePlanar, 201, 151, false},
    {"screen image 1280x1024", 8, ImageChunky, 1280, 1024, true},
};

bool SixteenColours(const Surface& s) {
  return s.ImageKind == ImagePlanar || (s.ImageKind == 0 && ModeRow(s.Row).Colors == 16);
}

// The surface opened: its routines and clip, and its pixels read back through
// the adapter's picture (screens) or the image's own layout (image targets).
class Opened {
 public:
  explicit Opened(const Surface& s) : surface_(s) {
    EXPECT_TRUE(fixture::OpenScreen(s.Row)) << s.Name;
    if (s.ImageKind != 0) {
      image_ = s.ScreenImage
                   ? NewScreenImage(s.Width, s.Height)
                   : NewImage(s.Width, s.Height, s.ImageKind == ImagePlanar ? 4 : 8, s.ImageKind);
      EXPECT_NE(image_, nullptr);
      EXPECT_TRUE(SetImageTarget(*image_));
    }
  }
  ~Opened() {
    FreeImage(image_);
    fixture::CloseScreen();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  bool OnScreen() const { return surface_.ImageKind == 0; }
  Rect& Clip() { return OnScreen() ? Viewport : ImageTarget.Clip; }
  PutTransparentOp PutTransparent() const {
    return OnScreen() ? ScreenOps.PutTransparent : ImageOps.PutTransparent;
  }
  PutStretchedOp PutStretched() const {
    return OnScreen() ? ScreenOps.PutStretched : ImageOps.PutStretched;
  }
  PutImageOp PutImage() const { return OnScreen() ? ScreenOps.PutImage : ImageOps.PutImage; }
  HLineOp HLine() const { return OnScreen() ? ScreenOps.HLine : ImageOps.HLine; }

  // Rows of colours that no source pixel of the tests has (none is 0 or 255,
  // and below 16 on a 16-colour surface).
  static uint8_t Stripe(int y, bool sixteen) {
    return static_cast<uint8_t>(sixteen ? 1 + (y * 5) % 13 : 1 + (y * 7) % 253);
  }
  void Stripes() {
    const bool sixteen = SixteenColours(surface_);
    for (int y = 0; y < surface_.Height; ++y) {
      DrawColor = Stripe(y, sixteen);
      if (surface_.ImageKind != ImagePlanar) {
        HLine()(0, static_cast<int16_t>(surface_.Width - 1), static_cast<int16_t>(y));
        continue;
      }
      // A planar image has no lines of its own: pixel by pixel.
      for (int x = 0; x < surface_.Width; ++x) {
        ImageOps.PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
      }
    }
  }

  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out(size_t{surface_.Width} * surface_.Height);
    if (OnScreen()) {
      const Picture p = Shot();
      EXPECT_EQ(p.Width, surface_.Width);
      EXPECT_EQ(p.Height, surface_.Height);
      if (p.Pixels.size() == out.size()) out = p.Pixels;
      return out;
    }
    for (uint32_t y = 0; y < surface_.Height; ++y) {
      for (uint32_t x = 0; x < surface_.Width; ++x) {
        out[y * surface_.Width + x] = ImagePixel(*image_, x, y);
      }
    }
    return out;
  }

 private:
  const Surface& surface_;
  Image* image_ = nullptr;
};

// A source image whose values include 0 and 255 at many places: a chunky one
// (NewScreenImage past NewImage's limit) or a planar one with the values' low
// four bits.
struct Source {
  Image* Picture = nullptr;
  std::vector<uint8_t> Values;
  uint16_t Width = 0, Height = 0;

  Source(uint16_t w, uint16_t h, uint8_t kind) : Width(w), Height(h) {
    Values.resize(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t v = static_cast<uint8_t>(x * 37 + y * 91 + 5);
        if ((x + y) % 4 == 0) v = 0;
        if ((x + 2 * y) % 5 == 0) v = 255;
        if (kind == ImagePlanar) v &= 15;
        Values[y * w + x] = v;
      }
    }
    if (kind == ImagePlanar) {
      Picture = NewImage(w, h, 4, ImagePlanar);
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          for (int p = 0; p < 4; ++p) {
            if ((Values[y * w + x] >> p & 1) != 0) {
              Picture->Data[p][y * Picture->BytesPerRow + x / 8] |=
                  static_cast<uint8_t>(0x80 >> (x % 8));
            }
          }
        }
      }
    } else {
      Picture =
          uint32_t{w} * h > MaxPlaneSize ? NewScreenImage(w, h) : NewImage(w, h, 8, ImageChunky);
      std::memcpy(Picture->Data[0], Values.data(), Values.size());
    }
  }
  ~Source() { FreeImage(Picture); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
};

enum class Call { Transparent, Stretched, Plain };

// Where a case puts its image: at an edge's offset (0 the left or top edge, 1
// the middle, 2 the right or bottom edge, the surface's width or height).
struct Place {
  int Anchor, Offset;
  int On(int size) const { return Anchor * size / 2 + Offset; }
};

struct Case {
  const char* Name;
  Call How;
  Place X, Y;
  int W, H;    // the source's size; 0: the surface's
  int TW, TH;  // the target rectangle's; 0: the source's (for Stretched: 0 means W)
  uint16_t Transparent;
  bool Inset;      // the clip 10 pixels inside the surface's bounds
  uint8_t Planar;  // a planar source (16-colour surfaces only)
};

constexpr Place Left{0, 0}, Middle{1, 0}, Top{0, 0};
const Case Cases[] = {
    {"plain inside", Call::Stretched, Middle, Middle, 9, 7, 0, 0, NoTransparent, false, 0},
    {"transparent 0", Call::Transparent, Middle, Middle, 9, 7, 0, 0, 0, false, 0},
    {"transparent 255", Call::Transparent, Middle, Middle, 9, 7, 0, 0, 255, false, 0},
    {"clipped left", Call::Transparent, {0, -4}, Middle, 9, 7, 0, 0, 0, false, 0},
    {"clipped top", Call::Transparent, Middle, {0, -3}, 9, 7, 0, 0, 255, false, 0},
    {"clipped right", Call::Transparent, {2, -5}, Middle, 9, 7, 0, 0, 0, false, 0},
    {"clipped bottom", Call::Transparent, Middle, {2, -2}, 9, 7, 0, 0, 255, false, 0},
    {"off the left", Call::Transparent, {0, -9}, Middle, 9, 7, 0, 0, 0, false, 0},
    {"off the bottom", Call::Stretched, Middle, {2, 0}, 9, 7, 18, 14, 0, false, 0},
    {"far off", Call::Stretched, {0, -30000}, {0, 30000}, 9, 7, 0, 0, 0, false, 0},
    {"clipped by the clip", Call::Transparent, {0, 6}, {0, 7}, 9, 7, 0, 0, 0, true, 0},
    {"stretch by 1", Call::Stretched, Middle, Middle, 11, 5, 11, 5, 255, false, 0},
    {"stretch by 3", Call::Stretched, Middle, Middle, 9, 7, 27, 21, 0, false, 0},
    {"stretch by 3 over a corner", Call::Stretched, {0, -5}, {0, -4}, 9, 7, 27, 21, 0, false, 0},
    {"stretch by a half", Call::Stretched, Middle, Middle, 10, 8, 5, 4, 255, false, 0},
    {"stretch odd sizes up", Call::Stretched, Middle, Middle, 7, 5, 13, 9, 0, false, 0},
    {"stretch odd sizes down", Call::Stretched, Middle, Middle, 13, 9, 7, 5, NoTransparent, false,
     0},
    {"stretch past every edge",
     Call::Stretched,
     {0, -10},
     {0, -10},
     9,
     7,
     -20,
     -20,
     NoTransparent,
     false,
     0},
    {"stretch to nothing", Call::Stretched, Middle, Middle, 9, 7, 0, -1, NoTransparent, false, 0},
    {"a screen's picture, plain",
     Call::Plain,
     {0, -7},
     {0, -5},
     0,
     0,
     0,
     0,
     NoTransparent,
     false,
     0},
    {"a screen's picture, transparent",
     Call::Transparent,
     {0, 6},
     {0, -3},
     0,
     0,
     0,
     0,
     0,
     false,
     0},
    {"planar source, transparent 0", Call::Transparent, {2, -5}, Top, 9, 7, 0, 0, 0, false, 1},
    {"planar source, stretch by 3", Call::Stretched, Left, Middle, 9, 7, 27, 21, 0, false, 1},
};

// What the case should leave: the stripes, and inside the clip each pixel of
// the target rectangle the source pixel under its centre, but for the
// transparent ones. TW or TH at or below 0 count from the surface's size.
std::vector<uint8_t> Expected(const Surface& s, const Case& c, const Source& source, int x, int y,
                              int tw, int th, const Rect& clip) {
  const bool sixteen = SixteenColours(s);
  std::vector<uint8_t> out(size_t{s.Width} * s.Height);
  for (int py = 0; py < s.Height; ++py) {
    for (int px = 0; px < s.Width; ++px)
      out[size_t(py) * s.Width + px] = Opened::Stripe(py, sixteen);
  }
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      const int px = x + tx, py = y + ty;
      if (px < clip.X1 || px > clip.X2 || py < clip.Y1 || py > clip.Y2) continue;
      const int sx = (2 * tx + 1) * source.Width / (2 * tw);
      const int sy = (2 * ty + 1) * source.Height / (2 * th);
      const uint8_t v = source.Values[size_t(sy) * source.Width + sx];
      if (v == c.Transparent) continue;
      out[size_t(py) * s.Width + px] = sixteen ? v & 15 : v;
    }
  }
  return out;
}

void Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, uint16_t width,
             const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  int misses = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i] && ++misses <= 5) {
      ADD_FAILURE() << what << ": pixel (" << i % width << ", " << i / width << ") is "
                    << int{got[i]} << ", expected " << int{want[i]};
    }
  }
  EXPECT_EQ(misses, 0) << what;
}

class Sprites : public ::testing::TestWithParam<int> {};

TEST_P(Sprites, EveryCaseLeavesThePictureOfTheRule) {
  const Surface& s = Surfaces[GetParam()];
  for (const Case& c : Cases) {
    const bool sixteen = SixteenColours(s);
    if (c.Planar != 0 && !sixteen) continue;        // planar images are put on 16-colour surfaces
    if (c.How == Call::Plain && sixteen) continue;  // only the 256-colour kinds put these whole
    const uint16_t w = static_cast<uint16_t>(c.W > 0 ? c.W : s.Width);
    const uint16_t h = static_cast<uint16_t>(c.H > 0 ? c.H : s.Height);
    Opened surface(s);
    SCOPED_TRACE(std::string(s.Name) + ", " + c.Name);
    Source source(w, h, c.Planar != 0 ? ImagePlanar : ImageChunky);
    ASSERT_NE(source.Picture, nullptr);
    surface.Stripes();
    if (c.Inset) {
      Rect& clip = surface.Clip();
      clip = {10, 10, static_cast<int16_t>(s.Width - 11), static_cast<int16_t>(s.Height - 11)};
    }
    const Rect clip = surface.Clip();
    const int x = c.X.On(s.Width), y = c.Y.On(s.Height);
    int tw = w, th = h;
    if (c.How == Call::Stretched && (c.TW != 0 || c.TH != 0)) {
      tw = c.TW > 0 ? c.TW : s.Width - c.TW;
      th = c.TH > 0 ? c.TH : c.TH == 0 ? 0 : s.Height - c.TH;
      if (c.TH == -1) tw = th = 0;
    }
    const auto at = [](int v) { return static_cast<int16_t>(v); };
    switch (c.How) {
      case Call::Transparent:
        surface.PutTransparent()(at(x), at(y), source.Picture, static_cast<uint8_t>(c.Transparent));
        break;
      case Call::Stretched:
        surface.PutStretched()(at(x), at(y), static_cast<uint16_t>(tw), static_cast<uint16_t>(th),
                               source.Picture, c.Transparent);
        break;
      case Call::Plain: surface.PutImage()(at(x), at(y), source.Picture); break;
    }
    const std::vector<uint8_t> want = Expected(s, c, source, x, y, tw, th, clip);
    Compare(surface.Pixels(), want, s.Width, "the put");
    if (c.How == Call::Transparent) {
      // The stretched put at the image's own size is the same put.
      const Rect kept = surface.Clip();
      surface.Clip() = {0, 0, static_cast<int16_t>(s.Width - 1),
                        static_cast<int16_t>(s.Height - 1)};
      surface.Stripes();
      surface.Clip() = kept;
      surface.PutStretched()(at(x), at(y), w, h, source.Picture, c.Transparent);
      Compare(surface.Pixels(), want, s.Width, "the stretched put by 1");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Sprites, ::testing::Range(0, int{std::size(Surfaces)}),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = Surfaces[info.param].Name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace

namespace {

// The routines that take WriteMode 18h on the 256-colour kinds, and those
// that always store.
struct Drawing {
  const char* Name;
  bool Xors;
  void (*Draw)(const ScreenOpsTable& ops);
};
const Drawing Drawings[] = {
    {"Line", true, [](const ScreenOpsTable& o) { o.Line(-5, 3, 300, 150); }},
    {"steep Line", true, [](const ScreenOpsTable& o) { o.Line(40, 199, 47, -9); }},
    {"HLine", true, [](const ScreenOpsTable& o) { o.HLine(330, 17, 60); }},
    {"VLine", true, [](const ScreenOpsTable& o) { o.VLine(100, 250, 2); }},
    {"OutText", true, [](const ScreenOpsTable& o) { o.OutText(-3, 20, "Xor Text!"); }},
    {"PutPixel", false, [](const ScreenOpsTable& o) { o.PutPixel(10, 10); }},
    {"Bar", false, [](const ScreenOpsTable& o) { o.Bar(5, 5, 60, 30); }},
    {"FlatTriangle", false, [](const ScreenOpsTable& o) { o.FlatTriangle(0, 0, 90, 20, 30, 80); }},
};

// The image target's routines as a screen table, so one drawing serves both.
ScreenOpsTable AsScreenOps(const ImageOpsTable& i) {
  ScreenOpsTable o = NoScreenOps;
  o.Line = i.Line;
  o.HLine = i.HLine;
  o.VLine = i.VLine;
  o.OutText = i.OutText;
  o.PutPixel = i.PutPixel;
  o.Bar = i.Bar;
  o.FlatTriangle = i.FlatTriangle;
  return o;
}

// On every 256-colour surface: a drawing in WriteMode 18h changes exactly the
// pixels it sets in replace mode, each to the stripe's colour exclusive-or
// DrawColor, and the same drawing again gives the stripes back; Bar, PutPixel
// and FlatTriangle store under either mode.
TEST(ExclusiveOr, TheLinesAndTextOfThe256ColourKindsTakeIt) {
  for (int surfaceIndex : {0, 1, 3, 5}) {
    const Surface& s = Surfaces[surfaceIndex];
    for (const Drawing& d : Drawings) {
      SCOPED_TRACE(std::string(s.Name) + ", " + d.Name);
      Opened surface(s);
      // Some ink in the blank font, and advances for the banked driver's text.
      Font.Glyphs[16 * 'X' + 3] = 0xFF;
      std::memset(Font.Widths, 8, sizeof Font.Widths);
      for (const char ch : std::string("or Tt!")) Font.Glyphs[16 * ch + 5] = 0x5A;
      const ScreenOpsTable ops = surface.OnScreen() ? ScreenOps : AsScreenOps(ImageOps);
      // The pixels the drawing sets, in replace mode on a blank surface.
      DrawColor = FillColor = 0;
      surface.Stripes();
      for (int y = 0; y < s.Height; ++y)
        ops.HLine(0, static_cast<int16_t>(s.Width - 1), static_cast<int16_t>(y));
      DrawColor = FillColor = 0xA5;
      WriteMode = WriteReplace;
      d.Draw(ops);
      const std::vector<uint8_t> set = surface.Pixels();

      surface.Stripes();
      const std::vector<uint8_t> stripes = surface.Pixels();
      DrawColor = FillColor = 0xA5;
      WriteMode = WriteXor;
      d.Draw(ops);
      std::vector<uint8_t> want = stripes;
      for (size_t i = 0; i < want.size(); ++i) {
        if (set[i] == 0xA5) want[i] = d.Xors ? want[i] ^ 0xA5 : 0xA5;
      }
      Compare(surface.Pixels(), want, s.Width, "drawn once");
      d.Draw(ops);
      if (d.Xors) Compare(surface.Pixels(), stripes, s.Width, "drawn twice");
      WriteMode = WriteReplace;
    }
  }
}

// GrabImage copies the rectangle of the image's size into it, a screen image
// too; pixels outside the surface keep what they held. GetScreenImage grabs a
// whole screen into a new screen image.
TEST(Grabs, TheRectangleGoesIntoTheImageAndTheRestKeepsItsPixels) {
  for (int surfaceIndex : {0, 1, 3, 5}) {
    const Surface& s = Surfaces[surfaceIndex];
    SCOPED_TRACE(s.Name);
    Opened surface(s);
    surface.Stripes();
    Viewport = ImageTarget.Clip = {5, 5, 6, 6};  // the clip does not cut a grab
    const GrabImageOp grab = surface.OnScreen() ? ScreenOps.GrabImage : ImageOps.GrabImage;
    struct At {
      int X, Y;
      uint16_t W, H;
    };
    for (const At a : {At{3, 4, 17, 9}, At{-6, -2, 11, 7}, At{s.Width - 5, s.Height - 3, 9, 8},
                       At{-20, 0, 9, 3}, At{0, 0, s.Width, s.Height}}) {
      Image* into = uint32_t{a.W} * a.H > MaxPlaneSize ? NewScreenImage(a.W, a.H)
                                                       : NewImage(a.W, a.H, 8, ImageChunky);
      ASSERT_NE(into, nullptr);
      std::memset(into->Data[0], 0xEE, into->PlaneSize);
      grab(static_cast<int16_t>(a.X), static_cast<int16_t>(a.Y), into);
      int misses = 0;
      for (int y = 0; y < a.H; ++y) {
        for (int x = 0; x < a.W; ++x) {
          const int px = a.X + x, py = a.Y + y;
          const bool inside = px >= 0 && px < s.Width && py >= 0 && py < s.Height;
          const uint8_t want = inside ? Opened::Stripe(py, false) : 0xEE;
          misses += into->Data[0][y * a.W + x] != want;
        }
      }
      EXPECT_EQ(misses, 0) << "at " << a.X << ", " << a.Y << ", " << a.W << " x " << a.H;
      FreeImage(into);
    }
    if (surface.OnScreen()) {
      Image* whole = GetScreenImage(-1, 0, s.Width, s.Height);
      ASSERT_NE(whole, nullptr);
      EXPECT_EQ(whole->Width, s.Width);
      for (int y = 0; y < s.Height; ++y) {
        EXPECT_EQ(whole->Data[0][y * s.Width], 0) << "left of the screen, row " << y;
        EXPECT_EQ(whole->Data[0][y * s.Width + 1], Opened::Stripe(y, false)) << "row " << y;
      }
      FreeImage(whole);
    }
  }
  // A 16-colour screen grabs nothing into a 256-colour image.
  ASSERT_TRUE(fixture::OpenScreen(1));
  EXPECT_EQ(GetScreenImage(0, 0, 320, 200), nullptr);
  fixture::CloseScreen();
}

}  // namespace
