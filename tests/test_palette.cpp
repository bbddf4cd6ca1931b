// The palette unit (table, DAC, ramps, nearest colours, open and close, entries
// from HSV) and the demo's two colour bands built on it.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "app/bands.h"
#include "app/demo.h"
#include "graphics/graphics.h"
#include "palette/hsv.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/heap.h"
#include "tests/screen_fixture.h"

using namespace tube;

namespace {

// The components are ints rather than bytes because a stream prints a uint8_t as a character; Show
// would then give unreadable text on a failure.
struct Rgb {
  int r, g, b;
};

// EXPECT_RGB compares these texts instead of the structs, since Rgb has neither a comparison nor a
// stream operator. Equal texts mean equal components, and a failure prints both triples whole.
std::string Show(Rgb c) {
  std::ostringstream text;
  text << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return text.str();
}

// Reads through Palette without a null check, so the unit must be open and i below PaletteSize.
Rgb TableEntry(int i) { return {Palette[i].Red, Palette[i].Green, Palette[i].Blue}; }

// The DAC is a flat array of three bytes per entry in the order red, green, blue: entry 5 lies at
// offsets 15, 16 and 17.
Rgb DacEntry(int i) {
  const uint8_t* dac = adapter::DacEntries();
  return {dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]};
}

// The do-while makes the macro one statement, so it can stand unbraced after a for or an if. Each
// argument is evaluated once. An expected value written with braces needs parentheses round it, as
// in (Rgb{1, 2, 3}), because the preprocessor would split it at its commas.
#define EXPECT_RGB(actual, expected)          \
  do {                                        \
    const Rgb a_ = (actual), e_ = (expected); \
    EXPECT_EQ(Show(a_), Show(e_)) << #actual; \
  } while (0)

// The unit opened by InitGraphics in the 256-colour mode (row 8) or a
// 16-colour one (row 1), on the headless adapter.
class PaletteUnit : public ScreenTest {
 protected:
  PaletteUnit() : ScreenTest(0) {}
  void SetUp() override {
    ScreenTest::SetUp();
    // Taken after the base fixture is up and before any table exists, so that the difference from
    // it is exactly what the unit holds.
    heapBefore = HeapInUse();
  }
  void TearDown() override {
    // This runs even after a test that closed the unit itself, so a second close has to be
    // harmless. The heap is compared before the base fixture goes down because the baseline was
    // taken after it came up.
    CloseGraphics();
    EXPECT_EQ(HeapInUse(), heapBefore) << "the table's block was not returned";
    ScreenTest::TearDown();
  }
  // A failed ASSERT_TRUE returns from Open alone and the test body runs on, which is why the first
  // test asserts Palette before reading through it.
  void Open(int row) { ASSERT_TRUE(InitGraphics(ModeRow(row))); }

  uint32_t heapBefore = 0;
};

TEST_F(PaletteUnit, OpenReadsTheDacIntoAFreeTable) {
  Open(8);
  ASSERT_NE(Palette, nullptr);
  EXPECT_EQ(PaletteSize, 256);
  EXPECT_EQ(FreeColors, 256);
  // Equality rather than a lower bound: opening may keep no other block besides the table.
  EXPECT_EQ(HeapInUse() - heapBefore, 256 * sizeof(PaletteEntry));
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(Palette[i].Uses, 0);
    EXPECT_RGB(TableEntry(i), DacEntry(i));
  }
}

TEST_F(PaletteUnit, SixteenColourModeReadsSixteenEntries) {
  Open(1);
  EXPECT_EQ(PaletteSize, 16);
  EXPECT_EQ(FreeColors, 16);
  EXPECT_EQ(HeapInUse() - heapBefore, 16 * sizeof(PaletteEntry));
  for (int i = 0; i < 16; ++i) EXPECT_RGB(TableEntry(i), DacEntry(i));
}

