// The library as another program sees it: installed with cmake --install into a
// temporary prefix that is then moved elsewhere, an example built out of the
// tree by a small CMake project through find_package(Tube) and another through
// pkg-config, both run headless and their frames checked; a program of text in
// the library's font, built both ways with no flag of its own, finding the font
// in the moved prefix; a program that includes X11 beside every installed
// header; the viewer's answer to files it cannot show; the planar example of
// the tree, whose patterns are checked in its frame; a program of the routines
// a new user reaches for (its own colours, a remapped picture, text, a grab,
// shapes and a flood fill), built both ways, once beside X11, its frame checked
// against references; a game in 640 x 480 of a program's own, built both ways
// and driven by a key script, every pixel and palette entry of its frames
// checked against its rules; and the tests kept out of the build's folder of
// programs.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/pcx_writer.h"
#include "system/program.h"
#include "tests/shell.h"

namespace {

namespace fs = std::filesystem;

constexpr int Width = 100, Height = 60;  // the test picture, shown centred
constexpr int Left = (320 - Width) / 2, Top = (200 - Height) / 2;

using shell::Quote;
using shell::ReadText;
using shell::Result;
using tube::EncodePcx;
using tube::WriteFileBytes;

class Package : public ::testing::Test {
 protected:
  static fs::path dir;
  static bool built;

  // Runs a shell command line; its output goes to files in dir.
  static Result Shell(const std::string& command) { return shell::Run(command, dir); }

