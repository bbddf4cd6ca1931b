// The PCX reader: run decoding, line ends, odd widths, the palette and its
// remapping, the image kind the flags choose, refused and short files, the
// memory check, and the picture we ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "adapter/adapter.h"
#include "assets/pcx.h"
#include "assets/pcx_writer.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/heap.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

using Bytes = std::vector<uint8_t>;

// A header for a picture of width x height (Xmin, Ymin 0) with the given
// encoding and line length.
PcxHeaderRecord Header(uint16_t width, uint16_t height, uint8_t encoding, int16_t line) {
  // Encoding and line length are overwritten afterwards so that a test can give values that do not
  // fit the picture, such as a negative line length or one shorter than the width.
  PcxHeaderRecord header = PcxHeaderFor(width, height, encoding == 1);
  header.Encoding = encoding;
  header.BytesPerLine = line;
  return header;
}

// The palette block, a marker byte and 768 colour bytes, goes last because the reader looks for it
// 769 bytes before the end of the file. With a null rgb the file has no such block.
Bytes File(const PcxHeaderRecord& header, const Bytes& data, const uint8_t* rgb = nullptr,
           uint8_t marker = PcxPaletteMarker) {
  Bytes file;
  AppendPcxHeader(file, header);
  file.insert(file.end(), data.begin(), data.end());
  if (rgb != nullptr) AppendPcxPalette(file, rgb, marker);
  return file;
}

// A file palette whose 256 colours stay apart at six bits: red counts the low
// six bits of the entry, green the top two, blue is 32 throughout.
struct FilePalette {
  uint8_t rgb[768];
  explicit FilePalette(bool sameColourIn3And9 = false) {
    for (int i = 0; i < 256; ++i) {
      // The shift by two undoes the reduction to six bits, which drops the low two. Entry 200 is
      // stored as (32, 12, 128) and becomes (8, 3, 32) in the table.
      rgb[3 * i] = static_cast<uint8_t>((i & 63) << 2);
      rgb[3 * i + 1] = static_cast<uint8_t>((i >> 6) << 2);
      rgb[3 * i + 2] = 0x80;
    }
    // Copies bytes 9 to 11, the colour of entry 3, over bytes 27 to 29, those of entry 9; 255
    // different colours remain.
    if (sameColourIn3And9) std::copy(rgb + 9, rgb + 12, rgb + 27);
  }
  // The entries a table opened afresh hands out for the file's colours when the
  // first `taken` entries are already in use: new colours take the next free
  // entry, repeated colours the entry they had. Exact for the first 256 − taken
  // different colours.
  std::vector<int> Claimed(int taken) const {
    std::map<std::tuple<int, int, int>, int> given;
    std::vector<int> entry(256);
    for (int i = 0; i < 256; ++i) {
      // The key is the colour at six bits, as the table will hold it, so colours that differ just
      // in their low two bits count as one.
      auto colour = std::make_tuple(rgb[3 * i] >> 2, rgb[3 * i + 1] >> 2, rgb[3 * i + 2] >> 2);
      auto found = given.find(colour);
      // A new colour gets the current value of taken, which then moves on; a repeated one leaves
      // it alone. With entries 3 and 9 equal and taken starting at 0, entry 9 gets 3 and entry 10
      // gets 9.
      entry[i] = found != given.end() ? found->second : (given[colour] = taken++);
    }
    return entry;
  }
};

