// The VESA banked driver: bank arithmetic, spans split at a window's end, the
// exclusive-or entries, Clear's banks and the two bank entries, read back from
// the emulated adapter's memory and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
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

// Window A's position through VBE function 4F05h.
uint16_t WindowPosition() {
  hw::Registers r;
  r.ax = 0x4F05;
  r.bx = 0x0100;
  hw::VideoBios(r);
  EXPECT_EQ(r.ax, hw::VbeSuccess);
  return r.dx;
}

void SetWindowPosition(uint16_t bank) {
  hw::Registers r;
  r.ax = 0x4F05;
  r.dx = bank;
  hw::VideoBios(r);
  EXPECT_EQ(r.ax, hw::VbeSuccess);
}

// One byte of display memory at linear offset o, through the BIOS's window
// control; the window is put back where it was.
uint8_t MemoryByte(uint32_t o) {
  uint16_t was = WindowPosition();
  SetWindowPosition(static_cast<uint16_t>(o >> 16));
  uint8_t value = hw::DisplayWindow()[o & 0xFFFF];
  SetWindowPosition(was);
  return value;
}

void PokeMemory(uint32_t o, uint8_t v) {
  uint16_t was = WindowPosition();
  SetWindowPosition(static_cast<uint16_t>(o >> 16));
  hw::DisplayWindow()[o & 0xFFFF] = v;
  SetWindowPosition(was);
}

class Vesa : public ScreenTest {
 protected:
  Vesa() : ScreenTest(0) {}
  void SetUp() override {
    ScreenTest::SetUp();
    Init(10);
  }

  void Init(int row) {
    ASSERT_TRUE(InitGraphics(ModeRow(row)));
    ASSERT_EQ(adapter::PictureWidth(), ModeRow(row).Width);
  }
  void Blank(uint8_t color = 0x5A) {
    FillColor = color;
    ScreenOps.Clear();
  }
};

TEST_F(Vesa, SetModeTakesTheWindowFunctionAndCountsTheBanks) {
  struct Case {
    int row;
    uint16_t banks;
  };
  for (Case c : {Case{9, 3}, {10, 4}, {11, 7}, {12, 12}, {13, 4}}) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    Init(c.row);
    EXPECT_EQ(vesa::BankCount, c.banks);
    EXPECT_EQ(vesa::CurrentBank, 0);
    EXPECT_EQ(WindowPosition(), 0);
    const uint8_t* f = vesa::ModeInfoBuffer + hw::ModeInfoWindowFunction;
    EXPECT_EQ(vesa::WindowFunction, f[0] | f[1] << 8 | f[2] << 16 | uint32_t{f[3]} << 24);
    EXPECT_NE(vesa::WindowFunction, 0u);
  }
}

// With no window function known no bank could be reached: the mode is refused.
class VesaSetMode : public ScreenTest {
 protected:
  VesaSetMode() : ScreenTest(0) {}
};

TEST_F(VesaSetMode, RefusesAModeWithoutAWindowFunction) {
  EXPECT_FALSE(vesa::SetMode(0x20));  // VBE 120h: no mode information
  EXPECT_TRUE(adapter::InTextMode());
  EXPECT_EQ(vesa::WindowFunction, 0u);

  EXPECT_TRUE(vesa::SetMode(0x01));
  uint32_t known = vesa::WindowFunction;
  EXPECT_EQ(adapter::PictureWidth(), 640);
  // A later failure of the mode information keeps the function of before.
  EXPECT_TRUE(vesa::SetMode(0x20));
  EXPECT_EQ(vesa::WindowFunction, known);
}

TEST_F(Vesa, ClearFillsBankCountPlusOneBanks) {
  struct Case {
    int row;
    uint16_t banks;  // filled: 0 to banks - 1
  };
  for (Case c : {Case{10, 5}, {12, 13}}) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    Init(c.row);
    uint32_t pastFilled = uint32_t{c.banks} << 16;
    PokeMemory(pastFilled, 0x33);
    PokeMemory(pastFilled - 1, 0x33);
    ScreenOps.PutPixel(10, 300);  // bank 2 mapped
    Viewport = {5, 5, 6, 6};      // no clipping in Clear
    FillColor = 7;
    ScreenOps.Clear();
    EXPECT_EQ(vesa::CurrentBank, 0);
    EXPECT_EQ(WindowPosition(), 0);
    EXPECT_EQ(MemoryByte(pastFilled - 1), 7);  // past the page, in the last bank filled
    EXPECT_EQ(MemoryByte(pastFilled), 0x33);
    ExpectPicture([](int, int) { return 7; }, "cleared");
  }
}

