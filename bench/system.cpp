// The system's own figures: whole frames of the demo, the linear driver's
// triangles, Clear, AddImage and PutImage, and the PCX reader, next to the
// floor of plain memory work that every frame has to do at the least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "app/bands.h"
#include "app/demo.h"
#include "assets/pcx.h"
#include "bench/bench.h"
#include "drivers/linear.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/frontend.h"
#include "system/program.h"
#include "tube/tube.h"

using namespace tube;

namespace bench {

std::vector<FlatTri> FlatTris;
std::vector<ShadedTri> ShadedTris;
std::string PicturePath;
std::vector<uint8_t> PictureBytes;

namespace {

alignas(64) uint8_t Frame[FrameBytes];
alignas(64) uint8_t Picture[FrameBytes];
alignas(64) uint8_t Screen[FrameBytes];

uint64_t FlatPixels;
uint64_t ShadedPixels;

void RecordFlat(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  FlatTris.push_back({{x1, x2, x3}, {y1, y2, y3}, FillColor});
}

void RecordShaded(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  uint16_t c1, uint16_t c2, uint16_t c3) {
  ShadedTris.push_back({{x1, x2, x3}, {y1, y2, y3}, {c1, c2, c3}});
}

// The ring points of the first frame the demo shows, for a ring count: the tube
// as InitTube leaves it, moved twice.
void FirstShownTube(uint8_t points) {
  ResetTube();
  InitTube(10, 3500);
  SetRingCount(points);
  UpdateTube();
  UpdateTube();
}

// Only the ShadedTriangle calls of the shaded mode are kept; its closing cells
// go to FlatTriangle and are left out.
void CaptureTriangles() {
  const ScreenOpsTable driver = ScreenOps;
  ScreenOps.FlatTriangle = RecordFlat;
  DrawTubeFlat();
  ScreenOps.FlatTriangle = [](int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {};
  ScreenOps.ShadedTriangle = RecordShaded;
  DrawTubeShaded();
  ScreenOps = driver;
}

void DrawFlat(const FlatTri& t) {
  linear::FlatTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2]);
}

void DrawShaded(const ShadedTri& t, uint16_t lift) {
  linear::ShadedTriangle(t.X[0], t.Y[0], t.X[1], t.Y[1], t.X[2], t.Y[2],
                         static_cast<uint16_t>(t.C[0] + lift), static_cast<uint16_t>(t.C[1] + lift),
                         static_cast<uint16_t>(t.C[2] + lift));
}

void CountTrianglePixels() {
  TargetBase = Frame;
  FlatPixels = CountPixels(Frame, FrameWidth, 1, FlatTris.size(), [](size_t i) {
    FillColor = 0xFF;
    DrawFlat(FlatTris[i]);
  });
  // Colour 0 occurs in the tube's shading; one entry up keeps every set pixel
  // apart from the cleared frame and covers the same pixels.
  ShadedPixels = CountPixels(Frame, FrameWidth, 1, ShadedTris.size(),
                             [](size_t i) { DrawShaded(ShadedTris[i], 1); });
}

// The committed data files, or those in $TUBE_BENCH_DATA.
std::string DataDir() {
  const char* dir = std::getenv("TUBE_BENCH_DATA");
  return dir && *dir ? dir : TUBE_DATA_DIR;
}

void ReadPicture() {
  PicturePath = DataDir() + "/Duzevuv.pcx";
  std::ifstream file(PicturePath, std::ios::binary);
  PictureBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The frame as the tube leaves it before the picture is added, and the
// picture's pixels: the data of the floor and of the single-routine figures.
void PrepareFrames() {
  TargetBase = Frame;
  FillColor = 0;
  linear::Clear();
  DrawTubeFlat();
  std::memset(Picture, 0, sizeof Picture);
  if (Background && Background->Kind == ImageChunky) {
    const uint32_t bytes = Background->PlaneSize < FrameBytes ? Background->PlaneSize : FrameBytes;
    std::memcpy(Picture, Background->Data[0], bytes);
  }
}

bool Ready(benchmark::State& state) {
  if (PictureBytes.empty()) {
    state.SkipWithError(("no picture at " + PicturePath).c_str());
    return false;
  }
  if (FlatTris.empty() || FlatPixels == 0) {
    state.SkipWithError("the tube drew no pixels: are the tube and the linear driver in?");
    return false;
  }
  return true;
}

// The floor's saturating add, (p & 3Fh) + (f & 3Fh) limited to 63 with f's top
// two bits kept, in a few plain forms. Which of them the compiler turns into
// the fastest code moves from build to build; the floor is the fastest of them
// (bench/main.cpp), so that it stays the least this work costs here.
using AddForm = void (*)(uint8_t* frame, const uint8_t* picture);

// In int, as the sum is written down.
void AddInts(uint8_t* frame, const uint8_t* picture) {
  for (int i = 0; i < FrameBytes; ++i) {
    int t = (picture[i] & 0x3F) + (frame[i] & 0x3F);
    if (t > 63) t = 63;
    frame[i] = static_cast<uint8_t>(t + (frame[i] & 0xC0));
  }
}

// In bytes: the sum stays below 128, so it fits one.
void AddBytes(uint8_t* frame, const uint8_t* picture) {
  for (int i = 0; i < FrameBytes; ++i) {
    const auto t = static_cast<uint8_t>((picture[i] & 0x3F) + (frame[i] & 0x3F));
    frame[i] = static_cast<uint8_t>(std::min<uint8_t>(t, 63) | (frame[i] & 0xC0));
  }
}

// Eight pixels in a 64-bit word: no byte's sum reaches bit 7, and bit 6 of a
// byte is set exactly when its sum passed 63; 40h - 1 then fills its low six
// bits without a borrow from the next byte.
void AddWords(uint8_t* frame, const uint8_t* picture) {
  constexpr uint64_t low = 0x3F3F3F3F3F3F3F3Full, bit6 = 0x4040404040404040ull;
  for (int i = 0; i < FrameBytes; i += 8) {
    uint64_t f, p;
    std::memcpy(&f, frame + i, 8);
    std::memcpy(&p, picture + i, 8);
    const uint64_t sum = (f & low) + (p & low);
    const uint64_t over = sum & bit6;
    const uint64_t out = ((sum | (over - (over >> 6))) & low) | (f & ~low);
    std::memcpy(frame + i, &out, 8);
  }
}
static_assert(FrameBytes % 8 == 0);

const AddForm AddForms[] = {AddInts, AddBytes, AddWords};

// Every form against the first, on every pair of pixel values (65536 pairs: a
// frame and a bit) and on the floor's own data, so that no form is fast by
// being wrong.
bool FormsAgree() {
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> cases;
  for (int start = 0; start < 65536; start += FrameBytes) {
    std::vector<uint8_t> frame(FrameBytes, 0), picture(FrameBytes, 0);
    for (int i = 0; i < FrameBytes && start + i < 65536; ++i) {
      frame[i] = static_cast<uint8_t>((start + i) >> 8);
      picture[i] = static_cast<uint8_t>(start + i);
    }
    cases.push_back({frame, picture});
  }
  cases.push_back({{Frame, Frame + FrameBytes}, {Picture, Picture + FrameBytes}});
  for (const auto& [frame, picture] : cases) {
    std::vector<uint8_t> want = frame;
    AddForms[0](want.data(), picture.data());
    for (const AddForm add : AddForms) {
      std::vector<uint8_t> got = frame;
      add(got.data(), picture.data());
      if (got != want) return false;
    }
  }
  return true;
}
bool AddFormsAgree = false;  // set once, before the benchmarks run

// One pass of the frame loop on the headless front end, whose virtual clock
// turns the retrace wait into a jump (BM_WaitRetrace shows what it costs).
void BM_Frame(benchmark::State& state) {
  if (!Ready(state)) return;
  DrawMode = static_cast<uint8_t>(state.range(0));
  FirstShownTube(static_cast<uint8_t>(state.range(1)));
  ClearEachFrame = 1;
  ShowBackground = 1;
  for (auto _ : state) RunPass();
  DrawMode = 0;
  FirstShownTube(22);
}
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3}, {22, 44}})->Unit(benchmark::kMicrosecond);