int OpenFiles() {
  int count = 0;
  // The iterator's own descriptor for the directory is counted as well. It is there on each call,
  // so comparing two counts stays right.
  for ([[maybe_unused]] auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class Pcx : public ScreenTest {
 protected:
  void SetUp() override {
    // The heap limit outlives a test, and the memory check test lowers it, so it is put back both
    // here and in TearDown.
    SetHeapLimit(DefaultHeapLimit);
    ScreenTest::SetUp();
    heapBefore = HeapInUse();
  }
  void TearDown() override {
    // The images have to go before the heap is compared, and the comparison has to come before the
    // base fixture is taken down, as the baseline was taken after it was set up.
    for (Image* image : images) FreeImage(image);
    EXPECT_EQ(HeapInUse(), heapBefore) << "every block of the load was given back";
    ScreenTest::TearDown();
    SetHeapLimit(DefaultHeapLimit);
  }
  // Another display mode, with the palette unit opened afresh; no image is held.
  void Mode(int row) {
    // The heap baseline is taken anew below. An image still held would be counted into it, and
    // freeing that image later would make the final comparison fail.
    ASSERT_TRUE(images.empty());
    CloseGraphics();
    ASSERT_TRUE(InitGraphics(ModeRow(row)));
    heapBefore = HeapInUse();
  }
  std::string Path(const std::string& suffix = "") {
    // The running test's name keeps the files of different tests apart; a test that writes several
    // files adds a suffix for each.
    return ::testing::TempDir() + "pcx_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  }
  Image* Load(const Bytes& file, uint8_t flags, const std::string& suffix = "") {
    EXPECT_TRUE(WriteFileBytes(Path(suffix), file));
    return Keep(LoadPcx(Path(suffix), flags));
  }
  Image* Keep(Image* image) {
    if (image != nullptr) images.push_back(image);
    return image;
  }
  // The colour of pixel (x, y), read from the image's own blocks.
  static uint8_t Pixel(const Image& image, uint32_t x, uint32_t y) {
    uint32_t at = y * image.BytesPerRow;
    // A chunky image has one byte per pixel in its first block, so the colour is read directly.
    if (image.Kind == ImageChunky) return image.Data[0][at + x];
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) {
      // Plane p supplies bit p of the colour, and the leftmost pixel of a byte is its top bit.
      // Column 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
      if (image.Data[p][at + x / 8] & (0x80 >> (x % 8)))
        colour = static_cast<uint8_t>(colour | 1 << p);
    }
    return colour;
  }
  static Bytes Pixels(const Image& image) {
    Bytes pixels;
    for (uint32_t y = 0; y < image.Height; ++y) {
      for (uint32_t x = 0; x < image.Width; ++x) pixels.push_back(Pixel(image, x, y));
    }
    return pixels;
  }
  // Images that TearDown frees. A test that frees one itself must also clear this list, or the
  // image would be freed twice.
  std::vector<Image*> images;
  uint32_t heapBefore = 0;
};

TEST_F(Pcx, RunsStoredBytesAndLineEnds) {
  struct Case {
    const char* what;
    PcxHeaderRecord header;
    Bytes data;
    uint16_t width, height;  // of the image
    Bytes pixels;            // row after row
  };
  PcxHeaderRecord shifted = Header(4, 1, 1, 4);
  // Columns 5 to 8 make a width of 8 - 5 + 1 = 4.
  shifted.Xmin = 5;
  shifted.Xmax = 8;
  PcxHeaderRecord planes = Header(2, 3, 0, 2);
  // The picture is given three rows as well as three planes, so the six bytes show that the reader
  // takes lines one after another and does not gather planes into pixels.
  planes.Planes = 3;
  // A byte from 192 up is a run whose length is the byte less 192. In the row with 0xCA, a run of
  // 10, six columns are already filled, so four 9s are set and the rest are dropped. With lines of
  // 8 in an image 12 wide, runs of 6 and 4 fill columns 0 to 9, two beyond the line, and columns
  // 10 and 11 stay 0.
  const Case cases[] = {
      {"197 7 is a run of five", Header(5, 1, 1, 5), {197, 7}, 6, 1, {7, 7, 7, 7, 7, 0}},
      {"197 7 stored are two pixels", Header(2, 1, 0, 2), {197, 7}, 2, 1, {197, 7}},
      {"a run of 0 takes its colour byte and sets nothing",
       Header(2, 1, 1, 2),
       {192, 9, 5, 6},
       2,
       1,
       {5, 6}},
      {"a run past the line ends the row; the next row starts with the next byte",
       Header(10, 2, 1, 10),
       {1, 2, 3, 4, 5, 6, 0xCA, 9, 0xC3, 4, 8, 8, 8, 8, 8, 8, 8},
       10,
       2,
       {1, 2, 3, 4, 5, 6, 9, 9, 9, 9, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8}},
      {"a run's surplus lands beyond the line when the image is wider",
       Header(12, 2, 1, 8),
       {0xC6, 3, 0xC4, 5, 1, 2, 3, 4, 5, 6, 7, 8},
       12,
       2,
       {3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}},
      {"an odd width is made even and its extra column decoded",
       Header(3, 2, 0, 4),
       {1, 2, 3, 4, 5, 6, 7, 8},
       4,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Xmin counts off the width", shifted, {1, 2, 3, 4}, 4, 1, {1, 2, 3, 4}},
      {"a negative line length decodes nothing", Header(2, 1, 0, -2), {1, 2}, 2, 1, {0, 0}},
      {"three planes decode as three rows", planes, {1, 2, 3, 4, 5, 6}, 2, 3, {1, 2, 3, 4, 5, 6}},
      {"bytes past the end are single pixels of 0",
       Header(4, 2, 1, 4),
       {0xC2, 9, 0xC3},
       4,
       2,
       {9, 9, 0, 0, 0, 0, 0, 0}},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* image = Load(File(c.header, c.data), PcxChunky, std::to_string(row++));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, ImageChunky);
    EXPECT_EQ(image->Width, c.width);
    EXPECT_EQ(image->Height, c.height);
    EXPECT_EQ(Pixels(*image), c.pixels);
    EXPECT_EQ(ImageTarget.Base, image->Data[0]) << "the new image is the image target";
  }
}

TEST_F(Pcx, Xmax318GivesA320WideImageWhoseLastColumnIsThe320thByte) {
  Bytes data(320);
  // The remainder makes the last two columns differ, 127 and 128, so a picture shifted by one
  // column would be noticed.
  for (int i = 0; i < 320; ++i) data[i] = static_cast<uint8_t>(i % 191);
  Image* image = Load(File(Header(319, 1, 0, 320), data), PcxChunky);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 320);
  EXPECT_EQ(Pixel(*image, 318, 0), 318 % 191);
  EXPECT_EQ(Pixel(*image, 319, 0), 319 % 191);
  EXPECT_EQ(DrawColor, 319 % 191) << "DrawColor holds the last pixel decoded";
}

TEST_F(Pcx, ThePaletteIsClaimedInFileOrderAndRemapsWithFlag4) {
  const FilePalette palette(true);
  const Bytes values = {0, 3, 9, 10, 64, 200};
  const Bytes file = EncodePcx(6, 1, values.data(), true, palette.rgb);
  // Flag 2 asks for one byte per pixel and 4 adds the remapping. The palette is claimed in both
  // rounds; the pixels change in the second alone.
  for (uint8_t flags : {uint8_t{2}, uint8_t{6}}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    Mode(8);
    // One entry in use before the load moves every file colour on by one.
    ASSERT_EQ(NearestColor(0, 0, 0), 0);
    std::vector<int> claimed = palette.Claimed(1);
    ASSERT_EQ(claimed[3], claimed[9]) << "one colour, one entry";

    Image* image = Load(file, flags, std::to_string(flags));
    ASSERT_NE(image, nullptr);
    for (size_t x = 0; x < values.size(); ++x) {
      uint8_t expected = flags == 6 ? static_cast<uint8_t>(claimed[values[x]]) : values[x];
      EXPECT_EQ(Pixel(*image, static_cast<uint32_t>(x), 0), expected) << "value " << int{values[x]};
    }
    EXPECT_EQ(FreeColors, 0) << "the file's 255 colours and the one taken before fill the table";
    // The file stores red as 3 << 2 = 12 and blue as 0x80 = 128; reduced to six bits they are 3
    // and 32.
    EXPECT_EQ(Palette[claimed[3]].Red, 3);
    EXPECT_EQ(Palette[claimed[3]].Blue, 32);
    EXPECT_EQ(Palette[claimed[3]].Uses, 2) << "entries 3 and 9 of the file";
    // The table for remapping exists just for the length of a load, and the pointer must be null
    // again afterwards.
    EXPECT_EQ(RemapTable, nullptr);
    FreeImage(image);
    images.clear();
  }
}

// A program's ramp in entries 0 to 127 and a remapped picture of 200 colours:
// set but not reserved, the ramp is handed out to the picture; reserved, the
// picture's colours take the entries after it.
TEST_F(Pcx, AReservedRampKeepsItsColoursThroughARemappedLoad) {
  const FilePalette palette;
  Bytes values(200);
  for (int i = 0; i < 200; ++i) values[i] = static_cast<uint8_t>(i);
  const Bytes file = EncodePcx(200, 1, values.data(), true, palette.rgb);
  for (bool reserve : {false, true}) {
    SCOPED_TRACE(reserve ? "reserved" : "only set");
    Mode(8);
    for (int i = 0; i < 128; ++i)
      SetDacEntry(static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i / 2), 0);
    if (reserve) ReserveColors(0, 128);
    Image* image = Load(file, PcxChunky | PcxRemap, reserve ? "r" : "s");
    ASSERT_NE(image, nullptr);
    int rampKept = 0;
    for (int i = 0; i < 128; ++i) {
      // An entry counts as kept if the table holds the ramp's colour and the DAC its green. The
      // file's colours all have blue 32, so an entry handed to the picture cannot pass for the
      // ramp's.
      rampKept += Palette[i].Red == 0 && Palette[i].Green == i / 2 && Palette[i].Blue == 0 &&
                  adapter::DacEntries()[3 * i + 1] == i / 2;
    }
    // The file has 256 different colours. With nothing reserved they take all 256 entries and the
    // ramp is gone; with 128 reserved, the first 128 colours take the upper half and the others
    // share entries in use.
    EXPECT_EQ(rampKept, reserve ? 128 : 0);
    EXPECT_EQ(FreeColors, 0);
    const std::vector<int> claimed = palette.Claimed(reserve ? 128 : 0);
    // Checked up to value 127 because from the 129th colour on the reserved table is full, and
    // Claimed does not work out which entry is nearest.
    for (int x = 0; x < 128; ++x) {
      ASSERT_EQ(Pixel(*image, static_cast<uint32_t>(x), 0), claimed[x]) << "value " << x;
    }
    FreeImage(image);
    images.clear();
  }
}

