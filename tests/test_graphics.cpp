// The graphics core: what each row of the mode table gives, InitGraphics and
// SetImageTarget figures, the routine tables each mode installs, image
// records, the heap's overflow exit and the shared utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "adapter/vga.h"
#include "drivers/linear.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/utils.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/heap.h"
#include "tests/screen_fixture.h"
#include "tests/screen_shot.h"

using namespace tube;

namespace {

class GraphicsCore : public ScreenTest {
 protected:
  GraphicsCore() : ScreenTest(0) {}
};

// What InitGraphics of each row with a driver gives, as the adapter and the
// drivers show it: the picture's size, the colours, the bytes of a row, and the
// BIOS or VBE mode the adapter is put in.
struct ModeFacts {
  uint16_t width, height, colors;
  uint32_t bytesPerRow;
  // Where the far corner's byte shows: a planar page larger than the 64 KB
  // segment wraps, so its lower rows show upper ones again.
  int cornerShown;
  uint16_t displayMode;
};
const ModeFacts RowFacts[] = {
    {320, 200, 16, 40, 1, 0x0D},       // 1
    {640, 200, 16, 80, 1, 0x0E},       // 2
    {640, 350, 16, 80, 1, 0x10},       // 3
    {640, 480, 16, 80, 1, 0x12},       // 4
    {800, 600, 16, 100, 1, 0x102},     // 5
    {1024, 768, 16, 128, 2, 0x104},    // 6
    {1280, 1024, 16, 160, 3, 0x106},   // 7
    {320, 200, 256, 320, 1, 0x13},     // 8
    {640, 400, 256, 640, 1, 0x100},    // 9
    {640, 480, 256, 640, 1, 0x101},    // 10
    {800, 600, 256, 800, 1, 0x103},    // 11
    {1024, 768, 256, 1024, 1, 0x105},  // 12
    {640, 480, 256, 640, 1, 0x112},    // 13
};

size_t Count(const Picture& p, uint8_t value) {
  return static_cast<size_t>(std::count(p.Pixels.begin(), p.Pixels.end(), value));
}

class EachRow : public ScreenRowTest {};

TEST_P(EachRow, InitGraphicsGivesThePictureOfItsRow) {
  const ModeFacts& m = RowFacts[Row() - 1];
  const auto w = static_cast<int16_t>(m.width), h = static_cast<int16_t>(m.height);
  // A page painted before InitGraphics comes back cleared.
  FillColor = 5;
  ScreenOps.Clear();
  ASSERT_TRUE(InitGraphics(ModeRow(Row())));
  EXPECT_FALSE(adapter::InTextMode());
  // The mode the row's record says its number selects is the one set.
  EXPECT_EQ(vga::Mode.Number, m.displayMode);
  EXPECT_EQ(ModeRow(Row()).Driver->DisplayMode(ModeRow(Row()).Mode), m.displayMode);
  EXPECT_EQ(InstalledDriver, ModeRow(Row()).Driver);
  EXPECT_EQ(adapter::PictureWidth(), m.width);
  EXPECT_EQ(adapter::PictureHeight(), m.height);
  EXPECT_EQ(ColorCount, m.colors);
  EXPECT_EQ(PaletteSize, m.colors);
  EXPECT_EQ(BytesPerRow, m.bytesPerRow);
  EXPECT_EQ(PageSize, m.height * m.bytesPerRow);
  EXPECT_EQ(TargetBase, hw::DisplayWindow());
  for (const Rect* r : {&ScreenRect, &Viewport}) {
    EXPECT_EQ(r->X1, 0);
    EXPECT_EQ(r->Y1, 0);
    EXPECT_EQ(r->X2, w - 1);
    EXPECT_EQ(r->Y2, h - 1);
  }
  const int last = std::min(int{m.height}, RowOffsetCount - 1);
  EXPECT_EQ(RowOffsets[1], m.bytesPerRow);
  EXPECT_EQ(RowOffsets[last], static_cast<uint16_t>(last * m.bytesPerRow));
  EXPECT_EQ(FillColor, 0);
  EXPECT_EQ(DrawColor, m.colors - 1);
  EXPECT_EQ(WriteMode, 0);
  EXPECT_EQ(LinePattern, 0xFFFF);
  EXPECT_EQ(SolidFill, 1);
  EXPECT_EQ(OpaquePattern, 0);
  EXPECT_EQ(ScreenTarget.RunMask, 0x80);
  EXPECT_EQ(RunPos, 0u);
  EXPECT_EQ(Count(Shot(), 0), size_t{m.width} * m.height) << "the page is not cleared";

  // The top colour at the far corner lands there, and only where that byte shows.
  ScreenOps.PutPixel(static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
  const Picture p = Shot();
  EXPECT_EQ(p(w - 1, h - 1), m.colors - 1);
  EXPECT_EQ(p(w - 2, h - 1), 0);
  EXPECT_EQ(p(w - 1, h - 2), 0);
  EXPECT_EQ(Count(p, static_cast<uint8_t>(m.colors - 1)), static_cast<size_t>(m.cornerShown));
  EXPECT_EQ(Count(p, 0), size_t{m.width} * m.height - m.cornerShown);
  CloseGraphics();
  EXPECT_TRUE(adapter::InTextMode());
}

INSTANTIATE_TEST_SUITE_P(Rows, EachRow, ::testing::Range(1, 14), RowName);

TEST_F(GraphicsCore, RowOffsetsKeepSixteenBitsAndStopAtRow800) {
  ASSERT_TRUE(InitGraphics(ModeRow(12)));  // 1024 x 768 banked
  EXPECT_EQ(RowOffsets[64], 0);            // 65536 kept to 16 bits
  EXPECT_EQ(RowOffsets[65], 1024);
  EXPECT_EQ(PageSize, 786432u);
  CloseGraphics();
}

// What a slot holds: a routine of the driver's own ('o'), the do-nothing
// routine ('e'), or none ('-'); and the pointer itself, to compare tables.
struct Slot {
  const char* Name;
  char Held;
  void (*Routine)();
};

template <class Op>
Slot Seen(const char* name, Op op) {
  const Op nothing = Nothing;
  return {name, op == nullptr ? '-' : op == nothing ? 'e' : 'o', reinterpret_cast<void (*)()>(op)};
}

std::vector<Slot> ScreenSlots() {
  const ScreenOpsTable& t = ScreenOps;
  return {Seen("SetMode", t.SetMode),
          Seen("Bar", t.Bar),
          Seen("ShadedTriangle", t.ShadedTriangle),
          Seen("FlatTriangle", t.FlatTriangle),
          Seen("Unused1", t.Unused1),
          Seen("Unused2", t.Unused2),
          Seen("Line", t.Line),
          Seen("HLine", t.HLine),
          Seen("VLine", t.VLine),
          Seen("Clear", t.Clear),
          Seen("PutPixel", t.PutPixel),
          Seen("GetPixel", t.GetPixel),
          Seen("OutText", t.OutText),
          Seen("OutChars", t.OutChars),
          Seen("DrawGlyph", t.DrawGlyph),
          Seen("PutBitmap", t.PutBitmap),
          Seen("CopyRect", t.CopyRect),
          Seen("PutImage", t.PutImage),
          Seen("GetImage", t.GetImage),
          Seen("SetRunPos", t.SetRunPos),
          Seen("WriteRun", t.WriteRun),
          Seen("ReadNext", t.ReadNext),
          Seen("SaveBank", t.SaveBank),
          Seen("RestoreBank", t.RestoreBank),
          Seen("PutTransparent", t.PutTransparent),
          Seen("PutStretched", t.PutStretched),
          Seen("GrabImage", t.GrabImage)};
}

std::vector<Slot> ImageSlots() {
  const ImageOpsTable& t = ImageOps;
  return {Seen("Bar", t.Bar),
          Seen("ShadedTriangle", t.ShadedTriangle),
          Seen("FlatTriangle", t.FlatTriangle),
          Seen("Line", t.Line),
          Seen("HLine", t.HLine),
          Seen("VLine", t.VLine),
          Seen("Clear", t.Clear),
          Seen("PutPixel", t.PutPixel),
          Seen("GetPixel", t.GetPixel),
          Seen("OutText", t.OutText),
          Seen("OutChars", t.OutChars),
          Seen("DrawGlyph", t.DrawGlyph),
          Seen("PutBitmap", t.PutBitmap),
          Seen("CopyRect", t.CopyRect),
          Seen("PutImage", t.PutImage),
          Seen("GetImage", t.GetImage),
          Seen("SetRunPos", t.SetRunPos),
          Seen("WriteRun", t.WriteRun),
          Seen("ReadNext", t.ReadNext),
          Seen("PutTransparent", t.PutTransparent),
          Seen("PutStretched", t.PutStretched),
          Seen("GrabImage", t.GrabImage)};
}

// What the slots of a table hold, one letter a slot in table order.
std::string Held(const std::vector<Slot>& slots) {
  std::string held;
  for (const Slot& slot : slots) held += slot.Held;
  return held;
}

// Every slot of a table but the unused pair, called once with arguments that
// would draw inside a 320 x 200 target (and, for ImageOps, past a small one).
// Returns what the slots with a result gave, or-ed together: 0 from empty ones.
template <class Ops>
unsigned CallEverySlot(const Ops& ops) {
  uint8_t ink[32];
  std::memset(ink, 0xFF, sizeof ink);
  unsigned given = 0;
  DrawColor = FillColor = 9;
  ops.Bar(0, 0, 50, 50);
  ops.ShadedTriangle(0, 0, 60, 5, 4, 50, 1, 2, 3);
  ops.FlatTriangle(0, 0, 60, 5, 4, 50);
  ops.Line(0, 0, 70, 40);
  ops.HLine(0, 70, 5);
  ops.VLine(7, 0, 70);
  ops.Clear();
  ops.PutPixel(3, 3);
  given |= ops.GetPixel(3, 3);
  ops.OutText(1, 1, "abc");
  ops.OutChars(1, 20, ink, 3);
  ops.DrawGlyph(5, 40, ink, 16);
  ops.PutBitmap(5, 60, ink, 2, 16);
  ops.CopyRect(0, 0, 16, 16, 40, 40, 0, 0);
  Image* image = NewImage(4, 4, 8, ImageChunky);
  std::memset(image->Data[0], 9, image->PlaneSize);
  ops.PutImage(3, 3, image);
  FreeImage(image);
  if (Image* got = ops.GetImage(0, 0, 8, 8); got != nullptr) {
    given |= 0x100;
    FreeImage(got);
  }
  ops.SetRunPos(0, 0);
  ops.WriteRun(10);
  ops.SetRunPos(0, 0);
  given |= ops.ReadNext();
  Image* sprite = NewImage(4, 4, 8, ImageChunky);
  std::memset(sprite->Data[0], 9, sprite->PlaneSize);
  ops.PutTransparent(3, 3, sprite, 0);
  ops.PutStretched(3, 3, 9, 7, sprite, NoTransparent);
  ops.GrabImage(0, 0, sprite);
  given |= sprite->Data[0][0] != 9 ? 0x400 : 0;
  FreeImage(sprite);
  if constexpr (requires { ops.SetMode; }) {
    given |= ops.SetMode(0x13) ? 0x200 : 0;
    ops.SaveBank();
    ops.RestoreBank();
  }
  return given;
}

// A number outside the mode table gives the row of no kind, all zero.
TEST_F(GraphicsCore, ModeRowOutsideTheTableIsARowOfNoKind) {
  for (int row : {0, 19, -1, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const ModeEntry& m = ModeRow(row);
    EXPECT_EQ(m.Kind, 0);
    EXPECT_EQ(m.Mode, 0);
    EXPECT_EQ(m.Colors, 0);
    EXPECT_EQ(m.Width, 0);
    EXPECT_EQ(m.Height, 0);
  }
  EXPECT_EQ(&ModeRow(1), &ModeTable[0]);
  EXPECT_EQ(&ModeRow(18), &ModeTable[17]);
}

// Before any InitGraphics, and after one that refused its entry, every slot of
// the screen table holds the do-nothing routine: drawing through it draws
// nothing, the slots with a result give 0 and no image, and the display stays
// in text mode with its memory untouched. The image table is the same before
// any SetImageTarget.
TEST_F(GraphicsCore, WithoutADriverEverySlotDrawsNothing) {
  const std::string empty24(27, 'e'), empty19(22, 'e');
  std::vector<uint8_t> memory(hw::DisplayWindow(), hw::DisplayWindow() + 65536);
  EXPECT_EQ(Held(ScreenSlots()), empty24);
  EXPECT_EQ(Held(ImageSlots()), empty19);
  EXPECT_EQ(CallEverySlot(ScreenOps), 0u);
  EXPECT_EQ(CallEverySlot(ImageOps), 0u);

  // A kind the record it names does not have, and an entry that names none.
  const ModeEntry odd = {2, 0x13, 256, 320, 200, &linear::Driver};
  const ModeEntry bare = {KindLinear, 0x13, 256, 320, 200, nullptr};
  std::vector<std::pair<std::string, ModeEntry>> refused = {{"kind 2", odd}, {"no record", bare}};
  for (int row : {14, 15, 16, 17, 18, 0, 19}) {
    refused.push_back({"row " + std::to_string(row), ModeRow(row)});
  }
  for (const auto& [name, entry] : refused) {
    SCOPED_TRACE(name);
    ResetGraphics();
    EXPECT_FALSE(InitGraphics(entry));
    EXPECT_EQ(InstalledDriver, &NoScreenDriver);
    EXPECT_EQ(Held(ScreenSlots()), empty24);
    EXPECT_EQ(CallEverySlot(ScreenOps), 0u);
    EXPECT_TRUE(adapter::InTextMode());
  }
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), hw::DisplayWindow()))
      << "display memory was written";
}