TEST_F(PaletteUnit, SetDacEntryWritesTableAndDacAndLeavesTheUseCount) {
  Open(8);
  // The first request takes free entry 0 and the next two match it, so Uses is 3 while FreeColors
  // falls once, from 256 to 255. Setting the entry's colour afterwards must change neither number.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(NearestColor(1, 1, 1), 0);
  SetDacEntry(0, 10, 20, 30);
  EXPECT_RGB(TableEntry(0), (Rgb{10, 20, 30}));
  EXPECT_RGB(DacEntry(0), (Rgb{10, 20, 30}));
  EXPECT_EQ(Palette[0].Uses, 3);
  EXPECT_EQ(FreeColors, 255);
}

TEST_F(PaletteUnit, ValuesAboveSixtyThreeAreStoredUnchanged) {
  Open(8);
  SetDacEntry(255, 255, 64, 100);
  // Table and DAC differ from here on: 255 & 63 = 63, 64 & 63 = 0 and 100 & 63 = 36. Matching
  // therefore has to work from the table's bytes and not from the DAC.
  EXPECT_RGB(TableEntry(255), (Rgb{255, 64, 100}));
  // The DAC keeps six bits of each value.
  EXPECT_RGB(DacEntry(255), (Rgb{63, 0, 36}));
  // The exact-match test compares the stored bytes: entry 255 is taken first
  // (a free entry is never taken as a match), then matched.
  for (int i = 0; i < 255; ++i) NearestColor(static_cast<uint8_t>(i), 1, 1);
  // The loop's 255 different colours fill entries 0 to 254, which leaves 255 as the one free
  // entry. This call takes it and the next matches it, so Uses goes from 0 to 2.
  EXPECT_EQ(NearestColor(255, 64, 100), 255);
  EXPECT_EQ(NearestColor(255, 64, 100), 255);
  EXPECT_EQ(Palette[255].Uses, 2);
}

TEST_F(PaletteUnit, SixteenColourTableIgnoresIndexSixteenAndAbove) {
  Open(1);
  // The DAC has an entry 16 although the table ends at 15. The saved colour and the change counter
  // together show whether a write got past the table's bound.
  const Rgb dac16 = DacEntry(16);
  const uint32_t changes = adapter::DacChanges();
  SetDacEntry(16, 1, 2, 3);
  SetDacEntry(255, 1, 2, 3);
  EXPECT_EQ(adapter::DacChanges(), changes);
  EXPECT_RGB(DacEntry(16), dac16);
  SetDacEntry(15, 1, 2, 3);
  EXPECT_RGB(TableEntry(15), (Rgb{1, 2, 3}));
  EXPECT_RGB(DacEntry(15), (Rgb{1, 2, 3}));
}

TEST_F(PaletteUnit, ClosedUnitDoesNothing) {
  Open(8);
  CloseGraphics();
  EXPECT_EQ(Palette, nullptr);
  // Closing puts the two counts back to 256, not 0, so PaletteSize says nothing about whether a
  // table exists; a null Palette does.
  EXPECT_EQ(PaletteSize, 256);
  EXPECT_EQ(FreeColors, 256);
  EXPECT_EQ(HeapInUse(), heapBefore);
  const uint32_t changes = adapter::DacChanges();
  SetDacEntry(3, 1, 2, 3);
  RampPalette(0, 10);
  ResetPaletteUse();
  // The result 0 is also a valid entry number, so a caller cannot tell from it that the unit is
  // closed.
  EXPECT_EQ(NearestColor(1, 2, 3), 0);
  EXPECT_EQ(FreeColors, 256);
  EXPECT_EQ(adapter::DacChanges(), changes);
  EXPECT_EQ(HeapInUse(), heapBefore);
  ClosePalette();  // a second close is harmless
  EXPECT_EQ(HeapInUse(), heapBefore);
}

TEST_F(PaletteUnit, ReopeningReturnsThePreviousTable) {
  Open(8);
  // No close comes between the two opens. If the old table were kept, the heap would show 256 + 16
  // = 272 entries here.
  Open(1);
  EXPECT_EQ(HeapInUse() - heapBefore, 16 * sizeof(PaletteEntry));
  Open(8);
  EXPECT_EQ(HeapInUse() - heapBefore, 256 * sizeof(PaletteEntry));
}

