// Pictures the size of a screen: screen images made and refused, the heap
// running short without ending the program (where NewImage still ends it),
// every image-target routine on a screen image against the same drawing on a
// small image, big pictures loaded by their own PCX call, and pictures saved
// from images and from the screen, read back by LoadPcx and by netpbm's and
// ImageMagick's readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/pcx_writer.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/heap.h"
#include "tests/screen_fixture.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

// Each test works on files in a scratch folder of its own, named by process id so that test
// processes running side by side stay apart. The folder is emptied before use and removed
// afterwards, and the base fixture is set up first and torn down last.
class PictureTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    dir_ = fs::temp_directory_path() / ("tube-pictures-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Several tests lower the heap limit, and a fatal assertion can leave one before it puts the
    // limit back. TearDown still runs then, so resetting here keeps the next test from starting
    // short of memory.
    SetHeapLimit(DefaultHeapLimit);
    fs::remove_all(dir_);
    ScreenTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Gives w * h bytes, row after row with no padding, each value wrapping at 256: (10, 2) gives 30 +
// 22 + 1 = 53, and (100, 0) gives 314, stored as 58. The x / 7 term matters in wide pictures,
// because x * 3 alone would repeat every 256 columns and hide a shift of that distance.
std::vector<uint8_t> Pattern(uint32_t w, uint32_t h) {
  std::vector<uint8_t> v(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) v[y * w + x] = static_cast<uint8_t>(x * 3 + y * 11 + x / 7);
  }
  return v;
}

TEST_F(PictureTest, ScreenImagesHoldAnySideUpToTheLargestScreen) {
  struct Size {
    uint16_t W, H;
    bool Made;
  };
  // The sizes sit on both sides of each limit. 1281 x 1 and 1 x 1025 hold few pixels, so they can
  // only be refused by checking each side on its own and not the area. A zero on either side is
  // refused as well.
  for (const Size s : {Size{1280, 1024, true}, Size{1, 1, true}, Size{640, 480, true},
                       Size{1024, 768, true}, Size{1281, 1, false}, Size{1, 1025, false},
                       Size{0, 5, false}, Size{5, 0, false}, Size{65535, 65535, false}}) {
    SCOPED_TRACE(std::to_string(s.W) + " x " + std::to_string(s.H));
    const uint32_t before = HeapInUse();
    Image* image = NewScreenImage(s.W, s.H);
    ASSERT_EQ(image != nullptr, s.Made);
    if (image == nullptr) {
      EXPECT_EQ(HeapInUse(), before);
      continue;
    }
    EXPECT_EQ(image->Kind, ImageChunky);
    EXPECT_EQ(image->Width, s.W);
    EXPECT_EQ(image->Height, s.H);
    EXPECT_EQ(image->BytesPerRow, s.W);
    EXPECT_EQ(image->PlaneSize, uint32_t{s.W} * s.H);
    EXPECT_EQ(image->PlaneCount, 1);
    EXPECT_EQ(image->Bits, 8);
    // The pixels must come back zeroed. The tests that draw into a new screen image rely on this
    // when they expect 0 wherever nothing was drawn.
    EXPECT_EQ(std::count(image->Data[0], image->Data[0] + image->PlaneSize, 0),
              static_cast<ptrdiff_t>(image->PlaneSize));
    // The heap's count is exact, with no rounding or block overhead: a 640 x 480 image takes
    // 307200 bytes plus its header. The tests below that set the limit to the byte depend on it.
    EXPECT_EQ(HeapInUse(), before + sizeof(Image) + image->PlaneSize);
    FreeImage(image);
    EXPECT_EQ(HeapInUse(), before);
  }
}