// The linear driver's routines called directly before InitGraphics find a
// target without pixels: those that clip, and the whole-page and run
// routines, draw nothing.
TEST_F(GraphicsCore, TheLinearRoutinesDrawNothingBeforeInitGraphics) {
  ScreenOpsTable linearOps{};
  FastOpsTable forms{};
  linear::Install(linearOps, forms);
  EXPECT_EQ(TargetBase, nullptr);
  const unsigned given = CallEverySlot([&] {
    // GetPixel does not clip: its callers keep it inside a target, and there is none.
    ScreenOpsTable ops = linearOps;
    ops.GetPixel = Nothing;
    ops.SetMode = Nothing;
    return ops;
  }());
  EXPECT_EQ(given, 0x100u) << "only GetImage gives something: a blank image";
  forms.FlatCell(0, 0, 50, 0, 0, 50, 50, 50);
  forms.BarGrid(0, 0, 10, 10, 4, 4, 1);
  EXPECT_EQ(TargetBase, nullptr);
}

// Each row takes its kind from the record it names, one record a kind: the rows
// of one kind share it, no two records share a kind or a name, only the record
// of the rows without a driver has no Install, and a driver's rows split into
// whole bytes.
TEST_F(GraphicsCore, EveryRowNamesTheRecordOfItsKind) {
  std::map<uint8_t, const ScreenDriver*> byKind;
  std::map<std::string, uint8_t> byName;
  for (int row = 1; row <= ModeRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const ModeEntry& m = ModeRow(row);
    ASSERT_NE(m.Driver, nullptr);
    EXPECT_EQ(m.Kind, m.Driver->Kind);
    EXPECT_EQ(m.Driver->CanDraw(), m.Driver != &NoScreenDriver);
    EXPECT_EQ(m.Kind == KindNoDriver, m.Driver == &NoScreenDriver);
    EXPECT_EQ(byKind.emplace(m.Kind, m.Driver).first->second, m.Driver) << "two records, one kind";
    EXPECT_EQ(byName.emplace(m.Driver->Name, m.Kind).first->second, m.Kind) << m.Driver->Name;
    ASSERT_GE(m.Driver->PixelsPerByte, 1);
    EXPECT_EQ(m.Width % m.Driver->PixelsPerByte, 0);
  }
}