TEST_F(Vesa, SpansSplitAtTheWindowsEnd) {
  struct Case {
    int16_t x1, x2, y;
    int first, last;
    uint16_t bank;  // CurrentBank afterwards
  };
  const Case cases[] = {
      {0, 639, 102, 0, 639, 1},      // 65280: 256 bytes in bank 0, 384 in bank 1
      {0, 255, 102, 0, 255, 1},      // ends exactly at the window's end: bank 1 all the same
      {300, 200, 102, 200, 300, 1},  // starts in bank 1
      {-50, 100, 103, 0, 100, 1},   {600, 900, 101, 600, 639, 0},
      {0, 639, 480, 1, 0, 0},  // below the viewport: nothing, no bank
  };
  for (const Case& c : cases) {
    std::string what = "HLine(" + std::to_string(c.x1) + ", " + std::to_string(c.x2) + ", " +
                       std::to_string(c.y) + ")";
    Blank();
    DrawColor = 0xC4;
    ScreenOps.HLine(c.x1, c.x2, c.y);
    EXPECT_EQ(vesa::CurrentBank, c.bank) << what;
    EXPECT_EQ(WindowPosition(), c.bank) << what;
    ExpectPicture(
        [&](int x, int y) { return y == c.y && x >= c.first && x <= c.last ? 0xC4 : 0x5A; }, what);
  }
}

TEST_F(Vesa, BarRowsFollowEachOtherIntoTheNextBank) {
  Init(12);  // 1024 x 768: row 63 ends exactly at the end of bank 0
  Blank();
  FillColor = 0x21;
  ScreenOps.Bar(-5, 60, 1100, 70);
  EXPECT_EQ(vesa::CurrentBank, 1);
  ExpectPicture([](int, int y) { return y >= 60 && y <= 70 ? 0x21 : 0x5A; }, "full rows");

  Init(10);
  Blank();
  FillColor = 0x22;
  ScreenOps.Bar(250, 95, 300, 110);  // rows 102 and 103 are split, later ones in bank 1
  EXPECT_EQ(vesa::CurrentBank, 1);
  ExpectPicture(
      [](int x, int y) { return x >= 250 && x <= 300 && y >= 95 && y <= 110 ? 0x22 : 0x5A; },
      "split rows");
}

TEST_F(Vesa, VLineSwitchesBankOnTheWayDown) {
  Blank();
  DrawColor = 0x99;
  ScreenOps.VLine(100, 479, 0);
  EXPECT_EQ(vesa::CurrentBank, 4);
  EXPECT_EQ(WindowPosition(), 4);
  ExpectPicture([](int x, int) { return x == 100 ? 0x99 : 0x5A; }, "column 100");
  // Rows 103, 205, 308 and 410 are the first ones drawn in banks 1 to 4.
  struct Case {
    int16_t last;
    uint16_t bank;
  };
  for (Case c :
       {Case{102, 0}, {103, 1}, {204, 1}, {205, 2}, {307, 2}, {308, 3}, {409, 3}, {410, 4}}) {
    ScreenOps.PutPixel(0, 0);
    ScreenOps.VLine(100, 0, c.last);
    EXPECT_EQ(vesa::CurrentBank, c.bank) << "down to row " << c.last;
  }
}