TEST_F(PaletteUnit, EmptyTableGivesEntryZero) {
  Open(8);
  // Called on an open unit, this replaces the 256-entry table with an empty one that holds no heap
  // block. PaletteSize is 0 here, unlike the 256 a closed unit shows.
  OpenPalette(0);
  EXPECT_EQ(PaletteSize, 0);
  EXPECT_EQ(FreeColors, 0);
  EXPECT_EQ(NearestColor(10, 20, 30), 0);
  EXPECT_EQ(FreeColors, 0);
  EXPECT_EQ(HeapInUse(), heapBefore);
}

// --- ramps ---

TEST_F(PaletteUnit, RampsFromTheLowerEntryAndTheEndLosesAUnit) {
  struct Case {
    const char* name;
    Rgb low, high;
    int span;
    std::vector<Rgb> expected;  // entries first + 1 to last
  };
  // The last entry is rewritten too, with its value truncated. A step of 63/4 = 15.75 comes out
  // exact and ends on 63; a step of 10/3 falls slightly short, so red up gives 3, 6 and then 9
  // instead of 10. Going down, truncation hides the same small error and the end 0 is reached.
  const Case cases[] = {
      {"red up 0 to 10", {0, 0, 0}, {10, 0, 0}, 3, {{3, 0, 0}, {6, 0, 0}, {9, 0, 0}}},
      {"red down 10 to 0", {10, 0, 0}, {0, 0, 0}, 3, {{6, 0, 0}, {3, 0, 0}, {0, 0, 0}}},
      {"all channels",
       {0, 63, 20},
       {63, 0, 20},
       4,
       {{15, 47, 20}, {31, 31, 20}, {47, 15, 20}, {63, 0, 20}}},
      {"grey 64 to 0", {64, 64, 64}, {0, 0, 0}, 2, {{32, 32, 32}, {0, 0, 0}}},
  };
  Open(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int first = 100;
    const int last = first + c.span;
    SetDacEntry(first, c.low.r, c.low.g, c.low.b);
    // The cases reuse the entries from 100 on. The filler 33 occurs in no expected triple, so an
    // entry the ramp skipped cannot pass.
    for (int i = first + 1; i < last; ++i) SetDacEntry(i, 33, 33, 33);
    SetDacEntry(last, c.high.r, c.high.g, c.high.b);
    RampPalette(first, last);
    EXPECT_RGB(TableEntry(first), c.low);
    for (int k = 1; k <= c.span; ++k) {
      SCOPED_TRACE("entry first + " + std::to_string(k));
      EXPECT_RGB(TableEntry(first + k), c.expected[k - 1]);
      EXPECT_RGB(DacEntry(first + k), c.expected[k - 1]);
    }
    EXPECT_EQ(HeapInUse() - heapBefore, 256 * sizeof(PaletteEntry)) << "snapshot not returned";
  }
}

TEST_F(PaletteUnit, RampWithEndsSwappedIsTheSameRamp) {
  Open(8);
  // Both runs must start from the same 256 entries, because the first ramp rewrites entries the
  // second would otherwise start from.
  auto setUp = [] {
    for (int i = 0; i < 256; ++i) SetDacEntry(i, 40, 40, 40);
    SetDacEntry(35, 7, 1, 1);
    SetDacEntry(64, 63, 13, 13);
  };
  auto table = [] {
    std::vector<uint8_t> t;
    for (int i = 0; i < 256; ++i)
      t.insert(t.end(), {Palette[i].Red, Palette[i].Green, Palette[i].Blue});
    return t;
  };
  setUp();
  RampPalette(35, 64);
  const std::vector<uint8_t> forward = table();
  setUp();
  RampPalette(64, 35);
  EXPECT_EQ(table(), forward);
  // Exact interpolation would give 7 + 56 x 28/29 = 61.07 for red here. The expected 60 shows that
  // the shortfall builds up along the ramp and is not confined to its last entry.
  EXPECT_RGB(TableEntry(63), (Rgb{60, 12, 12}));
}

TEST_F(PaletteUnit, RampWithEqualEndsWritesNothing) {
  Open(8);
  SetDacEntry(10, 5, 5, 5);
  const uint32_t changes = adapter::DacChanges();
  RampPalette(10, 10);
  // Neighbouring entries have nothing between them, and the upper one is left alone as well,
  // whereas a longer ramp rewrites its last entry.
  RampPalette(10, 11);
  EXPECT_EQ(adapter::DacChanges(), changes);
  EXPECT_RGB(TableEntry(10), (Rgb{5, 5, 5}));
}