  static void SetUpTestSuite() {
    dir = shell::NewScratch("package");
    fs::create_directories(dir / "consumer");
    const std::string cmake = Quote(TUBE_CMAKE_COMMAND);
    // Installed in one place and used from another: nothing may lead back to
    // where the install put it.
    const fs::path installed = dir / "installed";
    Result r = Shell(cmake + " --install " + Quote(TUBE_BUILD_DIR) + " --prefix " +
                     Quote(installed.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string prefix = Prefix().string();
    fs::create_directories(Prefix().parent_path());
    fs::rename(installed, Prefix());

    WriteX11Program(prefix + "/include/tube");
    WriteTextProgram();
    WriteTourProgram();
    // The whole of what a user writes to build the viewer against the package;
    // the program beside X11, with every warning an error (a macro of the
    // library's that X11 redefines, or the other way round, is a warning); the
    // text program, which names no C++ standard: the targets give it; and the
    // tour and the game in 640 x 480, warnings as errors too.
    std::ofstream(dir / "consumer" / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.20)\n"
           "project(viewer CXX)\n"
           "find_package(Tube CONFIG REQUIRED)\n"
           "add_executable(pcx-view-capture " TUBE_SOURCE_DIR
           "/examples/pcx_view.cpp)\n"
           "target_link_libraries(pcx-view-capture PRIVATE Tube::Tube Tube::capture_main)\n"
           "add_executable(x11-capture x11.cpp)\n"
           "target_compile_options(x11-capture PRIVATE -Wall -Wextra -Werror)\n"
           "target_link_libraries(x11-capture PRIVATE Tube::Tube Tube::capture_main)\n"
           "add_executable(text-capture text.cpp)\n"
           "target_link_libraries(text-capture PRIVATE Tube::Tube Tube::capture_main)\n"
           "add_executable(tour-capture tour.cpp)\n"
           "target_compile_options(tour-capture PRIVATE -Wall -Wextra -Werror)\n"
           "target_link_libraries(tour-capture PRIVATE Tube::Tube Tube::capture_main)\n"
           "add_executable(arcade-capture " TUBE_SOURCE_DIR
           "/tests/consumer/arcade.cpp)\n"
           "target_compile_options(arcade-capture PRIVATE -Wall -Wextra -Werror)\n"
           "target_link_libraries(arcade-capture PRIVATE Tube::Tube Tube::capture_main)\n";
    const std::string build = (dir / "consumer" / "build").string();
    r = Shell(cmake + " -S " + Quote((dir / "consumer").string()) + " -B " + Quote(build) +
              " -DCMAKE_PREFIX_PATH=" + Quote(prefix) + " -DCMAKE_CXX_COMPILER=" +
              Quote(TUBE_CXX_COMPILER) + " -DCMAKE_CXX_FLAGS=" + Quote(TUBE_CONSUMER_FLAGS));
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    r = Shell(cmake + " --build " + Quote(build));
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    built = true;
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  void SetUp() override { ASSERT_TRUE(built) << "the package did not install or build"; }

  static fs::path Viewer() { return dir / "consumer" / "build" / "pcx-view-capture"; }
  static fs::path Prefix() { return dir / "moved" / "prefix"; }
  static std::string PkgConfig() {
    return "PKG_CONFIG_PATH=" + Quote((Prefix() / "lib" / "pkgconfig").string()) + " pkg-config";
  }

  // consumer/text.cpp: TextLine in colour 15 at (TextX, TextY) on black, in
  // the font the runner gave it.
  static constexpr const char* TextLine = "Found in the moved prefix";
  static constexpr int TextX = 20, TextY = 90;
  static void WriteTextProgram() {
    const std::string draw = "  tube::ScreenOps.OutText(" + std::to_string(TextX) + ", " +
                             std::to_string(TextY) + ", \"" + TextLine + "\");\n";
    std::ofstream(dir / "consumer" / "text.cpp") << R"(#include <tube/runner.h>
#include <tube/screen.h>

namespace {
int Main(int, char**, void*) {
  tube::InitGraphics(tube::ModeRow(8));
  tube::DrawColor = 15;
)" << draw << R"(  tube::WaitRetrace();
  tube::run::FrameDone();
  tube::CloseGraphics();
  return 0;
}
}  // namespace

const tube::run::Program tube::run::TubeProgram = {
    .name = "text", .summary = "A line in the library's font.", .marksFrames = true, .main = Main,
};
)";
  }

  // The ink of line in the font file's glyphs: what OutText draws of it when
  // no glyph overlaps another or the screen's edge.
  static int GlyphInk(const std::string& font, const char* line) {
    int ink = 0;
    for (const char* c = line; *c != '\0'; ++c) {
      for (int row = 0; row < 16; ++row)
        ink += std::popcount(static_cast<uint8_t>(font[1 + 16 * static_cast<uint8_t>(*c) + row]));
    }
    return ink;
  }

  // consumer/tour.cpp, on black in mode 13h: its own ramp in the reserved
  // entries RampFirst on, entry i (2i, 2i, i) in the DAC's six bits (so entry 0
  // is black); the picture named on its command line, remapped around the ramp,
  // at (PictureX, PictureY); TourLine in ramp colour LineColor; a disc; the
  // flood scene: a box outlined in Border holding a ring and a corner disc in
  // Border, the disc cutting off a pocket of the box's corner, flooded from
  // the seed in Flood; last, the rectangle at (GrabX, GrabY) grabbed and put at
  // (DropX, DropY). Built with TOUR_X11 it includes X11's Xlib.h first and uses
  // X11's Font, None and Bool beside the library's names.
  static constexpr int RampFirst = 0, RampCount = 32;
  static constexpr int PictureX = 8, PictureY = 8, PictureW = 64, PictureH = 40;
  static constexpr const char* TourLine = "Reserved, remapped and grabbed";
  static constexpr int LineX = 8, LineY = 56, LineColor = 31;
  static constexpr int DiscX = 40, DiscY = 130, DiscR = 20, DiscColor = 20;
  static constexpr int BoxLeft = 100, BoxTop = 90, BoxRight = 200, BoxBottom = 180;
  static constexpr int RingX = 150, RingY = 135, RingR = 25;
  static constexpr int CornerX = 108, CornerY = 98, CornerR = 8;
  static constexpr int SeedX = 180, SeedY = 170, Border = 25, Flood = 10;
  static constexpr int GrabX = 40, GrabY = 24, GrabW = 96, GrabH = 40, DropX = 216, DropY = 8;
  static void WriteTourProgram() {
    std::string numbers;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, int>>{
             {"RampFirst", RampFirst}, {"RampCount", RampCount}, {"PictureX", PictureX},
             {"PictureY", PictureY},   {"LineX", LineX},         {"LineY", LineY},
             {"LineColor", LineColor}, {"DiscX", DiscX},         {"DiscY", DiscY},
             {"DiscR", DiscR},         {"DiscColor", DiscColor}, {"BoxLeft", BoxLeft},
             {"BoxTop", BoxTop},       {"BoxRight", BoxRight},   {"BoxBottom", BoxBottom},
             {"RingX", RingX},         {"RingY", RingY},         {"RingR", RingR},
             {"CornerX", CornerX},     {"CornerY", CornerY},     {"CornerR", CornerR},
             {"SeedX", SeedX},         {"SeedY", SeedY},         {"Border", Border},
             {"Flood", Flood},         {"GrabX", GrabX},         {"GrabY", GrabY},
             {"GrabW", GrabW},         {"GrabH", GrabH},         {"DropX", DropX},
             {"DropY", DropY}}) {
      numbers += "constexpr int16_t " + std::string(name) + " = " + std::to_string(value) + ";\n";
    }
    std::ofstream(dir / "consumer" / "tour.cpp")
        << R"(// tour FILE: the routines a new program reaches for, in one frame.
#ifdef TOUR_X11
#include <X11/Xlib.h>
#endif
#include <tube/graphics.h>
#include <tube/image.h>
#include <tube/palette.h>
#include <tube/pcx.h>
#include <tube/runner.h>
#include <tube/screen.h>
#include <tube/shapes.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace tube;

namespace {
)" << numbers
        << "constexpr const char* Line = \"" << TourLine << "\";\n"
        << R"(
int Main(int argc, char** argv, void*) {
#ifdef TOUR_X11
  const ::Font window = None;
  const Bool yes = True;
  if (window != 0 || yes != 1) return 3;
#endif
  if (argc != 2) return 2;
  if (const std::string problem = PcxProblem(argv[1]); !problem.empty()) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], problem.c_str());
    return 1;
  }
  InitGraphics(ModeRow(8));
  for (int i = 0; i < RampCount; ++i) {
    SetDacEntry(static_cast<uint8_t>(RampFirst + i), static_cast<uint8_t>(2 * i),
                static_cast<uint8_t>(2 * i), static_cast<uint8_t>(i));
  }
  ReserveColors(RampFirst, RampCount);
  Image* picture = LoadPcx(argv[1], PcxChunky | PcxRemap);
  if (picture == nullptr) return 1;
  ScreenOps.PutImage(PictureX, PictureY, picture);
  FreeImage(picture);
  DrawColor = LineColor;
  ScreenOps.OutText(LineX, LineY, Line);
  FillColor = DiscColor;
  shapes::FillCircle(DiscX, DiscY, DiscR);
  DrawColor = Border;
  shapes::Rectangle(BoxLeft, BoxTop, BoxRight, BoxBottom);
  shapes::Circle(RingX, RingY, RingR);
  FillColor = Border;
  shapes::FillCircle(CornerX, CornerY, CornerR);
  FillColor = Flood;
  if (!shapes::FloodFill(SeedX, SeedY, Border)) return 4;
  Image* grab = ScreenOps.GetImage(GrabX, GrabY, GrabW, GrabH);
  ScreenOps.PutImage(DropX, DropY, grab);
  FreeImage(grab);
  WaitRetrace();
  run::FrameDone();
  CloseGraphics();
  return 0;
}
}  // namespace