// An entry is served by the record it names: a copy of row 8 without its record
// is refused and leaves the display alone, and with the record named again it
// is served by that record's routines.
TEST_F(GraphicsCore, AnEntryIsServedByTheRecordItNames) {
  ModeEntry entry = ModeRow(8);
  entry.Driver = nullptr;
  EXPECT_FALSE(InitGraphics(entry));
  EXPECT_EQ(InstalledDriver, &NoScreenDriver);
  EXPECT_TRUE(adapter::InTextMode());
  entry.Driver = &linear::Driver;
  ASSERT_TRUE(InitGraphics(entry));
  EXPECT_EQ(InstalledDriver, &linear::Driver);
  EXPECT_EQ(ScreenOps.Clear, linear::Clear);
  CloseGraphics();
}

// An image of a kind the image routines do not serve is refused as the target:
// the target and the table stay as they were, so drawing goes on into nothing
// before any target, or into the image that was the target.
TEST_F(GraphicsCore, AnImageOfNoKnownKindIsRefusedAsTheTarget) {
  for (uint8_t kind : {0, 3, 7, 255}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ResetGraphics();
    Image* odd = NewImage(10, 10, 8, kind);
    Image* chunky = NewImage(20, 20, 8, ImageChunky);
    EXPECT_FALSE(SetImageTarget(*odd));
    EXPECT_EQ(ImageTarget.Kind, 0);
    EXPECT_EQ(ImageTarget.Width, 0);
    EXPECT_EQ(Held(ImageSlots()), std::string(22, 'e'));
    EXPECT_EQ(CallEverySlot(ImageOps), 0u);

    ASSERT_TRUE(SetImageTarget(*chunky));
    const std::vector<Slot> before = ImageSlots();
    EXPECT_FALSE(SetImageTarget(*odd));
    EXPECT_EQ(ImageTarget.Kind, ImageChunky);
    EXPECT_EQ(ImageTarget.Base, chunky->Data[0]);
    EXPECT_EQ(ImageTarget.Width, 20);
    EXPECT_EQ(ImageTarget.Clip.X2, 19);
    const std::vector<Slot> now = ImageSlots();
    for (size_t i = 0; i < now.size(); ++i)
      EXPECT_EQ(now[i].Routine, before[i].Routine) << now[i].Name;
    DrawColor = 7;
    ImageOps.PutPixel(19, 19);
    EXPECT_EQ(chunky->Data[0][19 * 20 + 19], 7);
    FreeImage(chunky);
    FreeImage(odd);
  }
}