// Short of memory, for the pixels or for the header itself, a screen image is
// refused, with nothing kept, and the program goes on; HeapMemAvail says why.
TEST_F(PictureTest, AHeapTooShortForAScreenImageRefusesIt) {
  const uint32_t before = HeapInUse();
  // With 0 or 10 bytes the header itself does not fit. With sizeof(Image) the header fits but no
  // pixels do, and the last value is one byte short of the 640 * 480 = 307200 pixels. In the last
  // two cases a header already taken must be given back for HeapInUse to match.
  for (uint32_t room : {0u, 10u, uint32_t{sizeof(Image)}, uint32_t{sizeof(Image)} + 307199}) {
    SCOPED_TRACE("room " + std::to_string(room));
    // The limit covers all that the heap holds, including what was in use before the test, so the
    // room wanted is added to that.
    SetHeapLimit(before + room);
    EXPECT_EQ(HeapMemAvail(), room);
    EXPECT_EQ(NewScreenImage(640, 480), nullptr);
    EXPECT_EQ(HeapInUse(), before);
  }
  // The exact fit, one byte more than the last refusal, must succeed and leave nothing free.
  SetHeapLimit(before + sizeof(Image) + 307200);
  Image* fits = NewScreenImage(640, 480);
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(HeapMemAvail(), 0u);
  FreeImage(fits);
}

// At the heap's own size screen images of 320 x 200 run out after 261 and the
// program goes on; the 262nd NewImage of that size ends it with the run
// time's error, as it always has.
TEST_F(PictureTest, ScreenImagesRunOutQuietlyWhereTheNewImageOfThePeriodEndsTheProgram) {
  const uint32_t free = HeapMemAvail();
  std::vector<Image*> made;
  while (Image* image = NewScreenImage(320, 200)) made.push_back(image);
  // The whole-number division holds only if each image costs exactly 64000 bytes and a header, and
  // if no space is lost between blocks.
  EXPECT_EQ(made.size(), free / (64000 + sizeof(Image)));
  EXPECT_LT(HeapMaxAvail(), 64000u + sizeof(Image));
  // The images have to go before the exit test, whose child process needs the full heap to reach
  // 261 images of its own.
  for (Image* image : made) FreeImage(image);
  EXPECT_EXIT(
      {
        for (int i = 1; i <= 262; ++i) {
          NewImage(320, 200, 8, ImageChunky);
          // The mark goes to the error stream only after the 261st image has been made. Since the
          // expected text has the run-time error directly after it, the test fails if the program
          // ends at any earlier or later image.
          if (i == 261) std::fputs("261 made\n", stderr);
        }
      },
      ::testing::ExitedWithCode(203), "261 made\nRuntime error 203: heap overflow");
}