const run::Program run::TubeProgram = {
    .name = "tour", .summary = "The usual routines in one frame.", .operands = "FILE",
    .marksFrames = true, .main = Main,
};
)";
  }

  // consumer/x11.cpp: a program that includes X11's Xlib.h after every header
  // in include (before them with X11_FIRST) and uses X11's Font, None and Bool
  // beside the library's Font. It paints the screen in colour 4 when the
  // runner gave it the library's proportional font and X11's values are
  // X11's, else in colour 1, and writes a line of text in colour 15.
  static void WriteX11Program(const fs::path& include) {
    std::vector<std::string> headers;
    for (const fs::directory_entry& entry : fs::directory_iterator(include))
      headers.push_back(entry.path().filename().string());
    std::sort(headers.begin(), headers.end());
    std::string tube;
    for (const std::string& header : headers) tube += "#include <tube/" + header + ">\n";
    std::ofstream(dir / "consumer" / "x11.cpp")
        << "#ifdef X11_FIRST\n#include <X11/Xlib.h>\n#endif\n"
        << tube << "#ifndef X11_FIRST\n#include <X11/Xlib.h>\n#endif\n"
        << R"(
namespace {
int Main(int, char**, void*) {
  const Font window = None;
  const Bool yes = True;
  tube::InitGraphics(tube::ModeRow(8));
  tube::FillColor = tube::Font.Proportional == 1 && window == 0 && yes == 1 ? 4 : 1;
  tube::ScreenOps.Bar(0, 0, 319, 199);
  tube::DrawColor = 15;
  tube::ScreenOps.OutText(10, 10, "Beside X11");
  tube::WaitRetrace();
  tube::run::FrameDone();
  tube::CloseGraphics();
  return 0;
}
}  // namespace

const tube::run::Program tube::run::TubeProgram = {
    .name = "x11", .summary = "The library beside X11.", .marksFrames = true, .main = Main,
};
)";
  }
};

fs::path Package::dir;
bool Package::built = false;

// The build's folder of programs holds what a user runs and the data beside
// it; the tests are built into a folder of their own, this one among them.
TEST(BuildTree, TheTestsLieApartFromThePrograms) {
  const fs::path programs = fs::canonical(TUBE_BIN_DIR);
  EXPECT_TRUE(fs::exists(programs / "tube-capture"));
  EXPECT_NE(fs::canonical(tube::ExecutablePath()).parent_path(), programs);
}

TEST_F(Package, InstallsThePublicFaceAndNothingOfTheEmulatorOrTheDemo) {
  const fs::path include = Prefix() / "include" / "tube";
  for (const char* name : {"graphics.h", "screen.h", "palette.h", "hsv.h", "pcx.h", "font.h",
                           "keyboard.h", "options.h", "runner.h", "capture_runner.h", "data.h"}) {
    EXPECT_TRUE(fs::exists(include / name)) << name;
  }
  for (const char* name : {"vga.h", "adapter.h", "frontend.h", "demo.h", "tube.h", "reader.h"}) {
    EXPECT_FALSE(fs::exists(include / name)) << name;
  }
  EXPECT_TRUE(fs::exists(Prefix() / "share" / "tube" / "sansf16b.fnt"));
}

