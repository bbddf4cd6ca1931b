// The program directory, the font file loader with its re-striding of other
// heights, the width measuring, the check of a font file, and the font we ship.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/demo.h"
#include "assets/font.h"
#include "assets/pcx_writer.h"
#include "graphics/graphics.h"
#include "system/program.h"

using namespace tube;

namespace {

// A recognisable byte for row r of glyph c of a file.
uint8_t FileRow(int c, int r) { return static_cast<uint8_t>(c * 31 + r * 7 + 1); }

// A font file of height rows per glyph, holding its first count bytes after the
// height byte (all of them when count is negative).
std::vector<uint8_t> FontFile(uint8_t height, long count = -1) {
  std::vector<uint8_t> file{height};
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < height; ++r) file.push_back(FileRow(c, r));
  }
  if (count >= 0) file.resize(static_cast<size_t>(1 + count));
  return file;
}

constexpr uint8_t Previous = 0xA5;  // what the glyph table held before loading

class FontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&Font, 0, sizeof Font);
    std::memset(Font.Glyphs, Previous, sizeof Font.Glyphs);
  }
  std::string File(const std::vector<uint8_t>& bytes, const std::string& suffix = "") {
    std::string path = ::testing::TempDir() + "font_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  uint8_t Row(int c, int r) const { return Font.Glyphs[16 * c + r]; }
  // MeasureFont ran, whatever the file held.
  void ExpectMeasured() const {
    EXPECT_EQ(Font.Proportional, 1);
    EXPECT_EQ(Font.Widths[32], 6);
  }
};

TEST(DirOfPath, CutsAfterTheLastBackslashOrSlash) {
  struct Case {
    const char* path;
    const char* dir;
  };
  const Case cases[] = {
      {"C:\\DEMO\\PROG.EXE", "C:\\DEMO\\"},
      {"C:\\PROG.EXE", "C:\\"},
      {"A\\B\\", "A\\B\\"},
      {"", ""},
      {"/usr/local/bin/tube", "/usr/local/bin/"},
      {"/tube", "/"},
      {"build/bin/", "build/bin/"},
      {"a/b\\c", "a/b\\"},
      {"a\\b/c", "a\\b/"},
      {"tube", ""},
      {"C:PROG.EXE", ""},  // the drive's colon is no separator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirOfPath(c.path).View(), c.dir) << "path '" << c.path << "'";
  }
}

// The path is a string of at most 255 characters: a separator past the 255th
// is not seen, as if the platform had cut the path when it handed it over.
TEST(DirOfPath, LooksOnlyAtTheFirst255Characters) {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on the same string
  // built with operator+.
  std::string path = std::string("/").append(200, 'a').append("/").append(100, 'b').append("/tube");
  EXPECT_EQ(DirOfPath(path).View(), path.substr(0, 202));
  std::string cutAtSlash = std::string(254, 'c').append("/tube");
  EXPECT_EQ(DirOfPath(cutAtSlash).View(), cutAtSlash.substr(0, 255));
}

TEST(DirOfPath, TheDataFilesNameCanBeAppended) {
  ShortString name = DirOfPath("/opt/tube/bin/tube");
  name.Append("sansf16b.fnt");
  EXPECT_EQ(name.View(), "/opt/tube/bin/sansf16b.fnt");
}

TEST(MeasureFont, WidthsAreTheRightmostInkedColumnPlusTwo) {
  struct Case {
    const char* what;
    uint8_t code;
    std::vector<uint8_t> rows;  // the glyph's top rows, the rest blank
    uint8_t width;
  };
  const Case cases[] = {
      {"empty glyph", 33, {}, 2},
      {"ink only in column 0", 66, {0x80, 0x80}, 2},
      {"rightmost ink in column 5 of one row", 65, {0xF0, 0x04, 0x80}, 7},
      {"ink in column 7 in one row", 70, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, 9},
      {"empty columns on the left count", 71, {0x08}, 6},
      {"a full space still advances 6", 32, std::vector<uint8_t>(16, 0xFF), 6},
      {"code 0", 0, {0x40}, 3},
      {"code 255", 255, {0x02}, 8},
  };
  for (const Case& c : cases) {
    std::memset(&Font, 0, sizeof Font);
    std::copy(c.rows.begin(), c.rows.end(), Font.Glyphs + 16 * c.code);
    MeasureFont(Font);
    EXPECT_EQ(Font.Widths[c.code], c.width) << c.what;
    EXPECT_EQ(Font.Proportional, 1) << c.what;
  }
}