// Exclusive-or where the driver honours it, a plain store everywhere else.
TEST_F(Vesa, ExclusiveOrOnlyWhereItIsHonoured) {
  const uint8_t glyph[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* name;
    std::function<void()> draw;
    bool exclusive;
    int x1, y1, x2, y2;  // the pixels it touches
  };
  const Case cases[] = {
      {"HLine to the bank end", [] { ScreenOps.HLine(0, 255, 102); }, true, 0, 102, 255, 102},
      {"VLine", [] { ScreenOps.VLine(256, 100, 104); }, true, 256, 100, 256, 104},
      {"Line", [] { ScreenOps.Line(250, 100, 254, 104); }, true, 250, 100, 254, 104},
      {"DrawGlyph", [&glyph] { ScreenOps.DrawGlyph(252, 95, glyph, 16); }, true, 252, 95, 259, 110},
      {"PutPixel", [] { ScreenOps.PutPixel(10, 10); }, false, 10, 10, 10, 10},
      {"Bar", [] { ScreenOps.Bar(250, 100, 260, 104); }, false, 250, 100, 260, 104},
      {"FlatTriangle", [] { ScreenOps.FlatTriangle(0, 0, 0, 4, 4, 4); }, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Blank();
    WriteMode = WriteXor;
    DrawColor = 0x0F;
    FillColor = 0x0F;
    c.draw();
    WriteMode = WriteReplace;
    int touched = c.exclusive ? (0x5A ^ 0x0F) : 0x0F;
    std::vector<uint8_t> p = Shot().Pixels;
    EXPECT_EQ(p[c.y1 * 640 + c.x1], touched) << c.name;
    EXPECT_EQ(p[c.y2 * 640 + c.x2], touched) << c.name;
    size_t changed = 0;
    for (uint8_t v : p) changed += v != 0x5A;
    if (c.exclusive && c.y1 == c.y2) {
      EXPECT_EQ(changed, 256u) << c.name << ": nothing of the next bank changes";
      EXPECT_EQ(p[102 * 640 + 256], 0x5A) << c.name;
    }
  }
}

TEST_F(Vesa, LinesStepAcrossBanksInBothDirections) {
  struct Case {
    int16_t x1, y1, x2, y2;
  };
  // Rising and falling, shallow and steep, each through the end of bank 0 at (256, 102).
  for (Case c : {Case{0, 120, 639, 90},
                 {0, 90, 639, 120},
                 {250, 80, 262, 125},
                 {262, 80, 250, 125},
                 {300, 125, 200, 80}}) {
    std::string what = "Line(" + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " +
                       std::to_string(c.x2) + ", " + std::to_string(c.y2) + ")";
    Blank();
    DrawColor = 0x44;
    ScreenOps.Line(c.x1, c.y1, c.x2, c.y2);
    std::vector<uint8_t> p = Shot().Pixels;
    bool shallow = std::abs(c.x2 - c.x1) > std::abs(c.y2 - c.y1);
    int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    // One pixel in every column of a shallow line and every row of a steep one,
    // nothing outside the line's box.
    size_t total = 0;
    for (uint8_t v : p) total += v == 0x44;
    EXPECT_EQ(total, static_cast<size_t>(shallow ? right - left + 1 : bottom - top + 1)) << what;
    for (int major = shallow ? left : top; major <= (shallow ? right : bottom); ++major) {
      int n = 0;
      for (int minor = shallow ? top : left; minor <= (shallow ? bottom : right); ++minor) {
        n += p[shallow ? minor * 640 + major : major * 640 + minor] == 0x44;
      }
      EXPECT_EQ(n, 1) << what << " at " << major;
    }
    EXPECT_EQ(p[c.y1 * 640 + c.x1], 0x44) << what;
    EXPECT_EQ(p[c.y2 * 640 + c.x2], 0x44) << what;
  }
}

// A span split at a bank's end keeps its colours: the triangle drawn across the
// end of bank 0 looks as it does within one bank.
TEST_F(Vesa, ShadedSpansKeepTheirColoursAcrossABankEnd) {
  Blank(0);
  ScreenOps.ShadedTriangle(100, 92, 420, 106, 180, 125, 10, 120, 60);  // rows 92 to 124
  ScreenOps.ShadedTriangle(100, 12, 420, 26, 180, 45, 10, 120, 60);    // bank 0 only
  FillColor = 0x30;
  ScreenOps.FlatTriangle(100, 292, 420, 306, 180, 325);  // across the end of bank 2
  std::vector<uint8_t> p = Shot().Pixels;
  int inked = 0;
  for (int y = 12; y < 46; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(p[(y + 80) * 640 + x], p[y * 640 + x]) << x << ", " << y + 80;
      inked += p[y * 640 + x] != 0;
      if (p[y * 640 + x] != 0) {
        EXPECT_EQ(p[(y + 280) * 640 + x], 0x30) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(inked, 2000);
}

TEST_F(Vesa, ImagesRunsAndReadsCrossBanks) {
  Blank();
  Image* m = NewImage(300, 10, 8, ImageChunky);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 3000; ++i) m->Data[0][i] = static_cast<uint8_t>(i * 7 + 1);
  ScreenOps.PutImage(-20, 98, m);  // rows 102 and 103 cross the end of bank 0
  EXPECT_EQ(vesa::CurrentBank, 1);
  ExpectPicture(
      [](int x, int y) {
        if (x < 280 && y >= 98 && y < 108) return (((y - 98) * 300 + x + 20) * 7 + 1) & 0xFF;
        return 0x5A;
      },
      "image");
  for (int y = 98; y < 108; ++y) {
    for (int x = 0; x < 280; x += 13) {
      EXPECT_EQ(ScreenOps.GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)),
                (((y - 98) * 300 + x + 20) * 7 + 1) & 0xFF);
    }
  }
  Image* planar = NewImage(16, 4, 4, ImagePlanar);
  ScreenOps.PutImage(0, 0, planar);  // planar images are not drawn here
  EXPECT_EQ(MemoryByte(0), 0x5A);
  FreeImage(planar);
  FreeImage(m);

  Blank();
  DrawColor = 0x66;
  ScreenOps.SetRunPos(630, 101);  // 65270: 266 bytes to the end of bank 0
  EXPECT_EQ(RunPos, 65270u);
  ScreenOps.WriteRun(300);
  EXPECT_EQ(RunPos, 65570u);
  ScreenOps.WriteRun(0);
  EXPECT_EQ(RunPos, 65570u);
  ExpectPicture(
      [](int x, int y) {
        uint32_t o = y * 640 + x;
        return o >= 65270 && o < 65570 ? 0x66 : 0x5A;
      },
      "run");
  DrawColor = 0x67;
  ScreenOps.PutPixel(256, 102);  // the first byte of bank 1
  DrawColor = 0x65;
  ScreenOps.PutPixel(255, 102);  // the last of bank 0, mapped again
  ScreenOps.SetRunPos(253, 102);
  uint8_t read[4];
  for (uint8_t& v : read) v = ScreenOps.ReadNext();
  const uint8_t want[4] = {0x66, 0x66, 0x65, 0x67};
  EXPECT_EQ(std::memcmp(read, want, 4), 0);
  EXPECT_EQ(vesa::CurrentBank, 1);
  EXPECT_EQ(RunPos, 65537u);
}