// InitGraphics with a row, and the palette closed again if it opened it, so
// that rows can follow each other.
bool Open(int row) {
  if (!InitGraphics(ModeRow(row))) return false;
  CloseGraphics();
  return true;
}

// Every row of the mode table, on a fresh start and after a row of each kind:
// every slot holds what the kind puts there, the same routines whatever came
// before, so nothing of the driver before is left; a driverless row leaves the
// table as it was. FastOps holds the linear driver's forms after its mode and
// the plain forms after any other row.
TEST_F(GraphicsCore, EveryModeInstallsTheWholeTableOfItsKind) {
  // Slot by slot in table order, the unused pair after FlatTriangle.
  const std::map<int, std::string> held = {
      {KindLinear,
       "ooooeeooooooooo"
       "ee"
       "oo"
       "ooo"
       "ee"
       "ooo"},
      {KindVesa,
       "ooooeeooooooooo"
       "ee"
       "oo"
       "ooo"
       "oo"
       "ooo"},
      {KindPlanar,
       "ooooeeooooooooo"
       "oo"
       "oo"
       "eee"
       "ee"
       "ooe"},
  };
  std::map<int, std::vector<Slot>> fresh;
  for (int row = 1; row <= ModeRows; ++row) {
    ResetGraphics();
    if (Open(row)) fresh[row] = ScreenSlots();
  }
  ResetGraphics();
  ASSERT_TRUE(Open(8));
  const FastOpsTable linearForms = FastOps;
  EXPECT_NE(linearForms.FlatCell, DefaultFastOps.FlatCell);
  EXPECT_NE(linearForms.BarGrid, DefaultFastOps.BarGrid);

  for (int before : {0, 8, 4, 10, 14}) {
    for (int row = 1; row <= ModeRows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row) + " after row " + std::to_string(before));
      ResetGraphics();
      EXPECT_EQ(FastOps.FlatCell, DefaultFastOps.FlatCell);
      EXPECT_EQ(FastOps.BarGrid, DefaultFastOps.BarGrid);
      if (before != 0) Open(before);
      const std::vector<Slot> previous = ScreenSlots();
      const uint8_t kind = ModeRow(row).Kind;
      EXPECT_EQ(Open(row), held.count(kind) == 1);
      const std::vector<Slot> now = ScreenSlots();
      const std::vector<Slot>& want = held.count(kind) ? fresh[row] : previous;
      ASSERT_EQ(now.size(), want.size());
      for (size_t i = 0; i < now.size(); ++i) {
        if (held.count(kind)) {
          EXPECT_EQ(now[i].Held, held.at(kind)[i]) << now[i].Name;
        }
        EXPECT_EQ(now[i].Routine, want[i].Routine) << now[i].Name;
      }
      const FastOpsTable& forms = kind == KindLinear ? linearForms : DefaultFastOps;
      EXPECT_EQ(FastOps.FlatCell, forms.FlatCell);
      EXPECT_EQ(FastOps.BarGrid, forms.BarGrid);
    }
  }
}