TEST_F(FontFileTest, AWholeSixteenRowFileFillsTheTable) {
  LoadFont(File(FontFile(16)), Font);
  int wrong = 0;
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r) wrong += Row(c, r) != FileRow(c, r);
  }
  EXPECT_EQ(wrong, 0);
  ExpectMeasured();
  FontRecord measured = Font;
  MeasureFont(measured);
  EXPECT_EQ(std::memcmp(measured.Widths, Font.Widths, 256), 0);
}

TEST_F(FontFileTest, BytesAfterTheGlyphsAreIgnored) {
  std::vector<uint8_t> file = FontFile(16);
  file.insert(file.end(), 500, 0xFF);
  LoadFont(File(file), Font);
  int wrong = 0;
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r) wrong += Row(c, r) != FileRow(c, r);
  }
  EXPECT_EQ(wrong, 0);
  ExpectMeasured();
}

// FontProblem passes a file whose glyphs are all there and fit the table, and
// says in one line what is wrong with any other.
TEST_F(FontFileTest, TheCheckPassesWholeFilesOfUpTo16Rows) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string problem;
  } const cases[] = {
      {"16 rows", FontFile(16), ""},
      {"16 rows and bytes after them", FontFile(16, 4096 + 10), ""},
      {"16 rows less one byte", FontFile(16, 4095), "cut short: 4095 of its 4096 glyph bytes"},
      {"8 rows", FontFile(8), ""},
      {"8 rows, only the height", FontFile(8, 0), "cut short: 0 of its 2048 glyph bytes"},
      {"no rows", FontFile(0), "not a font: its glyphs have no rows"},
      {"17 rows", FontFile(17), "glyphs of 17 rows; the font holds 16 rows of each"},
      {"nothing at all", {}, "not a font: the file is empty"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FontProblem(File(c.file, std::to_string(row++))), c.problem);
  }
}