TEST_F(Package, TheViewerBuiltAgainstItShowsAPictureInItsOwnColours) {
  // 200 colours, each distinct in the DAC's six bits, in diagonal bands.
  std::vector<uint8_t> rgb(768), pixels(Width * Height);
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>((i * 4) % 256);
    rgb[3 * i + 1] = static_cast<uint8_t>((i * 36) % 256);
    rgb[3 * i + 2] = static_cast<uint8_t>(4 * (i / 64));
  }
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) pixels[y * Width + x] = static_cast<uint8_t>((x + 3 * y) % 200);
  }
  const fs::path picture = dir / "bands.pcx";
  ASSERT_TRUE(
      WriteFileBytes(picture.string(), EncodePcx(Width, Height, pixels.data(), true, rgb.data())));
  const fs::path raw = dir / "bands.raw";
  const Result r =
      Shell(Quote(Viewer().string()) + " --raw " + Quote(raw.string()) + " " + Quote(picture));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string shot = ReadText(raw);
  ASSERT_EQ(shot.size(), 64000u + 768u);
  const auto* screen = reinterpret_cast<const uint8_t*>(shot.data());
  const uint8_t* dac = screen + 64000;
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= Left && x < Left + Width && y >= Top && y < Top + Height;
      const uint8_t* want = inside ? &rgb[3 * pixels[(y - Top) * Width + x - Left]] : nullptr;
      const uint8_t* shown = dac + 3 * screen[y * 320 + x];
      for (int c = 0; c < 3; ++c) {
        const int expected = want != nullptr ? want[c] >> 2 : 0;
        if (shown[c] != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") component " << c << ": "
                        << int{shown[c]} << ", not " << expected;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Package, AFileTheViewerCannotShowIsOneLineAndAFailure) {
  std::vector<uint8_t> rgb(768, 40), flat(Width * Height, 5), wide(400 * 200, 7);
  const std::vector<uint8_t> good = EncodePcx(Width, Height, flat.data(), true, rgb.data());
  std::vector<uint8_t> planes = good;
  planes[3] = 4;   // bits per pixel
  planes[65] = 4;  // planes
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file at all, or a folder
    std::string problem;
  };
  // Nothing writes to the FIFO, so a check that opened it to read would wait for ever.
  ASSERT_EQ(::mkfifo((dir / "fifo.pcx").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.pcx");
  const Case cases[] = {
      {"missing.pcx", {}, "not found"},
      {"fifo.pcx", {}, "is not a regular file"},
      {"folder.pcx", {}, "is a directory"},
      {"text.pcx", std::vector<uint8_t>(2000, 'x'), "not a PCX picture"},
      {"header.pcx", std::vector<uint8_t>(planes.begin(), planes.begin() + 100),
       "not a PCX picture"},
      {"short.pcx", std::vector<uint8_t>(good.begin(), good.begin() + 300),
       "cut short: no room for a 256-colour palette after its header"},
      {"planes.pcx", planes,
       "a picture of 4 bits in 4 planes; only 8-bit pictures in one plane can be shown"},
      {"nopalette.pcx", EncodePcx(Width, Height, flat.data(), false),
       "no 256-colour palette at its end"},
      {"wide.pcx", EncodePcx(400, 200, wide.data(), true, rgb.data()),
       "400 x 200 pixels is more than an image holds (65535 pixels)"},
      {"odd.pcx", EncodePcx(253, 259, wide.data(), true, rgb.data()),
       "253 x 259 pixels, 254 x 259 with its width made even, is more than an image holds "
       "(65535 pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WriteFileBytes(file.string(), c.bytes));
    } else if (c.problem == "is a directory") {
      fs::create_directories(file);
    }
    const fs::path png = dir / "never.png";
    const Result r = Shell("timeout -s KILL 60 " + Quote(Viewer().string()) + " --png " +
                           Quote(png.string()) + " " + Quote(file));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pcx-view-capture: " + file.string() + ": " + c.problem + "\n");
    EXPECT_FALSE(fs::exists(png));
  }
}

// pkg-config alone: the drawing example with the capture main, run from a
// folder without the font, finds the font in the prefix and draws its text.
TEST_F(Package, PkgConfigBuildsAProgramThatFindsTheInstalledFont) {
  const fs::path program = dir / "draw-13h-capture";
  const std::string pc = PkgConfig();
  Result r = Shell(pc + " --exists tube tube-capture tube-window");
  EXPECT_EQ(r.code, 0) << r.err;
  r = Shell(Quote(TUBE_CXX_COMPILER) + " -std=c++20 " + TUBE_CONSUMER_FLAGS + " " +
            Quote(TUBE_SOURCE_DIR "/examples/draw_13h.cpp") + " -o " + Quote(program.string()) +
            " $(" + pc + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(fs::exists(dir / "sansf16b.fnt"));
  const fs::path raw = dir / "draw.raw";
  r = Shell(Quote(program.string()) + " --raw " + Quote(raw.string()));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string shot = ReadText(raw);
  ASSERT_EQ(shot.size(), 64000u + 768u);
  // The title line, in colour 15, lies in rows 4 to 19 above everything else.
  int ink = 0;
  for (int i = 4 * 320; i < 20 * 320; ++i) ink += static_cast<uint8_t>(shot[i]) == 15;
  EXPECT_GT(ink, 200) << "the title's text is missing: the font was not found";
}

// The text program, built on the moved prefix by CMake and by a plain pkg-config
// command line, neither asking for C++20 itself, and run from a folder without
// the font: the font comes from the moved prefix's share/tube, so the line
// holds exactly the ink of that font's glyphs, and nothing is warned about.
TEST_F(Package, AProgramOnTheMovedPrefixFindsTheFontThere) {
  const std::string font = ReadText(Prefix() / "share" / "tube" / "sansf16b.fnt");
  ASSERT_EQ(font.size(), 1u + 256 * 16);
  const int glyphInk = GlyphInk(font, TextLine);
  const fs::path bare = dir / "bare", pkgProgram = bare / "text-capture";
  fs::create_directories(bare / "run");
  Result r =
      Shell(Quote(TUBE_CXX_COMPILER) + " " + TUBE_CONSUMER_FLAGS + " " +
            Quote((dir / "consumer" / "text.cpp").string()) + " -o " + Quote(pkgProgram.string()) +
            " $(" + PkgConfig() + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const fs::path& program : {dir / "consumer" / "build" / "text-capture", pkgProgram}) {
    SCOPED_TRACE(program.string());
    ASSERT_FALSE(fs::exists(program.parent_path() / "sansf16b.fnt"));
    const fs::path raw = dir / "text.raw";
    r = Shell("cd " + Quote((bare / "run").string()) + " && " + Quote(program.string()) +
              " --raw " + Quote(raw.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string shot = ReadText(raw);
    ASSERT_EQ(shot.size(), 64000u + 768u);
    int ink = 0, stray = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int value = static_cast<uint8_t>(shot[y * 320 + x]);
        const bool line = y >= TextY && y < TextY + 16 && x >= TextX;
        ink += line && value == 15;
        stray += !(line && value == 15) && value != 0;
      }
    }
    EXPECT_EQ(ink, glyphInk) << "the line is not in the prefix's font";
    EXPECT_EQ(stray, 0);
  }
}

// The program beside X11, built by CMake with X11 after the library's headers
// and by pkg-config with X11 before them: the same frame, in the colour that
// says each Font, None and Bool was the one meant, with its text.
TEST_F(Package, AProgramIncludesX11BeforeOrAfterEveryHeader) {
  const fs::path first = dir / "x11-first-capture";
  const std::string pc = PkgConfig();
  Result r = Shell(Quote(TUBE_CXX_COMPILER) + " -std=c++20 -Wall -Wextra -Werror -DX11_FIRST " +
                   TUBE_CONSUMER_FLAGS + " " + Quote((dir / "consumer" / "x11.cpp").string()) +
                   " -o " + Quote(first.string()) + " $(" + pc + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string shots[2];
  const fs::path programs[2] = {dir / "consumer" / "build" / "x11-capture", first};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(programs[i].string());
    const fs::path raw = dir / "x11.raw";
    r = Shell(Quote(programs[i].string()) + " --raw " + Quote(raw.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    shots[i] = ReadText(raw);
    ASSERT_EQ(shots[i].size(), 64000u + 768u);
  }
  EXPECT_TRUE(shots[0] == shots[1]) << "the two orders drew different frames";
  const auto at = [&](int x, int y) { return int{static_cast<uint8_t>(shots[0][y * 320 + x])}; };
  EXPECT_EQ(at(300, 190), 4);
  int ink = 0;
  for (int y = 10; y < 26; ++y)
    for (int x = 0; x < 320; ++x) ink += at(x, y) == 15;
  EXPECT_GT(ink, 50) << "the text is missing";
}

// The midpoint circle of radius r about (x, y), as the shapes header defines its
// outline: in column a the row b nearest the circle going outward (the largest
// b with b = 0 or a² + (b − ½)² < r²) where a <= b, and in row b the column
// nearest it likewise where that column lies beyond b; mirrored in both axes.
std::set<std::pair<int, int>> CircleOutline(int x, int y, int r) {
  const auto nearest = [r](int across) {
    int along = 0;
    while (4 * across * across + (2 * along + 1) * (2 * along + 1) < 4 * r * r) ++along;
    return along;
  };
  std::set<std::pair<int, int>> points;
  const auto mirrored = [&](int a, int b) {
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1}) points.insert({x + sx * a, y + sy * b});
  };
  for (int a = 0; a <= r; ++a) {
    const int b = nearest(a);  // column a's row; by symmetry also row a's column
    if (a <= b) mirrored(a, b);
    if (b > a) mirrored(b, a);
  }
  return points;
}

// A pixel of the filled circle: its centre inside the circle or on it.
bool InDisc(int x, int y, int cx, int cy, int r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The tour, built by CMake and by a plain pkg-config command line with X11's
// header first, neither naming a C++ standard, and run on a picture of 64
// colours: both give the same frame, and in it every pixel is what its part
// says. The ramp keeps the DAC entries it reserved, which the picture's colours
// would otherwise have taken first; the picture shows its own colours, in
// entries around the ramp; the line has its glyphs' ink; the drop is the grab's
// source byte for byte; the disc and the flood scene are their references,
// the flood a 4-connected search that leaves the ring's inside (an 8-connected
// one would pass its diagonal steps) and the corner's pocket; nothing else is
// drawn.
TEST_F(Package, TheUsualRoutinesDrawWhatTheirReferencesSay) {
  // Colour k of the picture: (k, 63 − k, 32) in six bits, unlike any ramp
  // entry, with low bits the DAC drops; the entries it leaves unused repeat
  // colour 0, so its 64 colours are all it asks of the palette.
  std::vector<uint8_t> rgb(768), pixels(PictureW * PictureH);
  for (int i = 0; i < 256; ++i) {
    const int k = i < 64 ? i : 0;
    rgb[3 * i] = static_cast<uint8_t>(4 * k + 3);
    rgb[3 * i + 1] = static_cast<uint8_t>(4 * (63 - k) + 1);
    rgb[3 * i + 2] = static_cast<uint8_t>(4 * 32 + 2);
  }
  for (int y = 0; y < PictureH; ++y) {
    for (int x = 0; x < PictureW; ++x)
      pixels[y * PictureW + x] = static_cast<uint8_t>((x + 5 * y) % 64);
  }
  const fs::path run = dir / "tour";
  fs::create_directories(run);
  ASSERT_TRUE(WriteFileBytes((run / "tour.pcx").string(),
                             EncodePcx(PictureW, PictureH, pixels.data(), true, rgb.data())));

  const fs::path pkgProgram = dir / "tour-x11-capture";
  Result r =
      Shell(Quote(TUBE_CXX_COMPILER) + " -Wall -Wextra -Werror -DTOUR_X11 " + TUBE_CONSUMER_FLAGS +
            " " + Quote((dir / "consumer" / "tour.cpp").string()) + " -o " +
            Quote(pkgProgram.string()) + " $(" + PkgConfig() + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string shots[2];
  const fs::path programs[2] = {dir / "consumer" / "build" / "tour-capture", pkgProgram};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(programs[i].string());
    const fs::path raw = dir / "tour.raw";
    r = Shell("cd " + Quote(run.string()) + " && " + Quote(programs[i].string()) + " --raw " +
              Quote(raw.string()) + " tour.pcx");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    shots[i] = ReadText(raw);
    ASSERT_EQ(shots[i].size(), 64000u + 768u);
  }
  EXPECT_TRUE(shots[0] == shots[1]) << "the two builds drew different frames";
  const auto at = [&](int x, int y) { return int{static_cast<uint8_t>(shots[0][y * 320 + x])}; };
  const auto dac = [&](int entry, int c) {
    return int{static_cast<uint8_t>(shots[0][64000 + 3 * entry + c])};
  };

  for (int i = 0; i < RampCount; ++i) {
    const int want[3] = {2 * i, 2 * i, i};
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(dac(RampFirst + i, c), want[c])
          << "ramp entry " << RampFirst + i << " component " << c;
  }

  // The flood scene before the fill, and the fill from the seed over all that
  // is not border.
  std::vector<uint8_t> border(64000), flooded(64000);
  for (int x = BoxLeft; x <= BoxRight; ++x)
    border[BoxTop * 320 + x] = border[BoxBottom * 320 + x] = 1;
  for (int y = BoxTop; y <= BoxBottom; ++y)
    border[y * 320 + BoxLeft] = border[y * 320 + BoxRight] = 1;
  for (const auto& [x, y] : CircleOutline(RingX, RingY, RingR)) border[y * 320 + x] = 1;
  for (int y = CornerY - CornerR; y <= CornerY + CornerR; ++y) {
    for (int x = CornerX - CornerR; x <= CornerX + CornerR; ++x)
      border[y * 320 + x] |= InDisc(x, y, CornerX, CornerY, CornerR);
  }
  std::vector<std::pair<int, int>> waiting = {{SeedX, SeedY}};
  flooded[SeedY * 320 + SeedX] = 1;
  while (!waiting.empty()) {
    const auto [x, y] = waiting.back();
    waiting.pop_back();
    for (const auto& [nx, ny] :
         {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
      if (nx < 0 || nx >= 320 || ny < 0 || ny >= 200) continue;
      if (border[ny * 320 + nx] || flooded[ny * 320 + nx]) continue;
      flooded[ny * 320 + nx] = 1;
      waiting.push_back({nx, ny});
    }
  }

  // Each part's wrong pixels, the first few of them told.
  struct Part {
    const char* name;
    int wrong = 0;
  };
  Part picture{"the picture"}, line{"the line"}, drop{"the drop"}, disc{"the disc"},
      flood{"the flood scene"}, rest{"the black around"};
  const auto check = [](Part& part, bool right, int x, int y, int value) {
    if (!right && ++part.wrong <= 3)
      ADD_FAILURE() << part.name << ": pixel (" << x << ", " << y << ") is " << value;
  };
  const auto inside = [](int x, int y, int left, int top, int w, int h) {
    return x >= left && x < left + w && y >= top && y < top + h;
  };
  int ink = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int v = at(x, y);
      if (inside(x, y, PictureX, PictureY, PictureW, PictureH)) {
        const uint8_t* want = &rgb[3 * pixels[(y - PictureY) * PictureW + x - PictureX]];
        bool right = v < RampFirst || v >= RampFirst + RampCount;
        for (int c = 0; c < 3; ++c) right = right && dac(v, c) == want[c] >> 2;
        check(picture, right, x, y, v);
      } else if (y >= LineY && y < LineY + 16) {
        ink += v == LineColor;
        check(line, v == LineColor || v == 0, x, y, v);
      } else if (inside(x, y, DropX, DropY, GrabW, GrabH)) {
        check(drop, v == at(x - DropX + GrabX, y - DropY + GrabY), x, y, v);
      } else if (inside(x, y, DiscX - DiscR - 2, DiscY - DiscR - 2, 2 * DiscR + 5, 2 * DiscR + 5)) {
        check(disc, v == (InDisc(x, y, DiscX, DiscY, DiscR) ? DiscColor : 0), x, y, v);
      } else if (inside(x, y, BoxLeft - 2, BoxTop - 2, BoxRight - BoxLeft + 5,
                        BoxBottom - BoxTop + 5)) {
        const int i = y * 320 + x;
        check(flood, v == (border[i] ? Border : flooded[i] ? Flood : 0), x, y, v);
      } else {
        check(rest, v == 0, x, y, v);
      }
    }
  }
  for (const Part* part : {&picture, &line, &drop, &disc, &flood, &rest})
    EXPECT_EQ(part->wrong, 0) << part->name;
  EXPECT_EQ(ink, GlyphInk(ReadText(Prefix() / "share" / "tube" / "sansf16b.fnt"), TourLine))
      << "the line is not in the library's font";
}

// The first program of the library's guide, exactly as the page has it, built
// with pkg-config as the page says (no -std of its own) and run from a folder
// without the font: its box, and its text in the font the runner loads.
TEST_F(Package, TheGuidesFirstProgramWorksAsWritten) {
  const std::string page = ReadText(TUBE_SOURCE_DIR "/docs/library.md");
  const size_t start = page.find("```cpp\n");
  ASSERT_NE(start, std::string::npos);
  const size_t end = page.find("```\n", start + 7);
  ASSERT_NE(end, std::string::npos);
  const fs::path source = dir / "box.cpp", program = dir / "box-capture";
  std::ofstream(source) << page.substr(start + 7, end - start - 7);
  const std::string pc = PkgConfig();
  Result r =
      Shell(Quote(TUBE_CXX_COMPILER) + " " + TUBE_CONSUMER_FLAGS + " " + Quote(source.string()) +
            " -o " + Quote(program.string()) + " $(" + pc + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  const fs::path raw = dir / "box.raw";
  r = Shell(Quote(program.string()) + " --raw " + Quote(raw.string()));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string shot = ReadText(raw);
  ASSERT_EQ(shot.size(), 64000u + 768u);
  const auto at = [&](int x, int y) { return int{static_cast<uint8_t>(shot[y * 320 + x])}; };
  EXPECT_EQ(at(10, 10), 4);
  EXPECT_EQ(at(100, 60), 4);
  EXPECT_EQ(at(101, 60), 0);
  int ink = 0;
  for (int y = 70; y < 86; ++y)
    for (int x = 0; x < 320; ++x) ink += at(x, y) == 15;
  EXPECT_GT(ink, 100) << "the text is missing: the runner gave the program no font";
}

// The frames of a GIF capture: each frame's pixel values and its palette in
// the GIF's eight bits, red, green, blue an entry.
struct GifFrame {
  std::vector<uint8_t> pixels, rgb;
};
std::vector<GifFrame> ReadGif(const fs::path& path, int width, int height) {
  std::vector<GifFrame> frames;
  int error = 0;
  GifFileType* file = DGifOpenFileName(path.c_str(), &error);
  if (file == nullptr) return frames;
  if (DGifSlurp(file) == GIF_OK && file->SWidth == width && file->SHeight == height) {
    for (int i = 0; i < file->ImageCount; ++i) {
      const SavedImage& image = file->SavedImages[i];
      const ColorMapObject* map =
          image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : file->SColorMap;
      if (image.ImageDesc.Width != width || image.ImageDesc.Height != height || map == nullptr ||
          map->ColorCount != 256) {
        break;
      }
      GifFrame frame;
      frame.pixels.assign(image.RasterBits, image.RasterBits + width * height);
      for (int c = 0; c < 256; ++c) {
        frame.rgb.insert(frame.rgb.end(),
                         {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
      }
      frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(file, &error);
  return frames;
}

// What frame k (from 1) of tests/consumer/arcade.cpp shows under Script, from
// the rules its opening states: the arrow held for the first HeldFrames
// frames, the pointer at (PointX, PointY) from the frame after them on, a
// click there two frames later, F two frames after that, the pointer moved off
// the picture's bottom left corner and clicked three frames later (so that the
// second stamp is clipped at two edges); each step reached at the end of a
// frame is seen by the next.
struct Arcade {
  static constexpr int W = 640, H = 480, Side = 16, Step = 4, ShipX = 100, ShipY = 200;
  static constexpr int HeldFrames = 10, PointX = 300, PointY = 150;
  static constexpr int ClickFrame = HeldFrames + 3, FadeFrame = ClickFrame + 2;
  static constexpr int OffFrame = FadeFrame + 3, FadeSteps = 8;
  static constexpr const char* Script =
      "{down Right}{wait 10}{up Right}{move 300 150}{wait 2}{click}{wait 2}f{wait 3}"
      "{move -5 600}{click}";

  std::vector<uint8_t> background;  // the picture as loaded, or the bars

  static int ShipPixel(int i, int j) { return (i + 2 * j) % 5 == 0 ? 0 : 192 + (3 * i + j) % 64; }
  static int CursorPixel(int i, int j) { return i == 0 || j == 0 || i == j ? 1 : 255; }
  static int Bars(int x, int y) { return 16 + x / 40 + 16 * ((y / 40) % 12); }

  // The image of side w x h put stretched to rw x rh at (left, top) of
  // target (W wide, H high), nearest pixel, pixels of value clear left out.
  template <typename Pixel>
  static void Stretch(std::vector<uint8_t>& target, int left, int top, int rw, int rh, int w, int h,
                      Pixel pixel, int clear) {
    for (int j = 0; j < rh; ++j) {
      for (int i = 0; i < rw; ++i) {
        const int x = left + i, y = top + j;
        if (x < 0 || x >= W || y < 0 || y >= H) continue;
        const int v = pixel((2 * i + 1) * w / (2 * rw), (2 * j + 1) * h / (2 * rh));
        if (v != clear) target[y * W + x] = static_cast<uint8_t>(v);
      }
    }
  }

  std::vector<uint8_t> Pixels(int k) const {
    std::vector<uint8_t> screen = background;
    const auto stamp = [&](int x, int y) {
      Stretch(screen, x - 24, y - 24, 48, 48, Side, Side, ShipPixel, 0);
    };
    if (k >= ClickFrame) stamp(PointX, PointY);
    if (k >= OffFrame) stamp(0, H - 1);
    Stretch(screen, ShipX + Step * std::min(k, HeldFrames), ShipY, Side, Side, Side, Side,
            ShipPixel, 0);
    Stretch(screen, 560, 16, 40, 24, Side, Side, ShipPixel, 256);
    Stretch(screen, 610, 16, 8, 8, Side, Side, ShipPixel, 0);
    if (k > HeldFrames && k < OffFrame)
      Stretch(screen, PointX, PointY, 7, 7, 7, 7, CursorPixel, 255);
    return screen;
  }

  // Entry e's channel c in the DAC's six bits at frame k: the program's colour,
  // then step s of the fade to black, from + (0 − from) · s / 8 truncated.
  static int Dac(int k, int e, int c) {
    const int from = c == 0 ? e % 64 : c == 1 ? (e / 4) % 64 : 63 - e % 64;
    const int s = std::clamp(k - FadeFrame + 1, 0, FadeSteps);
    return from + (0 - from) * s / FadeSteps;
  }
};

// A game in 640 x 480 x 256 of a program's own, written to the library's guide
// (tests/consumer/arcade.cpp), built on the moved prefix by CMake and by
// pkg-config and driven by a key script that holds an arrow, moves and clicks
// the pointer and types a key: every pixel and every palette entry of its
// frames, the CMake build's odd frames and the pkg-config build's even ones,
// is what its rules make of the script. The picture is a PCX of the test's own
// whose values are kept as they are; without one the program draws its bars.
TEST_F(Package, AGameOfItsOwnIn640x480DrawsWhatItsRulesSay) {
  const fs::path pkgProgram = dir / "arcade-pkg-capture";
  Result r =
      Shell(Quote(TUBE_CXX_COMPILER) + " -Wall -Wextra -Werror " + TUBE_CONSUMER_FLAGS + " " +
            Quote(TUBE_SOURCE_DIR "/tests/consumer/arcade.cpp") + " -o " +
            Quote(pkgProgram.string()) + " $(" + PkgConfig() + " --cflags --libs tube-capture)");
  ASSERT_EQ(r.code, 0) << r.err;
  Arcade game;
  game.background.resize(Arcade::W * Arcade::H);
  for (int y = 0; y < Arcade::H; ++y) {
    for (int x = 0; x < Arcade::W; ++x)
      game.background[y * Arcade::W + x] = static_cast<uint8_t>((5 * x + 7 * y) % 256);
  }
  std::vector<uint8_t> fileRgb(768);
  for (int i = 0; i < 768; ++i) fileRgb[i] = static_cast<uint8_t>(255 - i % 256);
  const fs::path picture = dir / "arcade.pcx";
  ASSERT_TRUE(WriteFileBytes(
      picture.string(),
      EncodePcx(Arcade::W, Arcade::H, game.background.data(), true, fileRgb.data())));
  constexpr int Frames = Arcade::FadeFrame + Arcade::FadeSteps + 2;  // then two of black
  const auto expand = [](int v) { return (v << 2) | (v >> 4); };
  const auto check = [&](const fs::path& gif, const Arcade& model, int first, int count) {
    const std::vector<GifFrame> frames = ReadGif(gif, Arcade::W, Arcade::H);
    ASSERT_EQ(static_cast<int>(frames.size()), count);
    for (int n = 0; n < count; ++n) {
      const int k = first + 2 * n;
      SCOPED_TRACE("frame " + std::to_string(k));
      const std::vector<uint8_t> want = model.Pixels(k);
      int wrong = 0;
      for (int i = 0; i < Arcade::W * Arcade::H; ++i) {
        if (frames[n].pixels[i] != want[i] && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << i % Arcade::W << ", " << i / Arcade::W << ") is "
                        << int{frames[n].pixels[i]} << ", not " << int{want[i]};
        }
      }
      EXPECT_EQ(wrong, 0);
      for (int e = 0, bad = 0; e < 256; ++e) {
        for (int c = 0; c < 3; ++c) {
          if (frames[n].rgb[3 * e + c] != expand(Arcade::Dac(k, e, c)) && ++bad <= 3) {
            ADD_FAILURE() << "entry " << e << " channel " << c << " is "
                          << int{frames[n].rgb[3 * e + c]} << ", not "
                          << expand(Arcade::Dac(k, e, c));
          }
        }
      }
    }
  };
  const fs::path programs[2] = {dir / "consumer" / "build" / "arcade-capture", pkgProgram};
  for (int first = 1; first <= 2; ++first) {
    const fs::path& program = programs[first - 1];
    SCOPED_TRACE(program.string());
    const fs::path gif = dir / "arcade.gif";
    r = Shell(Quote(program.string()) + " --keys " + Quote(Arcade::Script) + " --frames " +
              std::to_string(Frames) + " --from " + std::to_string(first) + " --gif " +
              Quote(gif.string()) + " " + Quote(picture.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    check(gif, game, first, (Frames - first) / 2 + 1);
  }

  // No picture given: the bars, the ship where it starts, nothing else.
  Arcade bars;
  bars.background.resize(Arcade::W * Arcade::H);
  for (int i = 0; i < Arcade::W * Arcade::H; ++i)
    bars.background[i] = static_cast<uint8_t>(Arcade::Bars(i % Arcade::W, i / Arcade::W));
  const fs::path gif = dir / "bars.gif";
  r = Shell(Quote(programs[0].string()) + " --gif " + Quote(gif.string()));
  ASSERT_EQ(r.code, 0) << r.err;
  // One frame without a script: what the rules draw before any step of one.
  check(gif, bars, 0, 1);
}

// The planar example in the tree, captured as a one-frame GIF (its pixel values
// as they are, 0 to 15): the see-through and the opaque striped bar, and the
// solid and the dashed line.
TEST_F(Package, ThePlanarExampleDrawsItsPatterns) {
  const fs::path gif = dir / "planar.gif";
  const Result r = Shell(Quote(TUBE_BIN_DIR "/planar-16-capture") + " --gif " + Quote(gif));
  ASSERT_EQ(r.code, 0) << r.err;
  int error = 0;
  GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  ASSERT_EQ(file->ImageCount, 1);
  ASSERT_EQ(file->SWidth, 640);
  ASSERT_EQ(file->SHeight, 480);
  const std::vector<uint8_t> px(file->SavedImages[0].RasterBits,
                                file->SavedImages[0].RasterBits + 640 * 480);
  DGifCloseFile(file, &error);
  const auto at = [&](int x, int y) { return int{px[y * 640 + x]}; };
  struct Probe {
    int x, y, value;
    const char* what;
  };
  const Probe probes[] = {
      {100, 100, 9, "stripes: an even row in FillColor"},
      {100, 101, 0, "stripes: an odd row shows the black below"},
      {100, 300, 9, "opaque stripes: an even row in FillColor"},
      {100, 301, 8, "opaque stripes: an odd row in DrawColor"},
      {39, 100, 0, "left of the bar"},
      {300, 390, 12, "the solid line"},
      {296, 402, 13, "the dashed line: the first four of eight pixels"},
      {300, 402, 0, "the dashed line: the last four"},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.value) << p.what;
}

}  // namespace