struct Drawn {
  char Op;  // 'f' FlatTriangle, 'b' Bar
  int16_t V[6];
  uint8_t Fill;
  bool operator==(const Drawn&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  out << d.Op;
  for (int16_t v : d.V) out << " " << v;
  return out << " in " << int{d.Fill};
}
std::vector<Drawn> Recorded;
void RecordFlat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  Recorded.push_back({'f', {x1, y1, x2, y2, x3, y3}, FillColor});
}
void RecordBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Recorded.push_back({'b', {x1, y1, x2, y2, 0, 0}, FillColor});
}

// In every kind of mode a FlatTriangle or Bar slot replaced by the caller gets
// the plain calls of FlatCell and BarGrid, even for a convex cell and a grid
// within the screen, which the linear driver's forms would draw themselves.
TEST_F(GraphicsCore, AReplacedSlotGetsThePlainCallsInEveryKindOfMode) {
  struct Case {
    const char* op;
    void (*call)();
    std::vector<Drawn> calls;
    uint8_t fillAfter;
  };
  const Case cases[] = {
      {"FlatCell",
       [] { FastOps.FlatCell(10, 10, 40, 12, 12, 40, 42, 44); },
       {{'f', {10, 10, 40, 12, 12, 40}, 77}, {'f', {40, 12, 12, 40, 42, 44}, 77}},
       77},
      {"BarGrid",
       [] { FastOps.BarGrid(20, 30, 3, 2, 3, 2, 254); },
       {{'b', {20, 30, 22, 31}, 254},
        {'b', {23, 30, 25, 31}, 255},
        {'b', {26, 30, 28, 31}, 0},
        {'b', {20, 32, 22, 33}, 1},
        {'b', {23, 32, 25, 33}, 2},
        {'b', {26, 32, 28, 33}, 3}},
       4},
  };
  for (int row : {8, 4, 10, 14}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.op) + " in row " + std::to_string(row));
      ResetGraphics();
      Open(row);
      ScreenOps.FlatTriangle = RecordFlat;
      ScreenOps.Bar = RecordBar;
      Recorded.clear();
      FillColor = 77;
      c.call();
      EXPECT_EQ(Recorded, c.calls);
      EXPECT_EQ(FillColor, c.fillAfter);
    }
  }
}