TEST_F(FontFileTest, AShortFileStoresWhatItHoldsAndKeepsTheRest) {
  struct Case {
    const char* what;
    uint8_t height;
    long count;       // bytes after the height byte
    int wholeGlyphs;  // glyphs read in full
    int partialRows;  // rows of the next glyph that came
  };
  const Case cases[] = {
      {"half the glyphs", 16, 128 * 16, 128, 0},
      {"cut inside glyph 3", 16, 3 * 16 + 5, 3, 5},
      {"nothing but the height", 16, 0, 0, 0},
      {"eight rows, cut inside glyph 10", 8, 10 * 8 + 3, 10, 3},
      {"twenty rows, cut inside glyph 2 past row 16", 20, 2 * 20 + 18, 2, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    LoadFont(File(FontFile(c.height, c.count)), Font);
    int wrong = 0;
    for (int g = 0; g < 256; ++g) {
      for (int r = 0; r < 16; ++r) {
        uint8_t expected = Previous;
        if (g < c.wholeGlyphs) {
          expected = r < c.height ? FileRow(g, r) : 0;
        } else if (g == c.wholeGlyphs && r < c.partialRows) {
          expected = FileRow(g, r);
        }
        if (Row(g, r) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    ExpectMeasured();
  }
}

TEST_F(FontFileTest, OtherHeightsAreReStridedGlyphByGlyph) {
  for (uint8_t height : {1, 8, 15, 17, 32, 255}) {
    SCOPED_TRACE("height " + std::to_string(height));
    SetUp();
    LoadFont(File(FontFile(height)), Font);
    int wrong = 0;
    for (int c = 0; c < 256; ++c) {
      for (int r = 0; r < 16; ++r) wrong += Row(c, r) != (r < height ? FileRow(c, r) : 0);
    }
    EXPECT_EQ(wrong, 0) << "top rows from the file, rows below the height blank";
    ExpectMeasured();
  }
}

TEST_F(FontFileTest, EmptyFilesHeightZeroMissingFilesAndDirectoriesStoreNothing) {
  std::filesystem::create_directories(::testing::TempDir() + "font_a_directory");
  const std::string names[] = {File({}, "_empty"), File(FontFile(0), "_zero"),
                               ::testing::TempDir() + "font_no_such_file",
                               ::testing::TempDir() + "font_a_directory"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SetUp();
    LoadFont(name, Font);
    int changed = 0;
    for (uint8_t b : Font.Glyphs) changed += b != Previous;
    EXPECT_EQ(changed, 0);
    ExpectMeasured();
    EXPECT_EQ(Font.Widths[65], 9) << "the glyph table's own ink was measured";
  }
}

TEST_F(FontFileTest, AnUnreadableFileStoresNothingUnlessPermissionsDoNotApply) {
  std::string path = File(FontFile(16));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // Root reads the file anyway; then it must load as usual.
  const bool readable = std::ifstream(path).is_open();
  LoadFont(path, Font);
  EXPECT_EQ(Row(65, 3), readable ? FileRow(65, 3) : Previous);
  ExpectMeasured();
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST_F(FontFileTest, AfterStartUpWithoutAFontTextHasNoInkButAdvances) {
  ClearFont();
  std::memset(Font.Glyphs + 255 * 16, 0, 16);
  LoadFont(::testing::TempDir() + "font_no_such_file", Font);
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(Font.Widths[c], c == 32 ? 6 : 2) << "code " << c;
  }
  EXPECT_EQ(Font.Proportional, 1);
}

// The font the demo reads: 16 rows, printable ASCII inked and starting at
// column 0, everything else blank, and the help text fitting the screen.
TEST(ShippedFont, IsA16RowFontOfLeftAlignedPrintables) {
  std::ifstream in(TUBE_SOURCE_DIR "/data/sansf16b.fnt", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 1u + 256 * 16);
  EXPECT_EQ(bytes[0], 16);
  std::memset(&Font, 0, sizeof Font);
  LoadFont(TUBE_SOURCE_DIR "/data/sansf16b.fnt", Font);
  for (int c = 0; c < 256; ++c) {
    uint8_t ink = 0;
    for (int r = 0; r < 16; ++r) ink |= Font.Glyphs[16 * c + r];
    if (c > 32 && c < 127) {
      EXPECT_TRUE(ink & 0x80) << "code " << c << " starts at column 0";
    } else {
      EXPECT_EQ(ink, 0) << "code " << c << " is blank";
    }
  }
  EXPECT_LT(Font.Widths[uint8_t{'i'}], Font.Widths[uint8_t{'M'}]) << "proportional";
  for (std::string_view line : HelpLines) {
    int width = 0;
    for (char c : line) width += Font.Widths[static_cast<uint8_t>(c)];
    EXPECT_LE(10 + width, 320) << line;
  }
}

// A program finds a data file beside itself first, then in the installed
// package's folder (a relative one from the program's); when neither has it,
// beside itself (where it reads as empty).
TEST(FindDataFile, BesideTheProgramThenInTheInstalledFolder) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("tube-find-data-" + std::to_string(std::random_device()()));
  const fs::path beside = root / "bin", installed = root / "share";
  fs::create_directories(beside);
  fs::create_directories(installed);
  std::ofstream(installed / "a.fnt") << "x";
  std::ofstream(installed / "b.fnt") << "x";
  std::ofstream(beside / "b.fnt") << "x";
  SetProgramDirectory(beside.string());
  struct Case {
    const char* name;
    std::string installed;
    fs::path expected;
  };
  const Case cases[] = {
      {"a.fnt", installed.string(), installed / "a.fnt"},
      {"a.fnt", installed.string() + "/", installed / "a.fnt"},
      {"b.fnt", installed.string(), beside / "b.fnt"},
      {"c.fnt", installed.string(), beside / "c.fnt"},
      {"a.fnt", "", beside / "a.fnt"},
      {"a.fnt", "../share", beside / "../share/a.fnt"},
      {"b.fnt", "../share", beside / "b.fnt"},
      {"c.fnt", "../share/", beside / "c.fnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " with \"" << c.installed << "\"");
    EXPECT_EQ(FindDataFile(c.name, c.installed), c.expected.string());
  }
  // Past 255 characters the name stays whole: it is a std::string, not a loader's string.
  fs::path deep = beside;
  while (deep.string().size() < 300) deep /= std::string(50, 'd');
  fs::create_directories(deep);
  std::ofstream(deep / "a.fnt") << "x";
  SetProgramDirectory(deep.string());
  EXPECT_EQ(FindDataFile("a.fnt", installed.string()), (deep / "a.fnt").string());
  SetProgramDirectory(TUBE_BIN_DIR);
  fs::remove_all(root);
}

}  // namespace