TEST_F(Pcx, AFreshTableGivesEqualColoursOneEntry) {
  const FilePalette palette(true);
  const Bytes values = {3, 9, 4, 10};
  Image* image = Load(EncodePcx(4, 1, values.data(), true, palette.rgb), PcxChunky | PcxRemap);
  ASSERT_NE(image, nullptr);
  // Value 9 has the colour of 3 and takes no entry of its own, so file colour 10 moves down to
  // entry 9 while 4 stays at 4.
  EXPECT_EQ(Pixels(*image), (Bytes{3, 3, 4, 9}));
}

TEST_F(Pcx, WithoutAPaletteNothingIsClaimedAndValuesStayAsRead) {
  const FilePalette palette;
  const Bytes values = {7, 200, 12, 0};
  Bytes withPalette = EncodePcx(4, 1, values.data(), true, palette.rgb);
  Bytes shifted = withPalette;
  shifted.push_back(0);  // the marker is no longer 769 bytes from the end
  struct Case {
    const char* what;
    Bytes file;
  };
  // In none of these files does the marker stand 769 bytes before the end: it has another value,
  // has moved by one, or the file is too short. In the file of exactly 769 bytes that place is the
  // header's own first byte.
  const Case cases[] = {
      {"marker 11",
       File(PcxHeaderFor(4, 1), Bytes(withPalette.begin() + 128, withPalette.end() - 769),
            palette.rgb, 11)},
      {"marker one byte early", shifted},
      {"a file shorter than 769 bytes", EncodePcx(4, 1, values.data(), true)},
      {"exactly 769 bytes",
       [&] {
         Bytes file = EncodePcx(4, 1, values.data(), true);
         file.resize(769, 0);
         return file;
       }()},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* image = Load(c.file, PcxChunky | PcxRemap, std::to_string(row++));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), values) << "pixels read from offset 128, not remapped";
    EXPECT_EQ(FreeColors, 256);
  }
}