TEST_F(GraphicsCore, SetImageTargetFillsTheSlotsOfTheImageKind) {
  Image* chunky = NewImage(320, 200, 8, ImageChunky);
  SetImageTarget(*chunky);
  EXPECT_EQ(ImageTarget.Kind, ImageChunky);
  EXPECT_EQ(ImageTarget.BytesPerRow, 320u);
  EXPECT_EQ(ImageTarget.Size, 64000u);
  EXPECT_EQ(ImageTarget.Base, chunky->Data[0]);
  EXPECT_EQ(ImageTarget.Clip.X2, 319);
  EXPECT_EQ(ImageTarget.Clip.Y2, 199);
  EXPECT_EQ(ImageTarget.RowOffsets[200], 64000);
  // Slot by slot in table order: OutChars, PutBitmap and CopyRect are not the
  // kind's, and keep the do-nothing routine they start with.
  EXPECT_EQ(Held(ImageSlots()),
            "oooooooooo"
            "e"
            "o"
            "ee"
            "ooooo"
            "ooo");
  const std::vector<Slot> chunkySlots = ImageSlots();

  ResetGraphics();
  Image* planar = NewImage(320, 200, 4, ImagePlanar);
  SetImageTarget(*planar);
  EXPECT_EQ(ImageTarget.PlaneCount, 4);
  EXPECT_EQ(ImageTarget.BytesPerRow, 41u);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(ImageTarget.Planes[p], planar->Data[p]) << "plane " << p;
  const std::vector<std::string> ofTheKind = {"Clear",          "PutPixel",     "GetPixel",
                                              "SetRunPos",      "WriteRun",     "ReadNext",
                                              "PutTransparent", "PutStretched", "GrabImage"};
  // Clear, PutPixel, GetPixel, SetRunPos, ReadNext and the two sprite puts of
  // its own, and a WriteRun and a GrabImage that do nothing; the other slots as
  // they started.
  EXPECT_EQ(Held(ImageSlots()),
            "eeeeee"
            "ooo"
            "eeeeeee"
            "oeo"
            "ooe");
  const std::vector<Slot> planarSlots = ImageSlots();

  // From a kind-2 image to a kind-1 one without a reset, only the kind's nine
  // slots change: the others keep the kind-2 routines.
  SetImageTarget(*chunky);
  SetImageTarget(*planar);
  const std::vector<Slot> now = ImageSlots();
  for (size_t i = 0; i < now.size(); ++i) {
    const bool ofPlanar =
        std::find(ofTheKind.begin(), ofTheKind.end(), now[i].Name) != ofTheKind.end();
    EXPECT_EQ(now[i].Routine, (ofPlanar ? planarSlots : chunkySlots)[i].Routine) << now[i].Name;
  }
  FreeImage(planar);
  FreeImage(chunky);
}

TEST_F(GraphicsCore, WaitRetraceCalledSixTimesStaysInOneRetrace) {
  ASSERT_TRUE(InitGraphics(ModeRow(8)));
  WaitRetrace();
  uint64_t seen = adapter::RetraceCount();
  for (int i = 0; i < 5; ++i) WaitRetrace();
  EXPECT_EQ(adapter::RetraceCount(), seen);
  CloseGraphics();
}

// Where retrace k (from 0) begins on the virtual clock: line k * 449 + 412 of
// a display whose lines are 32000000 / 1007 ns long.
uint64_t RetraceStartNs(uint64_t k) { return (k * 449 + 412) * 32000000 / 1007; }
constexpr uint64_t PollNs = 10000;  // one status read of the virtual clock