// Every routine of the image target draws into the far corner of a 1280 x
// 1024 screen image, clipped to a window there, what it draws into a small
// image at its origin: rows past 800 and offsets past 16 bits change nothing.
TEST_F(PictureTest, EveryImageRoutineDrawsIntoAScreenImageAsIntoASmallOne) {
  // The window covers columns 1111 to 1270 and rows 917 to 1016. Its first pixel lies at offset
  // 917 * 1280 + 1111 = 1174871, far beyond 65535. Nine columns and seven rows of the image remain
  // past the window, so drawing that spills over its right or bottom edge lands on pixels the scan
  // below checks.
  constexpr int W = 160, H = 100, OX = 1111, OY = 917;
  // Changes one row in each 16-byte glyph, a different one for neighbouring characters. For 'B',
  // code 66, byte 16 * 66 + 2 becomes 0x42 | 0x81 = 0xC3. Text drawn with a wrong character or row
  // then shows up in the comparison.
  for (int c = 0; c < 256; ++c) Font.Glyphs[16 * c + c % 16] = static_cast<uint8_t>(c | 0x81);
  Image* sprite = NewImage(13, 11, 8, ImageChunky);
  const std::vector<uint8_t> pattern = Pattern(13, 11);
  std::memcpy(sprite->Data[0], pattern.data(), pattern.size());
  uint8_t glyph[16];
  for (int r = 0; r < 16; ++r) glyph[r] = static_cast<uint8_t>(0x35 * r + 1);

  // The drawing, at offset (ox, oy); what the reading routines give is noted.
  auto draw = [&](int ox, int oy, std::vector<int>& read) {
    // Both runs use the same picture coordinates, and X and Y only shift them. Many points lie
    // outside 0 to 159 and 0 to 99 on purpose, so that clipping is tested at every edge.
    auto X = [ox](int v) { return static_cast<int16_t>(v + ox); };
    auto Y = [oy](int v) { return static_cast<int16_t>(v + oy); };
    FillColor = 9;
    ImageOps.Bar(X(-5), Y(3), X(40), Y(30));
    ImageOps.ShadedTriangle(X(10), Y(-20), X(150), Y(40), X(30), Y(99), 20, 200, 90);
    FillColor = 33;
    ImageOps.FlatTriangle(X(100), Y(10), X(170), Y(90), X(60), Y(80));
    DrawColor = 71;
    ImageOps.Line(X(-30), Y(5), X(200), Y(77));
    // The ends are given right to left and one is off the picture, so the routine has to order
    // them as well as clip them.
    ImageOps.HLine(X(150), X(-3), Y(50));
    ImageOps.VLine(X(159), Y(-9), Y(120));
    ImageOps.PutPixel(X(0), Y(0));
    ImageOps.PutPixel(X(159), Y(99));
    // One column past the edge. In the small image this lies outside the image, but in the big one
    // it is a real pixel, column 1271, which only the clip window protects.
    ImageOps.PutPixel(X(160), Y(99));
    DrawColor = 200;
    ImageOps.OutText(X(4), Y(60), "Big pictures");
    ImageOps.DrawGlyph(X(155), Y(90), glyph, 16);
    ImageOps.PutImage(X(-4), Y(88), sprite);
    ImageOps.PutTransparent(X(120), Y(2), sprite, 0);
    ImageOps.PutStretched(X(70), Y(30), 40, 33, sprite, 255);
    ImageOps.SetRunPos(X(20), Y(95));
    ImageOps.WriteRun(50);
    read.push_back(ImageOps.GetPixel(X(21), Y(60)));
    // ReadNext takes no position, so the place to read from must be set first; each of the 30
    // calls then moves on from where the last one stopped.
    ImageOps.SetRunPos(X(0), Y(50));
    for (int i = 0; i < 30; ++i) read.push_back(ImageOps.ReadNext());
    // The rectangle reaches to column 169 and row 109, past the picture's right and bottom edges.
    // What is read there must agree too, although it lies outside the small image but inside the
    // big one.
    Image* got = ImageOps.GetImage(X(150), Y(80), 20, 30);
    for (uint32_t i = 0; i < got->PlaneSize; ++i) read.push_back(got->Data[0][i]);
    // Fills the image GetImage made instead of making another, so one FreeImage is enough for both
    // reads.
    ImageOps.GrabImage(X(1), Y(2), got);
    for (uint32_t i = 0; i < got->PlaneSize; ++i) read.push_back(got->Data[0][i]);
    FreeImage(got);
  };

  Image* small = NewImage(W, H, 8, ImageChunky);
  ASSERT_TRUE(SetImageTarget(*small));
  std::vector<int> smallRead, bigRead;
  draw(0, 0, smallRead);

  Image* big = NewScreenImage(1280, 1024);
  ASSERT_NE(big, nullptr);
  ASSERT_TRUE(SetImageTarget(*big));
  // The edges are inclusive, hence the - 1. The window is set after SetImageTarget has chosen the
  // big image, and it stays in force for the Clear below.
  ImageTarget.Clip = {OX, OY, OX + W - 1, OY + H - 1};
  draw(OX, OY, bigRead);
  EXPECT_EQ(bigRead, smallRead);
  int misses = 0;
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const bool inside = x >= OX && x < OX + W && y >= OY && y < OY + H;
      // Inside the window the small image is the model, its position found by taking the offsets
      // off. Elsewhere the big image must still hold the zeros it was made with.
      const uint8_t want = inside ? small->Data[0][(y - OY) * W + (x - OX)] : 0;
      const int bx = x, by = y;
      // Every differing pixel is counted, but only the first five are reported, so a drawing that
      // is wrong throughout does not flood the output with over a million lines.
      if (big->Data[0][by * 1280 + bx] != want && ++misses <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(misses, 0);
  FillColor = 77;
  // Clear must fill the whole image and not just the clip window, which is why all PlaneSize bytes
  // are counted.
  ImageOps.Clear();
  EXPECT_EQ(std::count(big->Data[0], big->Data[0] + big->PlaneSize, 77),
            static_cast<ptrdiff_t>(big->PlaneSize));
  FreeImage(sprite);
  FreeImage(small);
  FreeImage(big);
}

// A PCX file of a width x height picture of Pattern's pixels with a palette.
std::vector<uint8_t> PictureFile(uint16_t w, uint16_t h) {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<uint8_t>(i * 5);
  const std::vector<uint8_t> pixels = Pattern(w, h);
  return EncodePcx(w, h, pixels.data(), true, rgb.data());
}

TEST_F(PictureTest, LoadScreenPcxReadsPicturesTheSizeOfAScreen) {
  struct Case {
    uint16_t W, H;
    const char* PcxProblemSays;  // LoadPcx's check; empty: it loads them too
  };
  for (const Case c :
       {Case{640, 480, "640 x 480 pixels is more than an image holds (65535 pixels)"},
        Case{1280, 1024, "is more than an image holds"}, Case{641, 3, ""}, Case{64, 31, ""}}) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    const std::string path = Path("big.pcx");
    ASSERT_TRUE(WriteFileBytes(path, PictureFile(c.W, c.H)));
    EXPECT_EQ(ScreenPcxProblem(path), "");
    if (*c.PcxProblemSays != 0) {
      EXPECT_NE(PcxProblem(path).find(c.PcxProblemSays), std::string::npos) << PcxProblem(path);
      EXPECT_EQ(LoadPcx(path, PcxChunky), nullptr);
    }
    Image* image = LoadScreenPcx(path, PcxChunky);
    ASSERT_NE(image, nullptr);
    // The loader rounds an odd width up to even: 641 becomes 642 and 640 stays. The comparison
    // below runs over the extra column too and expects 0 in it.
    const uint16_t even = static_cast<uint16_t>(c.W + (c.W & 1));
    EXPECT_EQ(image->Width, even);
    EXPECT_EQ(image->Height, c.H);
    EXPECT_EQ(ImageTarget.Base, image->Data[0]) << "left as the image target";
    const std::vector<uint8_t> want = Pattern(c.W, c.H);
    int misses = 0;
    for (uint32_t y = 0; y < c.H; ++y) {
      for (uint32_t x = 0; x < even; ++x) {
        misses += ImagePixel(*image, x, y) != (x < c.W ? want[y * c.W + x] : 0);
      }
    }
    EXPECT_EQ(misses, 0);
    FreeImage(image);
  }
}