TEST_F(Pcx, PastTheEndEveryPixelIsColourZeroRemapped) {
  // Two data bytes, then the palette block read as pixels, then zeros: all
  // remapped, so the rows after the end of the file hold entry 0's colour.
  const FilePalette palette;
  Bytes file = File(Header(4, 200, 0, 4), {5, 6}, palette.rgb);
  ASSERT_EQ(NearestColor(0, 0, 0), 0);
  // One entry in use leaves 255 for 256 different colours, so file colour 255 gets none of its
  // own. The bytes read here go up to 63 << 2 = 252, so each has an exact entry.
  std::vector<int> claimed = palette.Claimed(1);
  Image* image = Load(file, PcxChunky | PcxRemap);
  ASSERT_NE(image, nullptr);
  int wrong = 0;
  for (uint32_t k = 0; k < 800; ++k) {
    // The file is 128 + 2 + 769 = 899 bytes long, while 800 pixels would reach offset 927. The
    // last 29 pixels therefore lie past the end and count as 0.
    uint8_t read = k + 128 < file.size() ? file[k + 128] : 0;
    wrong += Pixel(*image, k % 4, k / 4) != claimed[read];
  }
  EXPECT_EQ(wrong, 0);
  // This is pixel 799, the last one. Its value 0 maps to entry 1, since entry 0 was taken before
  // the load.
  EXPECT_EQ(Pixel(*image, 3, 199), 1);
  EXPECT_EQ(DrawColor, 1);
}

