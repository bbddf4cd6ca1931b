// The palette effects: fades towards black and towards another palette step by
// step, and colour cycling, each checked in the table and in the DAC, with the
// entries outside the range and the use counts left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "palette/effects.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// An entry as the table holds it, checked against what the DAC holds.
Rgb Entry(int i) {
  const uint8_t* dac = adapter::DacEntries();
  const Rgb table{Palette[i].Red, Palette[i].Green, Palette[i].Blue};
  EXPECT_EQ(table, (Rgb{dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]})) << "entry " << i;
  return table;
}
void Set(int i, Rgb c) {
  SetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(c.R), static_cast<uint8_t>(c.G),
              static_cast<uint8_t>(c.B));
}

class Effects : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int i = 0; i < 256; ++i) Set(i, {i % 64, 63 - i % 64, (i * 5) % 64});
  }
};

// Step by step, From + (To - From) * step / frames truncated toward zero, so
// that the last step lands on the end colours; worked out by hand.
TEST_F(Effects, AFadeTakesTheStatedStepsAndEndsOnItsColours) {
  struct Case {
    const char* Name;
    Rgb From, To;
    uint16_t Frames;
    std::vector<Rgb> Steps;
  };
  const Case cases[] = {
      {"to black in 4", {63, 10, 1}, {0, 0, 0}, 4, {{48, 8, 1}, {32, 5, 1}, {16, 3, 1}, {0, 0, 0}}},
      {"up in 4", {0, 0, 0}, {63, 10, 1}, 4, {{15, 2, 0}, {31, 5, 0}, {47, 7, 0}, {63, 10, 1}}},
      {"across in 3", {10, 50, 0}, {40, 20, 63}, 3, {{20, 40, 21}, {30, 30, 42}, {40, 20, 63}}},
      {"in 1", {1, 2, 3}, {60, 61, 62}, 1, {{60, 61, 62}}},
      {"in 0, as in 1", {1, 2, 3}, {0, 0, 0}, 0, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Set(40, c.From);
    Set(41, c.From);
    std::vector<RgbTriple> to(256);
    to[40] = to[41] = {static_cast<uint8_t>(c.To.R), static_cast<uint8_t>(c.To.G),
                       static_cast<uint8_t>(c.To.B)};
    const bool black = c.To == Rgb{0, 0, 0};
    PaletteFade fade;
    StartFade(fade, 41, 40, black ? nullptr : to.data(), c.Frames);
    EXPECT_EQ(Entry(40), c.From) << "nothing is set before the first step";
    for (const Rgb& step : c.Steps) {
      ASSERT_TRUE(FadeStep(fade));
      EXPECT_EQ(Entry(40), step);
      EXPECT_EQ(Entry(41), step);
      EXPECT_EQ(Entry(39), (Rgb{39, 24, 3}));
      EXPECT_EQ(Entry(42), (Rgb{42, 21, 18}));
    }
    EXPECT_FALSE(FadeStep(fade));
    EXPECT_EQ(Entry(40), c.Steps.back());
  }
}

// The whole table towards black and back to the palette it had: every entry
// ends as it began, and the use counts stay.
TEST_F(Effects, AFadeOutAndBackInRestoresThePalette) {
  ReserveColors(100, 3);
  std::vector<RgbTriple> saved(256);
  GetPaletteRgb(saved.data());
  PaletteFade fade;
  StartFade(fade, 0, 255, nullptr, 7);
  int steps = 0;
  while (FadeStep(fade)) ++steps;
  EXPECT_EQ(steps, 7);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Entry(i), (Rgb{0, 0, 0})) << i;
  StartFade(fade, 0, 255, saved.data(), 5);
  while (FadeStep(fade)) {
  }
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(Entry(i), (Rgb{saved[i].Red, saved[i].Green, saved[i].Blue})) << i;
  }
  EXPECT_EQ(Palette[101].Uses, 1);
  EXPECT_EQ(Palette[99].Uses, 0);
}

TEST_F(Effects, RotationMovesTheRangesColoursRoundAndLeavesTheRest) {
  struct Case {
    const char* Name;
    uint8_t First, Last;
    int16_t N;
    std::vector<int> Takes;  // entry First + i takes the colour entry Takes[i] held
  };
  const Case cases[] = {
      {"up by 1", 10, 14, 1, {14, 10, 11, 12, 13}},
      {"down by 1", 10, 14, -1, {11, 12, 13, 14, 10}},
      {"by the length", 10, 14, 5, {10, 11, 12, 13, 14}},
      {"by 7, as by 2", 10, 14, 7, {13, 14, 10, 11, 12}},
      {"by -12, as by 3", 10, 14, -12, {12, 13, 14, 10, 11}},
      {"ends given swapped", 14, 10, 1, {14, 10, 11, 12, 13}},
      {"one entry", 20, 20, 3, {20}},
      {"the whole table", 0, 255, 255, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int i = 0; i < 256; ++i) Set(i, {i % 64, i / 4, (i * 5) % 64});
    std::vector<Rgb> was(256);
    for (int i = 0; i < 256; ++i) was[i] = Entry(i);
    RotatePalette(c.First, c.Last, c.N);
    const int first = std::min(c.First, c.Last);
    for (size_t i = 0; i < c.Takes.size(); ++i) {
      EXPECT_EQ(Entry(first + static_cast<int>(i)), was[c.Takes[i]]) << "entry " << first + i;
    }
    const int last = std::max(c.First, c.Last);
    if (first > 0) {
      EXPECT_EQ(Entry(first - 1), was[first - 1]);
    }
    if (last < 255) {
      EXPECT_EQ(Entry(last + 1), was[last + 1]);
    }
  }
}

// On a 16-colour table the range stops at its end; with the unit closed
// nothing happens and a fade is done at once.
TEST(EffectsOutsideTheTable, TheRangeStopsAtTheTablesEnd) {
  fixture::FreshHeadless();
  ASSERT_TRUE(InitGraphics(ModeRow(1)));
  for (int i = 0; i < 16; ++i) Set(i, {i, i, i});
  RotatePalette(14, 200, 1);
  EXPECT_EQ(Entry(14), (Rgb{15, 15, 15}));
  EXPECT_EQ(Entry(15), (Rgb{14, 14, 14}));
  PaletteFade fade;
  StartFade(fade, 15, 40, nullptr, 1);
  EXPECT_TRUE(FadeStep(fade));
  EXPECT_EQ(Entry(15), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(14), (Rgb{15, 15, 15}));
  StartFade(fade, 16, 40, nullptr, 3);
  EXPECT_FALSE(FadeStep(fade));
  CloseGraphics();
  StartFade(fade, 0, 10, nullptr, 3);
  EXPECT_FALSE(FadeStep(fade));
  RotatePalette(0, 10, 1);
  fixture::CloseHeadless();
}

}  // namespace