TEST_F(PaletteUnit, RampPastASixteenColourTableWritesNothing) {
  Open(1);
  for (int i = 0; i < 16; ++i) SetDacEntry(i, 9, 9, 9);
  // A ramp with one end outside the table is dropped whole, not cut off at entry 15 as
  // ReserveColors cuts its range. The second call has its ends swapped, so the bound must hold for
  // either argument.
  RampPalette(2, 35);
  RampPalette(200, 5);
  for (int i = 0; i < 16; ++i) EXPECT_RGB(TableEntry(i), (Rgb{9, 9, 9}));
  SetDacEntry(0, 0, 0, 0);
  SetDacEntry(15, 15, 0, 0);
  RampPalette(0, 15);  // a ramp inside the table still works
  EXPECT_RGB(TableEntry(7), (Rgb{7, 0, 0}));
}

// --- nearest colours ---

TEST_F(PaletteUnit, FreshTableHandsOutEntriesInOrderOfFirstRequest) {
  Open(8);
  SetDacEntry(5, 1, 2, 3);  // an exact colour on a free entry is not taken as such
  EXPECT_EQ(NearestColor(1, 2, 3), 0);
  EXPECT_RGB(TableEntry(0), (Rgb{1, 2, 3}));
  EXPECT_RGB(DacEntry(0), (Rgb{1, 2, 3}));
  EXPECT_EQ(NearestColor(1, 2, 3), 0);
  EXPECT_EQ(Palette[0].Uses, 2);
  EXPECT_EQ(NearestColor(40, 0, 0), 1);
  EXPECT_EQ(NearestColor(0, 40, 0), 2);
  EXPECT_EQ(NearestColor(40, 0, 0), 1);
  EXPECT_EQ(Palette[1].Uses, 2);
  EXPECT_EQ(Palette[2].Uses, 1);
  EXPECT_EQ(Palette[5].Uses, 0);
  // Three entries were taken, 256 - 3 = 253; the repeated requests raised Uses and left this count
  // as it was.
  EXPECT_EQ(FreeColors, 253);
}

// A full 16-colour table, every entry in use once. Entries 0 to 6 sit near the
// colours asked for below; 7 to 15 are far from all of them.
class FullTable : public PaletteUnit {
 protected:
  void SetUp() override {
    PaletteUnit::SetUp();
    Open(1);
    const Rgb colours[16] = {
        {10, 0, 0},   {12, 0, 0},   {40, 41, 40}, {42, 40, 40}, {40, 40, 42}, {20, 20, 26},
        {27, 20, 20}, {63, 63, 63}, {63, 63, 62}, {63, 63, 61}, {63, 63, 60}, {63, 63, 59},
        {63, 63, 58}, {63, 63, 57}, {63, 63, 56}, {63, 63, 55},
    };
    for (int i = 0; i < 16; ++i) {
      // The table is fresh and the sixteen colours differ, so request i takes entry i with a use
      // count of 1. The tests below rely on both the positions and the counts.
      ASSERT_EQ(NearestColor(colours[i].r, colours[i].g, colours[i].b), i);
    }
    ASSERT_EQ(FreeColors, 0);
  }
};