TEST_F(PictureTest, ScreenPcxProblemNamesWhatLoadScreenPcxRefuses) {
  const std::string path = Path("refused.pcx");
  // The width is tested after rounding: 1281 becomes 1282, over 1280, though 4 rows are well
  // within the limit. The next file has an even width and fails on its height alone, so its
  // message says nothing of rounding.
  ASSERT_TRUE(WriteFileBytes(path, PictureFile(1281, 4)));
  EXPECT_EQ(ScreenPcxProblem(path),
            "1281 x 4 pixels with its width made even is more than a screen image holds "
            "(1280 x 1024)");
  EXPECT_EQ(LoadScreenPcx(path, PcxChunky), nullptr);
  ASSERT_TRUE(WriteFileBytes(path, PictureFile(1000, 1025)));
  EXPECT_EQ(ScreenPcxProblem(path),
            "1000 x 1025 pixels is more than a screen image holds (1280 x 1024)");
  EXPECT_EQ(ScreenPcxProblem(Path("none.pcx")), "not found");

  // Short of heap: said, refused, and the program goes on.
  ASSERT_TRUE(WriteFileBytes(path, PictureFile(800, 600)));
  const uint32_t before = HeapInUse();
  // 800 x 600 needs 480000 bytes, so 100000 is too few. The message gives the exact free amount,
  // which holds only if nothing has been allocated since the limit was set.
  SetHeapLimit(before + 100000);
  EXPECT_EQ(ScreenPcxProblem(path), "more than the heap has free (100000 bytes)");
  EXPECT_EQ(LoadScreenPcx(path, PcxChunky | PcxRemap), nullptr);
  EXPECT_EQ(HeapInUse(), before);
  SetHeapLimit(DefaultHeapLimit);
  // The same file and flags now load, which shows that the heap limit alone caused the refusal.
  Image* image = LoadScreenPcx(path, PcxChunky | PcxRemap);
  EXPECT_NE(image, nullptr);
  FreeImage(image);
}