TEST_F(GraphicsCore, WaitFrameTakesExactlyOneRetracePeriodWhateverThePassDid) {
  // The pass between two waits: whatever it does within the retrace it starts
  // in, the next wait returns at the start of the next retrace, where its
  // second read was held, and not at once as WaitRetrace would.
  struct Case {
    const char* what;
    void (*pass)();
  } const cases[] = {
      {"nothing", [] {}},
      {"a DAC entry, another port", [] { hw::OutDacEntry(1, 2, 3, 4); }},
      {"five WaitRetrace calls, still in the retrace",
       [] {
         for (int i = 0; i < 5; ++i) WaitRetrace();
       }},
      {"a read of the clock", [] { ClockMs(); }},
      {"drawing", [] { ScreenOps.Bar(0, 0, 319, 199); }},
  };
  constexpr int Passes = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::FreshHeadless();
    ASSERT_TRUE(InitGraphics(ModeRow(8)));
    for (int pass = 1; pass <= Passes; ++pass) {
      WaitFrame();
      ASSERT_EQ(adapter::RetraceCount(), uint64_t(pass)) << "pass " << pass;
      if (pass < Passes) c.pass();
    }
    // The last wait was held until retrace Passes - 1 began, then one read of
    // the clock: Passes retrace periods from the first.
    const uint64_t now = hw::ClockNs();
    EXPECT_EQ(now, RetraceStartNs(Passes - 1) + PollNs + PollNs);
    EXPECT_EQ(now - RetraceStartNs(0) - 2 * PollNs, RetraceStartNs(Passes - 1) - RetraceStartNs(0));
    CloseGraphics();
  }
}

TEST_F(GraphicsCore, ClockMsFollowsTheVirtualRetraces) {
  ASSERT_TRUE(InitGraphics(ModeRow(8)));
  EXPECT_EQ(ClockMs(), 0u) << "a read takes 10 us of virtual time";
  for (int pass = 1; pass <= 140; ++pass) {
    WaitFrame();
    // The wait returns one read into retrace pass - 1; the clock's read is one more.
    ASSERT_EQ(ClockMs(), (RetraceStartNs(pass - 1) + 2 * PollNs) / 1000000) << "pass " << pass;
  }
  // The first retrace comes 13 ms after power-on, the 140th 139 periods of
  // 1 / 70.086 s later.
  EXPECT_GE(ClockMs(), 13u + 1983u);
  EXPECT_LE(ClockMs(), 13u + 1984u);
  // A program that waits on the clock alone, with no status read, still sees
  // it move: every read takes a poll's time.
  const uint32_t until = ClockMs() + 5;
  uint32_t reads = 0;
  while (ClockMs() < until) ++reads;
  EXPECT_GE(reads, 400u);
  EXPECT_LE(reads, 501u);
  CloseGraphics();
}

TEST_F(GraphicsCore, ClearFontBlanksEveryGlyphButTheLast) {
  std::memset(&Font, 0xFF, sizeof Font);
  ClearFont();
  for (int i = 0; i < 255 * 16; ++i) ASSERT_EQ(Font.Glyphs[i], 0) << "byte " << i;
  for (int i = 255 * 16; i < 256 * 16; ++i) EXPECT_EQ(Font.Glyphs[i], 0xFF);
  EXPECT_EQ(Font.Widths[0], 0xFF);
  EXPECT_EQ(Font.Proportional, 0xFF);
}

struct ImageCase {
  uint16_t width, height;
  uint8_t bits, kind;
  uint8_t planeCount, bitsField;
  uint16_t bytesPerRow;
  uint32_t planeSize;
  int blocks;
};

TEST(ImageRecords, NewImageFiguresAndBlocks) {
  const ImageCase cases[] = {
      {320, 200, 8, 2, 1, 8, 320, 64000, 1}, {320, 200, 4, 1, 4, 0, 41, 8200, 4},
      {8, 1, 4, 1, 4, 0, 2, 2, 4},           {17, 3, 1, 1, 1, 0, 3, 9, 4},
      {255, 257, 8, 2, 1, 8, 255, 65535, 1}, {0, 10, 8, 2, 1, 8, 0, 0, 0},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " kind " +
                 std::to_string(c.kind));
    uint32_t before = HeapInUse();
    Image* image = NewImage(c.width, c.height, c.bits, c.kind);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind, c.kind);
    EXPECT_EQ(image->Width, c.width);
    EXPECT_EQ(image->Height, c.height);
    EXPECT_EQ(image->PlaneCount, c.planeCount);
    EXPECT_EQ(image->Bits, c.bitsField);
    EXPECT_EQ(image->BytesPerRow, c.bytesPerRow);
    EXPECT_EQ(image->PlaneSize, c.planeSize);
    EXPECT_EQ(image->BitOffset, 0);
    for (int p = 0; p < 4; ++p) {
      if (p < c.blocks) {
        ASSERT_NE(image->Data[p], nullptr) << "plane " << p;
        for (uint32_t i = 0; i < c.planeSize; ++i) ASSERT_EQ(image->Data[p][i], 0);
      } else {
        EXPECT_EQ(image->Data[p], nullptr) << "plane " << p;
      }
    }
    EXPECT_EQ(HeapInUse() - before, sizeof(Image) + c.blocks * c.planeSize);
    FreeImage(image);
    EXPECT_EQ(HeapInUse(), before);
  }
}