TEST_F(FullTable, NewColourSharesTheNearestEntry) {
  struct Case {
    Rgb wanted;
    int entry;
    const char* why;
  };
  // A unit of difference costs 12 in red, 26 in green and 14 in blue, and the search keeps the
  // first entry with the least cost. In the last row entry 15 costs 55 x 14 = 770 and entry 14
  // costs 56 x 14 = 784.
  const Case cases[] = {
      {{11, 0, 0}, 0, "red 12 from entries 0 and 1: the lower index wins"},
      {{13, 0, 0}, 1, "red 12 against 36: a later entry wins when strictly nearer"},
      {{40, 40, 40}, 3, "red 2 x 12 = 24 beats green 1 x 26 and blue 2 x 14"},
      {{20, 20, 20}, 5, "blue 6 x 14 = 84 ties with red 7 x 12 = 84: the lower index"},
      {{63, 63, 0}, 15, "blue 55 x 14 is the least of the far entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.wanted) + ": " + c.why);
    const uint16_t usesBefore = Palette[c.entry].Uses;
    const Rgb colourBefore = TableEntry(c.entry);
    EXPECT_EQ(NearestColor(c.wanted.r, c.wanted.g, c.wanted.b), c.entry);
    EXPECT_EQ(Palette[c.entry].Uses, usesBefore + 1);
    EXPECT_EQ(FreeColors, 0);
    EXPECT_RGB(TableEntry(c.entry), colourBefore);  // shared, not rewritten
  }
}

TEST_F(FullTable, ExactMatchOfAUsedEntryIsCounted) {
  EXPECT_EQ(NearestColor(12, 0, 0), 1);
  EXPECT_EQ(NearestColor(12, 0, 0), 1);
  EXPECT_EQ(Palette[1].Uses, 3);
}

TEST_F(FullTable, UseCountStopsAtItsTop) {
  // The fixture left entry 0 at one use, so 65534 more requests bring it to exactly 65535.
  for (int i = 1; i < UINT16_MAX; ++i) NearestColor(10, 0, 0);
  ASSERT_EQ(Palette[0].Uses, UINT16_MAX);
  // Wrapping to 0 would make the entry look free to the next new colour.
  EXPECT_EQ(NearestColor(10, 0, 0), 0);
  EXPECT_EQ(Palette[0].Uses, UINT16_MAX);
  // Red 11 is no exact match; it shares entry 0 as the nearest. Counting by sharing has to stop at
  // the top just as counting by matching does.
  EXPECT_EQ(NearestColor(11, 0, 0), 0);
  EXPECT_EQ(Palette[0].Uses, UINT16_MAX);
}

// --- reserved entries ---

TEST_F(PaletteUnit, ReservedEntriesCountAsUsedOnceWithinTheTable) {
  struct Case {
    const char* what;
    int row;  // 8: 256 entries; 1: 16
    int first, count;
    int lowest, highest;  // the entries reserved, besides 0 and 1 in use before
  } const cases[] = {
      {"a range inside the table", 8, 10, 20, 10, 29},
      {"one entry at the top", 8, 255, 1, 255, 255},
      {"a range past the top of 256", 8, 200, 300, 200, 255},
      {"a range past the top of 16", 1, 10, 100, 10, 15},
      {"a range over entries already in use", 8, 0, 8, 0, 7},
      {"nothing", 8, 40, 0, 1, 0},
      {"all of a 16-colour table", 1, 0, 256, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.row);
    ASSERT_EQ(NearestColor(1, 2, 3), 0);
    // Entry 1 gets five uses so that a reservation over it shows: its count must stay 5, neither
    // reset to 1 nor raised to 6.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(NearestColor(4, 5, 6), 1);
    const uint32_t changes = adapter::DacChanges();
    // The end of the range can exceed both a byte and the table: 200 + 300 = 500 is cut at 256,
    // which reserves entries 200 to 255, 56 in all.
    ReserveColors(static_cast<uint8_t>(c.first), static_cast<uint16_t>(c.count));
    int used = 0;
    for (int i = 0; i < PaletteSize; ++i) {
      // The row that reserves nothing has lowest 1 and highest 0, a range no entry falls into.
      const bool reserved = i >= c.lowest && i <= c.highest;
      const int uses = i == 1 ? 5 : i == 0 || reserved ? 1 : 0;
      EXPECT_EQ(Palette[i].Uses, uses) << "entry " << i;
      used += Palette[i].Uses != 0;
    }
    EXPECT_EQ(FreeColors, PaletteSize - used);
    EXPECT_EQ(adapter::DacChanges(), changes) << "no colour is written";
    CloseGraphics();
  }
}

// A program's own ramp in entries 0 to 127, reserved: new colours take the
// entries after it, its colours are matched where they are, and once the table
// is full a new colour shares the nearest entry, the ramp's included.
TEST_F(PaletteUnit, NearestColorMatchesReservedEntriesAndAllocatesAroundThem) {
  Open(8);
  for (int i = 0; i < 128; ++i) {
    // Halving i gives each red to two neighbours: entries 40 and 41 both hold 20. The lower index
    // is the one matched below.
    SetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 0, 0);
  }
  ReserveColors(0, 128);
  EXPECT_EQ(FreeColors, 128);
  EXPECT_EQ(NearestColor(20, 0, 0), 40) << "the ramp's colour, matched where it is";
  EXPECT_EQ(Palette[40].Uses, 2);
  EXPECT_EQ(NearestColor(0, 50, 0), 128) << "a new colour takes the first free entry";
  for (int i = 1; i < 128; ++i) {
    // The 127 pairs of green and blue all differ, and blue is at least 10, so none equals (0, 50,
    // 0). Each takes a free entry, which fills 129 to 255.
    NearestColor(0, static_cast<uint8_t>(32 + i % 32), static_cast<uint8_t>(10 + i / 32));
  }
  ASSERT_EQ(FreeColors, 0);
  // Entries 60 and 61 both hold red 30 and miss by one unit of blue; the lower index wins.
  EXPECT_EQ(NearestColor(30, 0, 1), 60) << "the nearest entry is the ramp's";
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(Palette[i].Red, i / 2) << "entry " << i;
    EXPECT_RGB(DacEntry(i), (Rgb{i / 2, 0, 0}));
  }
}