// The palette of the tests' pictures: entry i in 6-bit values of its own.
void CodePalette() {
  // Each part stays within 0 to 63, and i % 64 with i / 4 together tell all 256 entries apart, so
  // a wrong pixel value always gives a wrong colour. Entry 100 is 36, 51, 25.
  for (int i = 0; i < 256; ++i) {
    SetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i % 64),
                static_cast<uint8_t>((i * 3 + 7) % 64), static_cast<uint8_t>(i / 4));
  }
}
// Widens 6 bits to 8 by repeating the top bits at the bottom, so that 0 stays 0 and 63 becomes 255
// instead of 252; 36 becomes 146.
uint8_t Eight(uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }
// Repeats the formulas of CodePalette in 8-bit form, so the two must be changed together. Value
// 100 gives 146, 207, 101.
std::vector<uint8_t> RgbOf(uint8_t i) {
  return {Eight(i % 64), Eight(static_cast<uint8_t>((i * 3 + 7) % 64)),
          Eight(static_cast<uint8_t>(i / 4))};
}

// A binary PPM's pixels (P6, maxval 255), the width and height put in w and h.
std::vector<uint8_t> ReadPpm(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> w >> h >> max;
  // Reading the maximum leaves the single white space after it in the stream. It has to be
  // skipped, or each colour byte would be taken one place too early.
  in.get();
  if (magic != "P6" || max != 255) return {};
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return rgb;
}

// What the readers of other programs make of a saved picture: each pixel the
// saved palette's colour of its value, at the picture's own size.
void ExpectReadersSee(const std::string& path, const std::vector<uint8_t>& values, int w, int h) {
  const std::string ppm = path + ".ppm";
  const std::string readers[] = {"convert " + path + " " + ppm + " 2>&1",
                                 "pcxtoppm " + path + " > " + ppm + " 2>/dev/null"};
  for (const std::string& command : readers) {
    SCOPED_TRACE(command);
    const std::string tool = command.substr(0, command.find(' '));
    // A missing tool fails the test instead of passing unnoticed, and the other reader is still
    // tried.
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
      ADD_FAILURE() << tool << " is not installed (tools/install-deps.sh test installs it)";
      continue;
    }
    // The output name is the same for both tools and for repeated calls with one path, so a
    // command that failed could leave an older picture to be read. A fatal assertion here leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(std::system(command.c_str()), 0);
    int rw = 0, rh = 0;
    const std::vector<uint8_t> rgb = ReadPpm(ppm, rw, rh);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    int misses = 0;
    for (size_t p = 0; p < values.size(); ++p) {
      const std::vector<uint8_t> want = RgbOf(values[p]);
      // Colours are compared, three bytes to a pixel, because a PPM no longer holds palette
      // indices.
      misses += !std::equal(want.begin(), want.end(), rgb.begin() + static_cast<long>(3 * p));
    }
    EXPECT_EQ(misses, 0);
  }
}