void BM_WaitRetrace(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) WaitRetrace();
  }
}
BENCHMARK(BM_WaitRetrace)->Unit(benchmark::kMicrosecond);

// The ring points of the passes that follow the first frame shown, one set per
// pass, with the CheckerBase each pass draws with.
struct TubeFrame {
  RingPoint Points[RingTotal * MaxRingPoints];
  uint8_t Checker;
};
constexpr int TubeFrameCount = 128;

std::vector<TubeFrame> TubeFrames(uint8_t points) {
  std::vector<TubeFrame> frames(TubeFrameCount);
  FirstShownTube(points);
  for (TubeFrame& f : frames) {
    std::memcpy(f.Points, RingPoints, sizeof f.Points);
    f.Checker = CheckerBase;
    UpdateTube();
  }
  return frames;
}

// The pieces of a pass, to see where a frame's time goes. BM_DrawTube draws the
// mode's cells or dots over the first 128 frames in turn, as BM_Frame meets them
// (a 3.7 KB copy of the ring points a pass is included).
void BM_DrawTube(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto mode = static_cast<uint8_t>(state.range(0));
  const std::vector<TubeFrame> frames = TubeFrames(static_cast<uint8_t>(state.range(1)));
  TargetBase = Frame;
  size_t next = 0;
  for (auto _ : state) {
    const TubeFrame& f = frames[next];
    next = (next + 1) % frames.size();
    std::memcpy(RingPoints, f.Points, sizeof f.Points);
    CheckerBase = f.Checker;
    if (mode == 0 || mode == 2) DrawTubeFlat();
    if (mode == 1 || mode == 2) DrawTubeDots();
    if (mode == 3) DrawTubeShaded();
    benchmark::ClobberMemory();
  }
  FirstShownTube(22);
}
BENCHMARK(BM_DrawTube)->ArgsProduct({{0, 1, 2, 3}, {22, 44}})->Unit(benchmark::kMicrosecond);