// --- the HSV generator ---

TEST_F(PaletteUnit, SetHsvEntryTriples) {
  struct Case {
    int h, s, v;
    Rgb expected;
  };
  // Hue runs round a circle of 256, so 128 is half a turn from red, cyan, and 255 is one step
  // short of red again. For (0, 200, 255) the weaker channels are 255 - 200 = 55, and a quarter of
  // that, truncated, is 13.
  const Case cases[] = {
      {0, 200, 255, {63, 13, 13}},   {0, 200, 30, {7, 1, 1}},       {90, 200, 255, {13, 63, 19}},
      {90, 200, 30, {1, 7, 2}},      {255, 200, 255, {63, 13, 15}}, {128, 255, 255, {0, 63, 63}},
      {77, 0, 255, {63, 63, 63}},    {0, 0, 30, {7, 7, 7}},         {170, 255, 255, {0, 1, 63}},
      {213, 128, 128, {31, 16, 32}},
  };
  Open(8);
  for (const Case& c : cases) {
    SCOPED_TRACE("hsv " + std::to_string(c.h) + ", " + std::to_string(c.s) + ", " +
                 std::to_string(c.v));
    SetHsvEntry(200, c.h, c.s, c.v);
    EXPECT_RGB(TableEntry(200), c.expected);
    EXPECT_RGB(DacEntry(200), c.expected);
  }
}

TEST_F(PaletteUnit, SetHsvEntryHoldsAnyValueToTheByteRange) {
  // Beyond 0 to 255 each of h, s and v counts as the nearest end of the range,
  // NaN as 0: each row's first triple gives the colour of its second.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Doubles, because NaN and 1e300 have to reach the function as they are. Converting such values
  // to an integer type is undefined in C++, so the limits must be applied before any conversion.
  struct Hsv {
    double h, s, v;
  };
  const std::pair<Hsv, Hsv> cases[] = {
      {{-5, 200, 255}, {0, 200, 255}},      {{-1e300, 200, 255}, {0, 200, 255}},
      {{nan, 200, 255}, {0, 200, 255}},     {{300, 200, 255}, {255, 200, 255}},
      {{1e300, 200, 255}, {255, 200, 255}}, {{90, 1000, 255}, {90, 255, 255}},
      {{77, -3, 255}, {77, 0, 255}},        {{77, nan, 30}, {77, 0, 30}},
      {{0, 200, 1e9}, {0, 200, 255}},       {{90, 200, -30}, {90, 200, 0}},
      {{90, 200, nan}, {90, 200, 0}},       {{90, 255, 256}, {90, 255, 255}},
  };
  Open(8);
  for (const auto& [given, held] : cases) {
    SCOPED_TRACE("hsv " + std::to_string(given.h) + ", " + std::to_string(given.s) + ", " +
                 std::to_string(given.v));
    // The held triple goes through the same function into entry 201, so the rows need no colours
    // worked out by hand.
    SetHsvEntry(201, held.h, held.s, held.v);
    SetHsvEntry(200, given.h, given.s, given.v);
    EXPECT_RGB(TableEntry(200), TableEntry(201));
    EXPECT_RGB(DacEntry(200), DacEntry(201));
  }
}