// LoadPcx and LoadScreenPcx give an odd width back rounded up, while the other readers must see
// the picture's true width, so a 7 x 5 picture comes back 8 wide here and 7 wide there. The file's
// colours are expected to be those CodePalette puts in the DAC, as SavePcx is given no palette.
TEST_F(PictureTest, SavePcxWritesWhatLoadPcxAndOtherReadersReadBack) {
  CodePalette();
  struct Case {
    uint16_t W, H;
  };
  for (const Case c : {Case{7, 5}, Case{1, 1}, Case{320, 200}, Case{640, 480}, Case{1279, 3}}) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    // Adding 1 allows for the even width the loader will need. 640 x 480 gives 641 * 480 = 307680
    // and goes through the screen image calls, while 1279 x 3 gives only 3840 and uses the
    // ordinary ones.
    const bool big = (uint32_t{c.W} + 1) * c.H > MaxPlaneSize;
    Image* image = big ? NewScreenImage(c.W, c.H) : NewImage(c.W, c.H, 8, ImageChunky);
    const std::vector<uint8_t> values = Pattern(c.W, c.H);
    std::memcpy(image->Data[0], values.data(), values.size());
    const std::string path = Path("saved.pcx");
    std::string error;
    ASSERT_TRUE(SavePcx(path, image, error)) << error;
    EXPECT_EQ(error, "");
    FreeImage(image);

    Image* back = big ? LoadScreenPcx(path, PcxChunky) : LoadPcx(path, PcxChunky);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width, c.W + (c.W & 1));
    EXPECT_EQ(back->Height, c.H);
    int misses = 0;
    for (uint32_t y = 0; y < c.H; ++y) {
      for (uint32_t x = 0; x < back->Width; ++x) {
        misses += ImagePixel(*back, x, y) != (x < c.W ? values[y * c.W + x] : 0);
      }
    }
    EXPECT_EQ(misses, 0);
    FreeImage(back);
    ExpectReadersSee(path, values, c.W, c.H);
  }
}

