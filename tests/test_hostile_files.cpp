// Bad data files met by the real start-up on the headless front end: each case
// writes the demo's two files (or leaves them out, or puts a directory there),
// starts the demo, runs a few passes and checks what the picture and the font
// became, and what the checks a program makes first (PcxProblem, FontProblem)
// say of each file. Nothing may stop the demo; the sanitizers watch every read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/demo.h"
#include "assets/font.h"
#include "assets/pcx.h"
#include "assets/pcx_writer.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "run/runner.h"
#include "system/program.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

constexpr uint16_t W = 320, H = 200;

// Pixel values 13 to 62: never the palette marker 12, and few runs.
uint8_t Pattern(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * 7 + y * 3) % 50 + 13); }

std::vector<uint8_t> PatternPixels(uint16_t w, uint16_t h) {
  std::vector<uint8_t> pixels(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) pixels[y * w + x] = Pattern(x, y);
  return pixels;
}

std::vector<uint8_t> PatternPalette() {
  std::vector<uint8_t> rgb(768);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i % 200 + 20);
  return rgb;
}

std::vector<uint8_t> GoodPcx(bool rle = true) {
  std::vector<uint8_t> pixels = PatternPixels(W, H);
  std::vector<uint8_t> rgb = PatternPalette();
  return EncodePcx(W, H, pixels.data(), rle, rgb.data());
}

// A PCX whose header is changed by edit, followed by data bytes as given.
std::vector<uint8_t> PcxWith(const std::function<void(PcxHeaderRecord&)>& edit,
                             const std::vector<uint8_t>& data) {
  PcxHeaderRecord header = PcxHeaderFor(W, H, false);
  edit(header);
  std::vector<uint8_t> file;
  AppendPcxHeader(file, header);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// A font file of height h whose glyph c row r holds FontByte(c, r).
uint8_t FontByte(uint32_t c, uint32_t r) { return static_cast<uint8_t>(c * 5 + r * 17 + 1); }

std::vector<uint8_t> FontFile(uint8_t h) {
  std::vector<uint8_t> file = {h};
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t r = 0; r < h; ++r) file.push_back(FontByte(c, r));
  return file;
}

// The glyph table a font of height h gives: its first min(h, 16) rows of each
// glyph, as far as the file (bytes of glyph data) goes; the rest blank.
std::vector<uint8_t> GlyphsFor(uint8_t h, size_t bytes) {
  std::vector<uint8_t> glyphs(256 * 16, 0);
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t r = 0; r < h && r < 16; ++r)
      if (size_t{c} * h + r < bytes) glyphs[c * 16 + r] = FontByte(c, r);
  return glyphs;
}

enum class Place { Missing, Bytes, Directory, Unreadable };

// A data file and what the check of its kind says of it.
struct DataFile {
  Place place = Place::Missing;
  std::vector<uint8_t> bytes;
  std::string problem = "not found";
};

DataFile Bytes(std::vector<uint8_t> b, std::string problem = "") {
  return {Place::Bytes, std::move(b), std::move(problem)};
}
const DataFile Directory = {Place::Directory, {}, "is a directory"};

struct Case {
  const char* name;
  DataFile pcx;
  DataFile font;
  // What the picture must be after start-up; null when it must have been refused.
  std::function<void(const Image*)> picture;
  std::vector<uint8_t> glyphs;  // the expected glyph table
  // Whether the picture's palette was found; only then are entries claimed.
  bool paletteClaimed = false;
};

void Put(const fs::path& path, const DataFile& file) {
  switch (file.place) {
    case Place::Missing: break;
    case Place::Bytes: ASSERT_TRUE(WriteFileBytes(path.string(), file.bytes)); break;
    case Place::Directory: fs::create_directory(path); break;
    case Place::Unreadable:
      ASSERT_TRUE(WriteFileBytes(path.string(), file.bytes));
      ::chmod(path.c_str(), 0);
      break;
  }
}

std::function<void(const Image*)> Refused() {
  return [](const Image* image) { EXPECT_EQ(image, nullptr); };
}