struct Expected {
  int index;
  Rgb colour;
};

void ExpectEntries(const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    SCOPED_TRACE("entry " + std::to_string(e.index));
    EXPECT_RGB(TableEntry(e.index), e.colour);
  }
}

TEST_F(PaletteUnit, BuildPaletteWithoutTheLight) {
  Open(8);
  // The two bands cover entries 0 to 127. This colour marks the upper half, so a ramp running past
  // 127 would show.
  for (int i = 128; i < 256; ++i) SetDacEntry(i, 1, 2, 3);
  uint32_t changes = adapter::DacChanges();
  SetDacEntry(0, 0, 0, 0);
  const uint32_t perEntry = adapter::DacChanges() - changes;  // however the adapter counts
  changes = adapter::DacChanges();
  BuildPalette(0, 64, 0, 200, 255, 90);
  EXPECT_EQ(adapter::DacChanges() - changes, 134 * perEntry) << "134 entry writes";
  // The dark tone (7, 1, 1) at 35 ends the ramp from black and comes out a unit lower, as does the
  // bright tone (13, 63, 19) at 127. Band A's bright end would lie at 64, but that entry is band
  // B's black start.
  ExpectEntries({{0, {0, 0, 0}},
                 {1, {0, 0, 0}},
                 {2, {0, 0, 0}},
                 {35, {6, 0, 0}},
                 {36, {7, 0, 0}},
                 {63, {60, 12, 12}},
                 {64, {0, 0, 0}},
                 {99, {0, 6, 1}},
                 {100, {0, 8, 1}},
                 {127, {12, 62, 18}}});
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    if (i >= 128) EXPECT_RGB(TableEntry(i), (Rgb{1, 2, 3}));
    EXPECT_RGB(DacEntry(i), TableEntry(i));
  }
}

TEST_F(PaletteUnit, BuildPaletteWithTheLight) {
  Open(8);
  LightOn = 1;
  BuildPalette(0, 64, 0, 200, 255, 90);
  // With LightOn set, both bands start at (64, 64, 64) and fall to their dark tones: red goes down
  // 57 in 35 steps, 1.63 a step, giving 62 and then 60. The falling ramp reaches (7, 1, 1) without
  // losing a unit.
  ExpectEntries({{0, {0, 0, 0}},
                 {1, {62, 62, 62}},
                 {2, {60, 60, 60}},
                 {35, {7, 1, 1}},
                 {63, {60, 12, 12}},
                 {64, {64, 64, 64}},
                 {65, {62, 62, 62}},
                 {99, {1, 7, 2}},
                 {127, {12, 63, 18}}});
  EXPECT_RGB(DacEntry(64), (Rgb{0, 0, 0}));  // 64 keeps none of its six bits
}

TEST_F(PaletteUnit, BrightnessTakesThePlaceOfTheBrightValue) {
  Open(8);
  BuildPalette(0, 64, 0, 200, 128, 90);
  // The bright tones are (32, 7, 7) and (7, 32, 9); the ramps toward them end a
  // unit or so short. The dark tones keep value 30.
  ExpectEntries({{35, {6, 0, 0}}, {63, {30, 6, 6}}, {99, {0, 6, 1}}, {127, {7, 31, 8}}});
}

TEST_F(PaletteUnit, SecondBandHueWrapsModulo256) {
  Open(8);
  // Band B of hue 200 + 90 is hue 34; its dark end (99) is ramped over the same
  // span from the same light colour as band A's (35).
  BuildPalette(0, 64, 200, 200, 255, 90);
  // Saved now because the next call rewrites both bands. There hue 34 is given directly, so it
  // belongs to band A and its dark end is entry 35.
  const Rgb wrapped = TableEntry(99);
  BuildPalette(0, 64, 34, 200, 255, 90);
  EXPECT_RGB(wrapped, TableEntry(35));
}

}  // namespace