TEST(ImageRecords, BlocksThatWouldNotFitSixteenBitOffsetsAreRefused) {
  uint32_t before = HeapInUse();
  EXPECT_EQ(NewImage(256, 256, 8, ImageChunky), nullptr);  // 65536 bytes
  EXPECT_EQ(NewImage(65535, 2, 8, ImageChunky), nullptr);
  EXPECT_EQ(NewImage(4096, 128, 4, ImagePlanar), nullptr);  // 513 * 128 bytes a plane
  EXPECT_EQ(HeapInUse(), before);
  Image* other = NewImage(10, 10, 8, 7);  // no such kind: the header alone
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Data[0], nullptr);
  FreeImage(other);
  EXPECT_EQ(HeapInUse(), before);
}

TEST(ImageRecords, SetRectKeepsTheOrderGiven) {
  Rect r;
  SetRect(5, 9, 1, 2, r);
  EXPECT_EQ(r.X1, 5);
  EXPECT_EQ(r.Y1, 9);
  EXPECT_EQ(r.X2, 1);
  EXPECT_EQ(r.Y2, 2);
}

TEST(Heap, ExhaustionEndsTheProgramWithRuntimeError203) {
  EXPECT_EXIT(HeapTake(DefaultHeapLimit + 1), ::testing::ExitedWithCode(203), "heap overflow");
  EXPECT_EXIT(
      {
        SetHeapLimit(100000);
        NewImage(320, 200, 8, ImageChunky);
        NewImage(320, 200, 8, ImageChunky);
      },
      ::testing::ExitedWithCode(203), "Runtime error 203: heap overflow");
}

TEST(Heap, FiguresSaturateWhenTheLimitIsBelowWhatIsInUse) {
  void* held = HeapTake(50000);
  SetHeapLimit(HeapInUse() - 1);
  EXPECT_EQ(HeapMemAvail(), 0u);
  EXPECT_EQ(HeapMaxAvail(), 0u);
  EXPECT_EXIT(HeapTake(100000), ::testing::ExitedWithCode(203), "heap overflow");
  SetHeapLimit(DefaultHeapLimit);
  HeapGive(held, 50000);
}

TEST(HeapDeathTest, AWrongSizeGiveIsAFaultOfTheProgram) {
  void* block = HeapTake(100);
  EXPECT_DEATH(HeapGive(block, 99), "heap: a block of 100 bytes given back as 99");
  EXPECT_DEATH(HeapGive(block, 101), "heap: a block of 100 bytes given back as 101");
  int unknown = 0;
  EXPECT_DEATH(HeapGive(&unknown, 4), "heap: a block given back that was not taken");
  const uint32_t inUse = HeapInUse();
  HeapGive(block, 100);
  EXPECT_EQ(HeapInUse(), inUse - 100);
}

TEST(Utilities, SwapVarsExchangesTheGivenBytes) {
  int16_t a = 3, b = -7;
  SwapVars(&a, &b, 2);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, 3);
  uint8_t c = 1, d = 8;
  SwapVars(&c, &d, 1);
  EXPECT_EQ(c, 8);
  EXPECT_EQ(d, 1);
  int32_t e = 70000, f = -1;
  SwapVars(&e, &f, 4);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(f, 70000);
}

TEST(Utilities, MinLongDigitCountIntPower) {
  EXPECT_EQ(MinLong(-1, 0), -1);
  EXPECT_EQ(MinLong(70000, 65535), 65535);
  EXPECT_EQ(MinLong(INT32_MIN, INT32_MAX), INT32_MIN);
  const std::pair<int32_t, int> digits[] = {{0, 1},  {9, 1},   {10, 2},
                                            {-5, 1}, {-10, 2}, {2147483647, 10}};
  for (auto [n, count] : digits) EXPECT_EQ(DigitCount(n), count) << n;
  EXPECT_EQ(IntPower(10, 0), 1);
  EXPECT_EQ(IntPower(7, -3), 1);
  EXPECT_EQ(IntPower(10, 9), 1000000000);
  EXPECT_EQ(IntPower(2, 31), INT32_MIN);  // the product keeps 32 bits
}

TEST(Utilities, IntToStr) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"},
      {255, "255"},
      {100, "100"},
      {1995, "1995"},
      {-42, "-42"},
      {-2147483647, "-2147483647"},
      {INT32_MIN, "-2147483648"},
      {2147483647, "2147483647"},
  };
  for (auto [n, text] : cases) EXPECT_EQ(IntToStr(n).View(), text) << n;
}

TEST(Utilities, ShortStringsAreCutAt255) {
  ShortString s(std::string(300, 'x'));
  EXPECT_EQ(s.Length, 255);
  s.Append("more");
  EXPECT_EQ(s.Length, 255);
}

}  // namespace