// An image of w x h kind 2 whose pixels satisfy pixel(x, y, value).
std::function<void(const Image*)> Picture(uint16_t w, uint16_t h,
                                          std::function<bool(uint32_t, uint32_t, uint8_t)> pixel) {
  return [=](const Image* image) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, ImageChunky);
    EXPECT_EQ(image->Width, w);
    EXPECT_EQ(image->Height, h);
    for (uint32_t y = 0; y < image->Height; ++y)
      for (uint32_t x = 0; x < image->Width; ++x)
        ASSERT_TRUE(pixel(x, y, image->Data[0][y * image->Width + x]))
            << "pixel (" << x << ", " << y << ") = " << int{image->Data[0][y * image->Width + x]};
  };
}

bool Zero(uint32_t, uint32_t, uint8_t v) { return v == 0; }
bool AsDrawn(uint32_t x, uint32_t y, uint8_t v) { return v == Pattern(x, y); }

const std::vector<uint8_t> BlankGlyphs(256 * 16, 0);

std::vector<Case> Cases() {
  const std::vector<uint8_t> good = GoodPcx();
  const std::vector<uint8_t> stored = GoodPcx(false);
  const size_t pixelBytes = stored.size() - 769;
  const std::vector<uint8_t> font16 = FontFile(16);
  const std::vector<uint8_t> fullGlyphs = GlyphsFor(16, 4096);
  std::vector<Case> cases;

  cases.push_back({"both files missing", {}, {}, Picture(2, 1, Zero), BlankGlyphs});
  cases.push_back({"both files empty", Bytes({}, "not a PCX picture"),
                   Bytes({}, "not a font: the file is empty"), Picture(2, 1, Zero), BlankGlyphs});
  cases.push_back(
      {"good files", Bytes(good), Bytes(font16), Picture(W, H, AsDrawn), fullGlyphs, true});
  cases.push_back({"directories in place of the files", Directory, Directory, Picture(2, 1, Zero),
                   BlankGlyphs});
  if (::geteuid() == 0) {
    // Permissions do not stop root: the files are read as usual.
    cases.push_back({"files without read permission (as root)",
                     {Place::Unreadable, good, ""},
                     {Place::Unreadable, font16, ""},
                     Picture(W, H, AsDrawn),
                     fullGlyphs,
                     true});
  } else {
    const std::string denied = "cannot be read (Permission denied)";
    cases.push_back({"files without read permission",
                     {Place::Unreadable, good, denied},
                     {Place::Unreadable, font16, denied},
                     Picture(2, 1, Zero),
                     BlankGlyphs});
  }

  // Pictures cut short: missing bytes read as 0.
  const std::string noPalette = "no 256-colour palette at its end";
  cases.push_back({"picture cut inside the header", Bytes(Cut(good, 40), "not a PCX picture"),
                   Bytes(font16), Picture(W, H, Zero), fullGlyphs});
  cases.push_back({"picture cut inside the pixel data",
                   Bytes(Cut(stored, 128 + 100 * W), noPalette), Bytes(font16),
                   Picture(W, H,
                           [](uint32_t x, uint32_t y, uint8_t v) {
                             return v == (y < 100 ? Pattern(x, y) : 0);
                           }),
                   fullGlyphs});
  cases.push_back({"picture cut inside the palette",
                   Bytes(Cut(stored, stored.size() - 300), noPalette), Bytes(font16),
                   Picture(W, H, AsDrawn), fullGlyphs});

  // Impossible or hostile sizes.
  const std::vector<uint8_t> data(stored.begin() + 128, stored.begin() + 128 + pixelBytes);
  cases.push_back({"width 0 (Xmax one below Xmin)",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Xmin = 10, h.Xmax = 9; }, data),
                         "no picture between its corners: x from 10 to 9, y from 0 to 199"),
                   Bytes(font16), Refused(), fullGlyphs});
  cases.push_back({"height 0 (Ymax one below Ymin)",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Ymin = 10, h.Ymax = 9; }, data),
                         "no picture between its corners: x from 0 to 319, y from 10 to 9"),
                   Bytes(font16), Refused(), fullGlyphs});
  cases.push_back({"Xmax far below Xmin",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Xmin = 300, h.Xmax = 10; }, data),
                         "no picture between its corners: x from 300 to 10, y from 0 to 199"),
                   Bytes(font16), Refused(), fullGlyphs});
  cases.push_back({"width 65535 (made even, it wraps to 0)",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Xmax = 65534, h.Ymax = 0; }, data),
                         "65535 x 1 pixels: an image's sides have 16 bits, and its width made "
                         "even wraps to 0"),
                   Bytes(font16), Picture(0, 1, Zero), fullGlyphs});
  cases.push_back({"height 65535",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Xmax = 1, h.Ymax = 65534; }, data),
                         "2 x 65535 pixels is more than an image holds (65535 pixels)"),
                   Bytes(font16), Refused(), fullGlyphs});
  cases.push_back({"65535 x 65535",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Xmax = 65534, h.Ymax = 65534; }, data),
                         "65535 x 65535 pixels: an image's sides have 16 bits, and its width "
                         "made even wraps to 0"),
                   Bytes(font16), Refused(), fullGlyphs});
  cases.push_back({"bytes per line 0",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.BytesPerLine = 0; }, data),
                         "its lines of 0 bytes are shorter than its width of 320 pixels"),
                   Bytes(font16), Picture(W, H, Zero), fullGlyphs});
  cases.push_back({"bytes per line negative",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.BytesPerLine = -320; }, data),
                         "its lines of 65216 bytes are more than the 32767 a line holds"),
                   Bytes(font16), Picture(W, H, Zero), fullGlyphs});
  cases.push_back(
      {"bytes per line far larger than the width",
       Bytes(PcxWith([](PcxHeaderRecord& h) { h.BytesPerLine = 30000; }, data), noPalette),
       Bytes(font16),
       Picture(W, H,
               [](uint32_t x, uint32_t y, uint8_t v) {
                 // Row 0 takes the first 30000 data bytes, rows 1 and 2 the next
                 // ones; from row 3 on the file has ended and reads as zeros.
                 return y == 0 ? v == Pattern(x, 0) : y <= 2 ? true : v == 0;
               }),
       fullGlyphs});
  {
    std::vector<uint8_t> runs;
    for (int row = 0; row < 10; ++row) runs.insert(runs.end(), {0xFF, 33});
    cases.push_back({"runs that overrun every line",
                     Bytes(PcxWith(
                               [](PcxHeaderRecord& h) {
                                 h.Encoding = 1, h.Xmax = 9, h.Ymax = 9, h.BytesPerLine = 10;
                               },
                               runs),
                           "cut short: no room for a 256-colour palette after its header"),
                     Bytes(font16),
                     Picture(10, 10, [](uint32_t, uint32_t, uint8_t v) { return v == 33; }),
                     fullGlyphs});
  }

  // Depths the reader does not decode, and three planes of 8 bits.
  for (uint8_t bits : {uint8_t{1}, uint8_t{4}, uint8_t{24}}) {
    static std::string names[3];
    std::string& name = names[bits == 1 ? 0 : bits == 4 ? 1 : 2];
    name = std::to_string(bits) + "-bit picture";
    cases.push_back({name.c_str(),
                     Bytes(PcxWith([bits](PcxHeaderRecord& h) { h.BitsPerPixel = bits; }, data),
                           "a picture of " + std::to_string(bits) +
                               " bits in 1 planes; only 8-bit pictures in one plane can be shown"),
                     Bytes(font16), Picture(W, H, Zero), fullGlyphs});
  }
  cases.push_back({"three 8-bit planes",
                   Bytes(PcxWith([](PcxHeaderRecord& h) { h.Planes = 3; }, data),
                         "a picture of 8 bits in 3 planes; only 8-bit pictures in one plane can "
                         "be shown"),
                   Bytes(font16), Picture(W, H, AsDrawn), fullGlyphs});
  {
    std::vector<uint8_t> shifted = stored;
    shifted.push_back(0x77);  // a stray byte after the palette moves the marker off its place
    cases.push_back({"palette marker one byte early", Bytes(shifted, noPalette), Bytes(font16),
                     Picture(W, H, AsDrawn), fullGlyphs, false});
  }

  // Fonts of other heights, and one cut inside a glyph.
  for (uint8_t h : {uint8_t{0}, uint8_t{1}, uint8_t{15}, uint8_t{17}, uint8_t{255}}) {
    static std::string names[5];
    std::string& name = names[h == 0 ? 0 : h == 1 ? 1 : h == 15 ? 2 : h == 17 ? 3 : 4];
    name = "font of height " + std::to_string(h);
    const std::string problem =
        h == 0   ? "not a font: its glyphs have no rows"
        : h > 16 ? "glyphs of " + std::to_string(h) + " rows; the font holds 16 rows of each"
                 : "";
    cases.push_back({name.c_str(), Bytes(good), Bytes(FontFile(h), problem), Picture(W, H, AsDrawn),
                     GlyphsFor(h, size_t{256} * h), true});
  }
  const size_t cutAt = 65 * 16 + 7;
  cases.push_back({"font cut inside glyph 65", Bytes(good),
                   Bytes(Cut(font16, 1 + cutAt), "cut short: 1047 of its 4096 glyph bytes"),
                   Picture(W, H, AsDrawn), GlyphsFor(16, cutAt), true});
  return cases;
}