// The null and planar images are refused for what they are, the other two cases for where they
// would be written. The first two name a file that already exists, to show that the picture is
// checked before the file is touched.
TEST_F(PictureTest, SavePcxRefusesWhatItCannotWriteAndKeepsWhatThePathHeld) {
  Image* image = NewImage(4, 4, 8, ImageChunky);
  Image* planar = NewImage(8, 4, 4, ImagePlanar);
  const std::string kept = Path("kept.pcx");
  ASSERT_TRUE(WriteFileBytes(kept, {1, 2, 3}));
  struct Case {
    std::string Path;
    const Image* Picture;
    std::string Says;
  };
  const Case cases[] = {
      {kept, nullptr, "cannot write " + kept + ": no 256-colour image to save"},
      {kept, planar, "cannot write " + kept + ": no 256-colour image to save"},
      {Path("no/such/folder.pcx"), image, "cannot write " + Path("no/such/folder.pcx") + ": "},
      {dir_.string(), image, "cannot write " + dir_.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string error;
    EXPECT_FALSE(SavePcx(c.Path, c.Picture, error));
    // Looks for the text at position 0 only, so it tests the start of the message. For the two bad
    // paths the reason that follows the colon is left open.
    EXPECT_EQ(error.rfind(c.Says, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\1\2\3"));
  FreeImage(image);
  FreeImage(planar);
}

// A rectangle of the screen in a mode of each kind, partly off the screen,
// and the whole screen: what the adapter shows, 0 outside the screen.
TEST_F(PictureTest, SaveScreenPcxWritesTheScreenAsTheAdapterShowsIt) {
  struct Case {
    int Row;
    int X, Y, W, H;
  };
  // The first rectangle begins off the screen, so its pixel (3, 2) is the screen's (0, 0). At
  // 1000, 760 on the 1024 x 768 screen, 24 of the 31 columns and 8 of the 9 rows are on it, and
  // the rest must be saved as 0.
  for (const Case c : {Case{8, -3, -2, 40, 30}, Case{8, 0, 0, 320, 200}, Case{12, 1000, 760, 31, 9},
                       Case{12, 0, 0, 1024, 768}, Case{1, 300, 190, 21, 11}}) {
    SCOPED_TRACE("row " + std::to_string(c.Row) + " at " + std::to_string(c.X) + ", " +
                 std::to_string(c.Y));
    ASSERT_TRUE(InitGraphics(ModeRow(c.Row)));
    const int sw = ScreenTarget.Width, sh = ScreenTarget.Height;
    // Keeps the colours within what the mode has: row 2 gets 27 with 256 colours and 11 with 16.
    const uint8_t mask = ColorCount == 16 ? 15 : 255;
    for (int y = 0; y < sh; ++y) {
      DrawColor = static_cast<uint8_t>((y * 13 + 1) & mask);
      ScreenOps.HLine(0, static_cast<int16_t>(sw - 1), static_cast<int16_t>(y));
    }
    // Each row so far has a single colour, which would hide a sideways shift. The diagonal makes
    // columns differ as well.
    DrawColor = 5;
    ScreenOps.Line(0, 0, static_cast<int16_t>(sw - 1), static_cast<int16_t>(sh - 1));
    const Picture shown = Shot();
    const std::string path = Path("screen.pcx");
    std::string error;
    ASSERT_TRUE(SaveScreenPcx(path, static_cast<int16_t>(c.X), static_cast<int16_t>(c.Y),
                              static_cast<uint16_t>(c.W), static_cast<uint16_t>(c.H), error))
        << error;
    Image* back = LoadScreenPcx(path, PcxChunky);
    ASSERT_NE(back, nullptr);
    int misses = 0;
    for (int y = 0; y < c.H; ++y) {
      for (int x = 0; x < c.W; ++x) {
        const int px = c.X + x, py = c.Y + y;
        const bool on = px >= 0 && px < sw && py >= 0 && py < sh;
        misses += ImagePixel(*back, x, y) != (on ? shown(px, py) : 0);
      }
    }
    EXPECT_EQ(misses, 0);
    FreeImage(back);
    // The next round sets its own mode, so each one starts from text mode.
    CloseGraphics();
    // Back in text mode.
    EXPECT_FALSE(SaveScreenPcx(Path("text.pcx"), 0, 0, 10, 10, error));
    EXPECT_EQ(error, "cannot write " + Path("text.pcx") + ": no graphics mode");
  }
  fixture::FreshHeadless();  // no mode at all
  std::string error;
  EXPECT_FALSE(SaveScreenPcx(Path("none.pcx"), 0, 0, 10, 10, error));
  EXPECT_EQ(error, "cannot write " + Path("none.pcx") + ": no graphics mode");
  EXPECT_FALSE(fs::exists(Path("none.pcx")));
  // A graphics mode is set again before the fixture's TearDown runs.
  ASSERT_TRUE(InitGraphics(ModeRow(8)));
}

// From code, as the window's F12: NAME-NNN.pcx under the first free number.
TEST_F(PictureTest, TakeScreenshotSavesTheWholeScreenUnderTheFirstFreeNumber) {
  CodePalette();
  FillColor = 17;
  ScreenOps.Bar(10, 10, 100, 50);
  const fs::path was = fs::current_path();
  // TakeScreenshot gets a bare name and writes to the current folder, so the process moves into
  // the scratch folder for the calls.
  fs::current_path(dir_);
  // Number 002 is taken beforehand, so the first call gets 001 and the second has to step over
  // both to 003.
  ASSERT_TRUE(WriteFileBytes("shot-002.pcx", {9}));
  std::string error;
  EXPECT_EQ(TakeScreenshot("shot", error), "shot-001.pcx");
  EXPECT_EQ(TakeScreenshot("shot", error), "shot-003.pcx");
  EXPECT_EQ(error, "");
  Image* back = LoadPcx("shot-003.pcx", PcxChunky);
  // Done before the assertion, so that a failed load cannot leave the process inside a folder that
  // TearDown removes.
  fs::current_path(was);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width, 320);
  EXPECT_EQ(back->Height, 200);
  EXPECT_EQ(ImagePixel(*back, 10, 10), 17);
  EXPECT_EQ(ImagePixel(*back, 100, 50), 17);
  EXPECT_EQ(ImagePixel(*back, 101, 50), 0);
  FreeImage(back);
  std::vector<uint8_t> values(320 * 200, 0);
  // Bar includes both corners, so each of the rows 10 to 50 has 100 - 10 + 1 = 91 pixels of colour
  // 17.
  for (int y = 10; y <= 50; ++y) std::fill_n(values.begin() + y * 320 + 10, 91, 17);
  ExpectReadersSee((dir_ / "shot-001.pcx").string(), values, 320, 200);
}

}  // namespace