TEST_F(Pcx, TheFlagsChooseTheImageKind) {
  struct Case {
    int modeRow;
    uint8_t flags;
    uint8_t kind;
  };
  // Without flag 1 or 2 the display mode decides: row 8 gives chunky, rows 1 and 4 give planar.
  // Flag 4 alone does not change that choice, and the high bits of 0xF1 are ignored, leaving flag
  // 1.
  const Case cases[] = {{8, 0, ImageChunky}, {1, 0, ImagePlanar}, {4, 0, ImagePlanar},
                        {8, 1, ImagePlanar}, {8, 2, ImageChunky}, {1, 2, ImageChunky},
                        {8, 4, ImageChunky}, {1, 5, ImagePlanar}, {8, 0xF1, ImagePlanar}};
  const Bytes values = {0x2D, 0x2D, 0x2D, 0x07, 0xF0, 0x1F, 0x00, 0xFF, 0x10};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("mode row " + std::to_string(c.modeRow) + ", flags " + std::to_string(c.flags));
    Mode(c.modeRow);
    Image* image = Load(EncodePcx(9, 1, values.data(), true), c.flags, std::to_string(row++));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, c.kind);
    EXPECT_EQ(image->Width, 10);
    for (uint32_t x = 0; x < values.size(); ++x) {
      // Four planes hold four bits, so 0x2D comes back as 0x0D and 0xF0 as 0. The files have no
      // palette, so flag 4 has nothing to remap with.
      uint8_t expected = c.kind == ImagePlanar ? values[x] & 15 : values[x];
      EXPECT_EQ(Pixel(*image, x, 0), expected) << "column " << x;
    }
    FreeImage(image);
    images.clear();
  }
}

TEST_F(Pcx, RefusedPicturesLeaveNothingBehind) {
  struct Case {
    const char* what;
    PcxHeaderRecord header;
    uint8_t flags;
  };
  auto edited = [](auto edit) {
    PcxHeaderRecord header = PcxHeaderFor(8, 4);
    edit(header);
    return header;
  };
  // Flags 3 and 7 ask for both kinds at once. Xmin 65535 with Xmax 0 would give a width of 2 if it
  // wrapped at 16 bits, so the order of the corners has to be checked first. 300 x 300 is 90000
  // bytes, and 4000 x 200 needs 500 x 200 = 100000 bytes per plane.
  const Case cases[] = {
      {"flags 3", PcxHeaderFor(8, 4), 3},
      {"flags 7", PcxHeaderFor(8, 4), 7},
      {"Xmax below Xmin", edited([](PcxHeaderRecord& h) { h.Xmin = 9, h.Xmax = 8; }), 2},
      {"Ymax below Ymin", edited([](PcxHeaderRecord& h) { h.Ymin = 1, h.Ymax = 0; }), 2},
      {"Xmax far below Xmin", edited([](PcxHeaderRecord& h) { h.Xmin = 65535, h.Xmax = 0; }), 2},
      {"300 x 300 at 8 bits needs more than one block",
       edited([](PcxHeaderRecord& h) { h.Xmax = 299, h.Ymax = 299; }), 2},
      {"4000 x 200 planes need more than one block",
       edited([](PcxHeaderRecord& h) { h.Xmax = 3999, h.Ymax = 199; }), 1},
  };
  const FilePalette palette;
  Image* target = Keep(NewImage(2, 2, 8, ImageChunky));
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Target and colour are set again for each row, so a refused load that drew or switched the
    // target shows up in its own row.
    SetImageTarget(*target);
    DrawColor = 77;
    // Both baselines are taken right before the load, when the small target image is already part
    // of the heap in use.
    const int files = OpenFiles();
    const uint32_t held = HeapInUse();
    Image* image =
        Load(File(c.header, Bytes(32, 0x55), palette.rgb), c.flags, std::to_string(row++));
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(OpenFiles(), files) << "the file was closed";
    EXPECT_EQ(HeapInUse(), held) << "no block is kept";
    EXPECT_EQ(RemapTable, nullptr);
    EXPECT_EQ(FreeColors, 256) << "no palette entry was claimed";
    EXPECT_EQ(ImageTarget.Base, target->Data[0]) << "the image target was not changed";
    EXPECT_EQ(DrawColor, 77) << "nothing was drawn";
  }
}