// The warning a program's runner gives before it starts, for each case: none
// for a good file, "PATH PROBLEM" for one that cannot be read as a file at
// all, "PATH: PROBLEM" for one its kind's check refuses.
std::string Warning(const std::string& what, const std::string& path, const std::string& problem) {
  if (problem.empty()) return "";
  const bool unread = problem == "not found" || problem == "is a directory" ||
                      problem.starts_with("cannot be read");
  return "tube: no " + what + ": " + path + (unread ? " " : ": ") + problem +
         ", running without it\n";
}

// Each case's two files in a folder of its own under root, for check(c, dir);
// then root is removed, whatever permissions the cases took away.
void ForEachCase(const std::string& name,
                 const std::function<void(const Case&, const fs::path&)>& check) {
  const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  size_t number = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root / std::to_string(number++);
    fs::create_directories(dir);
    Put(dir / "Duzevuv.pcx", c.pcx);
    Put(dir / "sansf16b.fnt", c.font);
    check(c, dir);
  }
  fs::permissions(root, fs::perms::all, fs::perm_options::add);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }
  fs::remove_all(root);
}

TEST(HostileFiles, EveryBrokenFileIsNamedWithItsProblemBeforeTheStart) {
  ForEachCase("tube-hostile-warn", [](const Case& c, const fs::path& dir) {
    SetProgramDirectory(dir.string());
    const std::string folder = ProgramFolder();
    ::testing::internal::CaptureStderr();
    run::WarnAboutData(DemoProgram, "tube");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              Warning("picture", folder + "Duzevuv.pcx", c.pcx.problem) +
                  Warning("font", folder + "sansf16b.fnt", c.font.problem));
  });
}

TEST(HostileFiles, EveryCaseStartsTheDemoAndKeepsItRunning) {
  ForEachCase("tube-hostile", [](const Case& c, const fs::path& dir) {
    EXPECT_EQ(PcxProblem((dir / "Duzevuv.pcx").string()), c.pcx.problem) << "the picture's check";
    EXPECT_EQ(FontProblem((dir / "sansf16b.fnt").string()), c.font.problem) << "the font's check";

    fixture::FreshHeadless();
    SetProgramDirectory(dir.string());
    StartDemo();
    c.picture(Background);
    EXPECT_EQ(std::memcmp(Font.Glyphs, c.glyphs.data(), 255 * 16), 0) << "glyph table";
    EXPECT_EQ(Font.Proportional, 1);
    EXPECT_EQ(Font.Widths[32], 6);
    if (c.paletteClaimed) {
      EXPECT_LT(FreeColors, 256);
    } else {
      EXPECT_EQ(FreeColors, 256);
    }
    for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(RunPass());
    StopDemo();
    fixture::CloseHeadless();
  });
}

}  // namespace