TEST_F(Vesa, RunsAndReadsStayInsideThePage) {
  // Runs that start before the page or reach past its end write only their
  // bytes inside it; reads outside it give 0. The page is 640 x 480.
  constexpr int32_t Page = 640 * 480;
  struct Case {
    int16_t x, y;
    uint16_t n;
  };
  for (Case c :
       {Case{-1, 0, 2}, {-5, 0, 3}, {0, -1, 700}, {639, 479, 3}, {0, 480, 10}, {-1, -1, 1}}) {
    const int32_t start = c.y * 640 + c.x;
    SCOPED_TRACE("run of " + std::to_string(c.n) + " from " + std::to_string(start));
    Blank();
    DrawColor = 0x66;
    ScreenOps.SetRunPos(c.x, c.y);
    ScreenOps.WriteRun(c.n);
    auto expected = [&](int32_t o) { return o >= start && o < start + c.n ? 0x66 : 0x5A; };
    ExpectPicture([&](int x, int y) { return expected(y * 640 + x); }, "run");
    ScreenOps.SetRunPos(c.x, c.y);
    for (int32_t o = start; o < start + 4; ++o) {
      EXPECT_EQ(ScreenOps.ReadNext(), o >= 0 && o < Page ? expected(o) : 0) << "offset " << o;
    }
  }
}

// Text's advance across a bank's end is checked on every driver in
// test_cross_driver.
TEST_F(Vesa, GlyphsAreClippedAtTheLeftEdge) {
  DrawColor = 0x77;
  Blank();
  const uint8_t glyph[16] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81,
                             0xF0, 0x0F, 0xAA, 0x55, 0xCC, 0x33, 0xFF, 0x01};
  ScreenOps.DrawGlyph(-3, 470, glyph, 16);
  ExpectPicture(
      [&](int x, int y) {
        int c = x + 3, r = y - 470;
        if (c < 0 || c > 7 || r < 0 || r > 15) return 0x5A;
        return (glyph[r] << c) & 0x80 ? 0x77 : 0x5A;
      },
      "clipped glyph");
}

TEST_F(Vesa, SaveBankAndRestoreBankLeaveCurrentBankAlone) {
  ScreenOps.PutPixel(10, 110);  // bank 1
  ScreenOps.SaveBank();
  EXPECT_EQ(vesa::SavedWindow, 1);
  DrawColor = 0x12;
  ScreenOps.PutPixel(10, 300);  // bank 2
  EXPECT_EQ(vesa::CurrentBank, 2);
  ScreenOps.RestoreBank();
  EXPECT_EQ(WindowPosition(), 1);
  EXPECT_EQ(vesa::CurrentBank, 2);
  EXPECT_EQ(MemoryByte(300 * 640 + 10), 0x12);
}

}  // namespace