TEST_F(Pcx, SizesWrapAtSixteenBits) {
  // 65535 columns made even are 0: an image without pixels, not a refusal.
  PcxHeaderRecord header = PcxHeaderFor(2, 1);
  header.Xmax = 65534;
  Image* image = Load(File(header, Bytes(64, 0xC5)), PcxChunky);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 0);
  EXPECT_EQ(image->Height, 1);
  EXPECT_EQ(image->Data[0], nullptr);
}

// PcxProblem passes exactly the sizes of which LoadPcx makes an image with
// pixels; an odd width counts as the even one the image gets.
TEST_F(Pcx, TheCheckPassesExactlyThePictureSizesTheLoaderShows) {
  const std::string tooLarge = " is more than an image holds (65535 pixels)";
  struct Case {
    uint16_t width, height;
    std::string problem;
  } const cases[] = {
      {252, 259, ""},
      {253, 258, ""},
      {253, 259, "253 x 259 pixels, 254 x 259 with its width made even," + tooLarge},
      {255, 256, "255 x 256 pixels, 256 x 256 with its width made even," + tooLarge},
      {256, 256, "256 x 256 pixels" + tooLarge},
      {21845, 3, "21845 x 3 pixels, 21846 x 3 with its width made even," + tooLarge},
      {21844, 3, ""},
      {32766, 2, ""},
      {32767, 2, "32767 x 2 pixels, 32768 x 2 with its width made even," + tooLarge},
      {1, 32767, ""},
      {1, 32768, "1 x 32768 pixels, 2 x 32768 with its width made even," + tooLarge},
      {65535, 1,
       "65535 x 1 pixels: an image's sides have 16 bits, and its width made even wraps to 0"},
  };
  const FilePalette palette;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    PcxHeaderRecord header = PcxHeaderFor(c.width, c.height);
    // The line length is the even width, held to 32767, the most its signed field can take. For
    // 65535 columns it is then shorter than the width, yet the size is the problem reported.
    header.BytesPerLine = static_cast<int16_t>(std::min<int>(c.width + (c.width & 1), 32767));
    const std::string name = Path(std::to_string(row++));
    ASSERT_TRUE(WriteFileBytes(name, File(header, Bytes(64, 0xC1), palette.rgb)));
    EXPECT_EQ(PcxProblem(name), c.problem);
    Image* image = Keep(LoadPcx(name, PcxChunky));
    // A non-null image is not enough: with 65535 columns the loader returns an image whose width
    // wrapped to 0. Comparing with >= allows for the extra column of an odd width.
    const bool shown = image != nullptr && image->Width >= c.width && image->Height == c.height;
    EXPECT_EQ(shown, c.problem.empty());
  }
}