void BM_UpdateTube(benchmark::State& state) {
  for (auto _ : state) UpdateTube();
}
BENCHMARK(BM_UpdateTube)->Unit(benchmark::kMicrosecond);

void BM_BuildPalette(benchmark::State& state) {
  uint8_t hue = 0;
  for (auto _ : state) BuildPalette(0, 64, hue++, Saturation, Brightness, HueOffset);
}
BENCHMARK(BM_BuildPalette)->Unit(benchmark::kMicrosecond);

void BM_DrawSwatch(benchmark::State& state) {
  TargetBase = Frame;
  for (auto _ : state) {
    DrawSwatch(0, 0, 2, 2, 16, 16, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSwatch)->Unit(benchmark::kMicrosecond);

// Clear, add and copy of one frame: what no frame can do without, once for
// each form of the add.
void BM_Floor(benchmark::State& state, AddForm add) {
  if (!AddFormsAgree) return state.SkipWithError("the forms of the add give different pixels");
  for (auto _ : state) {
    std::memset(Frame, 0, FrameBytes);
    benchmark::ClobberMemory();
    add(Frame, Picture);
    benchmark::ClobberMemory();
    std::memcpy(Screen, Frame, FrameBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_Floor, ints, AddInts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Floor, bytes, AddBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Floor, words, AddWords)->Unit(benchmark::kMicrosecond);

void BM_FloorMemset(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(Frame, 0, FrameBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorMemset)->Unit(benchmark::kMicrosecond);

void BM_Clear(benchmark::State& state) {
  TargetBase = Frame;
  FillColor = 0;
  for (auto _ : state) {
    linear::Clear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);

// The add figures run on the same frame again and again, so after the first
// few passes both meet a saturated frame; BM_Frame has the real data.
void BM_FloorAdd(benchmark::State& state, AddForm add) {
  if (!AddFormsAgree) return state.SkipWithError("the forms of the add give different pixels");
  PrepareFrames();
  for (auto _ : state) {
    add(Frame, Picture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_FloorAdd, ints, AddInts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorAdd, bytes, AddBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorAdd, words, AddWords)->Unit(benchmark::kMicrosecond);

void BM_AddImage(benchmark::State& state) {
  if (!Ready(state)) return;
  PrepareFrames();
  TargetBase = Frame;
  for (auto _ : state) {
    linear::AddImage(0, 0, 63, Background);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AddImage)->Unit(benchmark::kMicrosecond);

void BM_FloorMemcpy(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(Screen, Frame, FrameBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorMemcpy)->Unit(benchmark::kMicrosecond);

void BM_PutImage(benchmark::State& state) {
  if (!Ready(state)) return;
  TargetBase = Screen;
  for (auto _ : state) {
    linear::PutImage(0, 0, FrameImage);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImage)->Unit(benchmark::kMicrosecond);

void BM_FlatTriangle(benchmark::State& state) {
  if (!Ready(state)) return;
  TargetBase = Frame;
  for (auto _ : state) {
    for (const FlatTri& t : FlatTris) {
      FillColor = t.Color;
      DrawFlat(t);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = PixelRate(FlatPixels, state);
  state.counters["triangles"] = static_cast<double>(FlatTris.size());
}
BENCHMARK(BM_FlatTriangle)->Unit(benchmark::kMicrosecond);

void BM_ShadedTriangle(benchmark::State& state) {
  if (!Ready(state)) return;
  TargetBase = Frame;
  for (auto _ : state) {
    for (const ShadedTri& t : ShadedTris) DrawShaded(t, 0);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = PixelRate(ShadedPixels, state);
  state.counters["triangles"] = static_cast<double>(ShadedTris.size());
}
BENCHMARK(BM_ShadedTriangle)->Unit(benchmark::kMicrosecond);

// Each load starts from a palette with every entry free, as at start-up, so
// every pass claims the picture's colours afresh.
void BM_LoadPcx(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    ResetPaletteUse();
    Image* image = LoadPcx(PicturePath, PcxChunky);
    FreeImage(image);
  }
  state.counters["bytes"] = static_cast<double>(PictureBytes.size());
}
BENCHMARK(BM_LoadPcx)->Unit(benchmark::kMicrosecond);

}  // namespace

void SetUpSystem() {
  ReadPicture();
  ResetDemo();
  frontend::OpenHeadless();
  SetProgramDirectory(DataDir());
  StartDemo();
  FirstShownTube(22);
  CaptureTriangles();
  CountTrianglePixels();
  PrepareFrames();
  AddFormsAgree = FormsAgree();
}

}  // namespace bench