// The check's words for a file's size and its line length: the numbers as the
// file holds them, and the least file that has room for its palette passes.
TEST_F(Pcx, TheCheckNamesLineLengthsAndFileSizesAsTheFileHoldsThem) {
  const FilePalette palette;
  struct Case {
    const char* what;
    uint16_t width;
    uint16_t line;       // the two bytes of the field, as a writer put them
    size_t pixelBytes;   // between the header and the palette
    int64_t sparseSize;  // > 0: the file is made this long with nothing in it
    std::string problem;
  } const cases[] = {
      {"the least 1 x 1 file: header, marker and palette", 1, 2, 0, 0, ""},
      {"one pixel byte more", 1, 2, 1, 0, ""},
      {"lines of 65534 bytes", 65534, 65534, 0, 0,
       "its lines of 65534 bytes are more than the 32767 a line holds"},
      {"lines of 40000 bytes", 40000, 40000, 0, 0,
       "its lines of 40000 bytes are more than the 32767 a line holds"},
      {"lines of 32767 bytes, one short of the width", 32768, 32767, 0, 0,
       "its lines of 32767 bytes are shorter than its width of 32768 pixels"},
      {"3 GB, mostly holes", 2, 2, 0, int64_t{3} << 30,
       "is too large (3221225472 bytes, at most 2 GB are read)"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcxHeaderRecord header = PcxHeaderFor(c.width, 1);
    header.BytesPerLine = static_cast<int16_t>(c.line);
    const std::string name = Path("sizes-" + std::to_string(row++));
    const Bytes file = File(header, Bytes(c.pixelBytes, 0x05), palette.rgb);
    ASSERT_TRUE(WriteFileBytes(name, file));
    if (c.pixelBytes == 0 && c.sparseSize == 0) {
      // 128 + 769 = 897 bytes is the least length that has room for header, marker and palette,
      // even with no pixel data between them.
      ASSERT_EQ(file.size(), 128u + 769u);
    }
    // Lengthening the written file leaves a hole instead of 3 GB of data on file systems that
    // support it, and the header at the front stays as it was. The size is beyond 2 GB, so it does
    // not fit a signed 32-bit number.
    if (c.sparseSize > 0) std::filesystem::resize_file(name, static_cast<uintmax_t>(c.sparseSize));
    EXPECT_EQ(PcxProblem(name), c.problem);
    std::filesystem::remove(name);
  }
  // One byte less than header, marker and palette has no room for them.
  Bytes cut = File(PcxHeaderFor(1, 1), {}, palette.rgb);
  cut.pop_back();
  ASSERT_TRUE(WriteFileBytes(Path("cut"), cut));
  EXPECT_EQ(PcxProblem(Path("cut")),
            "cut short: no room for a 256-colour palette after its header");
}

TEST_F(Pcx, TheMemoryCheckRefusesBelowFourPlanesOfTheWidth) {
  // 321 x 200: the estimate is 321 div 8 x 200 x 4 = 32000 bytes, checked while
  // the reader holds its buffer of the whole file.
  Bytes pixels(321 * 200, 1);
  Bytes file = EncodePcx(321, 200, pixels.data(), true);
  const uint32_t buffer = static_cast<uint32_t>(file.size());
  ASSERT_TRUE(WriteFileBytes(Path(), file));
  const int files = OpenFiles();
  // One byte below the estimate on top of what is held and the file buffer. The refusal must also
  // close the file and give the buffer back.
  SetHeapLimit(HeapInUse() + buffer + 31999);
  EXPECT_EQ(Keep(LoadPcx(Path(), PcxChunky)), nullptr);
  EXPECT_EQ(OpenFiles(), files);
  EXPECT_EQ(HeapInUse(), heapBefore);
  // Passing the estimate is no promise: the 8-bit image needs more, and a heap
  // that cannot give it ends the program.
  SetHeapLimit(HeapInUse() + buffer + 32000);
  // EXPECT_EXIT runs the load in a child process, so the program's end is observed there and this
  // process keeps its heap as it was. The image needs 322 x 200 = 64400 bytes, about twice the
  // estimate of 32000.
  EXPECT_EXIT(LoadPcx(Path(), PcxChunky), ::testing::ExitedWithCode(HeapOverflowExitCode),
              "heap overflow");
  SetHeapLimit(DefaultHeapLimit);
  Image* image = Keep(LoadPcx(Path(), PcxChunky));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 322);
}

TEST_F(Pcx, MissingShortAndUndecodedFilesStillGiveAnImage) {
  std::filesystem::create_directories(Path("_dir"));
  PcxHeaderRecord four = PcxHeaderFor(6, 2);
  four.BitsPerPixel = 4;
  PcxHeaderRecord five = PcxHeaderFor(6, 2);
  five.BitsPerPixel = 5;
  Bytes cutHeader = File(PcxHeaderFor(4, 2), {});
  // The size fields still lie within the 12 bytes, so the image gets its 4 x 2 pixels; the line
  // length is absent, and nothing is decoded.
  cutHeader.resize(12);  // encoding, depth and size, no line length
  const FilePalette palette;
  struct Case {
    const char* what;
    const char* suffix;  // nullptr: the file is the bytes below
    Bytes file;
    uint8_t flags;
    uint8_t kind;
    uint16_t width, height;
    int claimed;  // palette entries claimed
  };
  // Files without a readable header behave like a header of zeros: 0 - 0 + 1 = 1 column, made even
  // to 2, and 1 row. The flags still choose the kind of the image.
  const Case cases[] = {
      {"a missing file", "_missing", {}, PcxChunky, ImageChunky, 2, 1, 0},
      {"a missing file as planes", "_missing", {}, PcxPlanar, ImagePlanar, 2, 1, 0},
      {"a directory", "_dir", {}, PcxChunky, ImageChunky, 2, 1, 0},
      {"an empty file", nullptr, {}, PcxChunky, ImageChunky, 2, 1, 0},
      {"a header cut after 12 bytes", nullptr, cutHeader, PcxChunky, ImageChunky, 4, 2, 0},
      {"4 bits: no palette looked for, nothing decoded", nullptr,
       File(four, Bytes(12, 9), palette.rgb), PcxChunky, ImageChunky, 6, 2, 0},
      {"5 bits: the palette is claimed, nothing decoded", nullptr,
       File(five, Bytes(12, 9), palette.rgb), PcxChunky, ImageChunky, 6, 2, 256},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh table for each row, so that 256 - FreeColors below counts the claims of this load
    // alone.
    Mode(8);
    std::string name = c.suffix != nullptr ? Path(c.suffix) : Path(std::to_string(row));
    if (c.suffix == nullptr) {
      ASSERT_TRUE(WriteFileBytes(name, c.file));
    }
    ++row;
    Image* image = Keep(LoadPcx(name, c.flags));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, c.kind);
    EXPECT_EQ(image->Width, c.width);
    EXPECT_EQ(image->Height, c.height);
    EXPECT_EQ(Pixels(*image), Bytes(size_t{c.width} * c.height, 0));
    EXPECT_EQ(256 - FreeColors, c.claimed);
    FreeImage(image);
    images.clear();
  }
}

// The picture the demo loads with flags 2 and adds onto every frame as light.
TEST_F(Pcx, TheShippedPictureIsDarkLightOfSixBits) {
  Image* image = Keep(LoadPcx(TUBE_SOURCE_DIR "/data/Duzevuv.pcx", PcxChunky));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 320);
  EXPECT_EQ(image->Height, 200);
  // PcxHeader still holds the header of the last file loaded, so its fields can be read after the
  // load.
  EXPECT_EQ(PcxHeader.Encoding, 1);
  EXPECT_EQ(PcxHeader.BitsPerPixel, 8);
  EXPECT_EQ(PcxHeader.BytesPerLine, 320);
  EXPECT_LT(FreeColors, 256) << "its palette was found";
  uint64_t sum = 0;
  int bright = 0, beyond = 0, swatch = 0;
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 320; ++x) {
      uint8_t v = Pixel(*image, x, y);
      sum += v;
      // The value 40 is this test's own bound for a bright pixel; values above 63 would need more
      // than six bits.
      bright += v >= 40;
      beyond += v > 63;
      // The swatch is the 32 x 32 square in the top left corner, where every pixel must be 0.
      swatch += x < 32 && y < 32 && v != 0;
    }
  }
  EXPECT_EQ(beyond, 0) << "only the low six bits are light";
  EXPECT_EQ(swatch, 0) << "the palette swatch is left as drawn";
  // The picture has 320 x 200 = 64000 pixels, so this is the mean value, truncated: a mean of 9.9
  // still passes and 10 does not.
  EXPECT_LT(sum / 64000, 10u) << "mostly dark";
  EXPECT_GT(bright, 200) << "with stars";
}

}  // namespace
