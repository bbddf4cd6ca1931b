// The palette unit: the in-memory copy of the DAC with use counts, the DAC port
// sequences that keep the two in step, the fixed-point ramps and the
// nearest-colour allocator. Every operation on a closed unit does nothing.
#include "palette/palette.h"

#include "adapter/hardware.h"
#include "system/heap.h"

namespace tube {

int16_t PaletteSize;
int16_t FreeColors;
PaletteEntry* Palette;

namespace {

// The entry loops count with an 8-bit index, so no table holds more than this.
constexpr int16_t MaxPaletteSize = 256;

bool IsOpen() { return Palette != nullptr && PaletteSize > 0; }

uint32_t TableBytes() { return static_cast<uint32_t>(PaletteSize) * sizeof(PaletteEntry); }

uint16_t AbsDiff(uint8_t a, uint8_t b) { return static_cast<uint16_t>(a > b ? a - b : b - a); }

// A count that reached its top stays there: wrapping to 0 would make a handed-out
// entry look free while FreeColors does not count it.
void CountUse(PaletteEntry& entry) {
  if (entry.Uses != UINT16_MAX) ++entry.Uses;
}

// One channel of a ramp in 10.6 fixed point. The step truncates toward zero and
// each sum is floored (an arithmetic shift), so the upper entry can end a unit
// away from the colour it held, whichever way the ramp runs.
struct RampChannel {
  uint8_t Start;
  int16_t Step;
  uint16_t Sum = 0;  // the running sum keeps 16 bits

  RampChannel(uint8_t from, uint8_t to, int16_t span)
      : Start(from), Step(static_cast<int16_t>((to - from) * 64 / span)) {}

  uint8_t Next() {
    Sum = static_cast<uint16_t>(Sum + static_cast<uint16_t>(Step));
    return static_cast<uint8_t>(Start + (static_cast<int16_t>(Sum) >> 6));
  }
};

}  // namespace

void OpenPalette(int16_t count) {
  ClosePalette();  // a second open would otherwise lose the first table's block
  if (count < 0) count = 0;
  if (count > MaxPaletteSize) count = MaxPaletteSize;
  PaletteSize = count;
  FreeColors = 0;  // an empty table takes no block and stays closed
  Palette = static_cast<PaletteEntry*>(HeapTake(TableBytes()));
  ResetPaletteUse();
  ReadDacPalette(Palette);
}

void ClosePalette() {
  if (Palette == nullptr) return;
  HeapGive(Palette, TableBytes());
  Palette = nullptr;
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  if (!IsOpen() || index >= PaletteSize) return;
  PaletteEntry& entry = Palette[index];
  entry.Red = red;
  entry.Green = green;
  entry.Blue = blue;
  hw::OutDacEntry(index, red, green, blue);
}

void ReserveColors(uint8_t first, uint16_t count) {
  if (!IsOpen()) return;
  for (int32_t i = first; i < first + count && i < PaletteSize; ++i) {
    if (Palette[i].Uses != 0) continue;
    Palette[i].Uses = 1;
    --FreeColors;
  }
}

uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue) {
  if (!IsOpen()) return 0;
  int16_t match = -1;
  uint16_t bestDistance = 32000;  // above 52 x 255, so the first entry scanned becomes the best
  uint8_t best = 0;
  for (int16_t i = 0; i < PaletteSize; ++i) {
    const PaletteEntry& e = Palette[i];
    if (e.Red == red && e.Green == green && e.Blue == blue) {
      match = i;
      break;
    }
    // Distances only matter once every entry is in use. Green weighs most and
    // comes first, so an entry whose green alone is no better is passed over;
    // only a strictly smaller distance wins, so ties keep the lower index.
    if (FreeColors > 0) continue;
    uint16_t d = static_cast<uint16_t>(26 * AbsDiff(green, e.Green));
    if (d >= bestDistance) continue;
    d = static_cast<uint16_t>(d + 12 * AbsDiff(red, e.Red) + 14 * AbsDiff(blue, e.Blue));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<uint8_t>(i);
    }
  }
  if (match >= 0 && Palette[match].Uses > 0) {
    CountUse(Palette[match]);
    return static_cast<uint8_t>(match);
  }
  // A free entry is taken lowest first, even when a later free entry already
  // holds the colour exactly.
  if (FreeColors > 0) {
    for (int16_t i = 0; i < PaletteSize; ++i) {
      if (Palette[i].Uses != 0) continue;
      Palette[i].Uses = 1;
      SetDacEntry(static_cast<uint8_t>(i), red, green, blue);
      --FreeColors;
      return static_cast<uint8_t>(i);
    }
  }
  CountUse(Palette[best]);
  return best;
}

void RampPalette(uint8_t first, uint8_t last) {
  if (!IsOpen()) return;
  // The ramp works from a snapshot of the table, so entries it has already
  // rewritten never feed the entries after them. The snapshot's block is the
  // whole table's size, as the heap figures and running out of memory show, but
  // only the two ends are ever read from it, so only they are copied in: the
  // palette is rebuilt with four ramps every frame.
  const uint32_t bytes = static_cast<uint32_t>(PaletteSize) * sizeof(RgbTriple);
  auto* snapshot = static_cast<RgbTriple*>(HeapTake(bytes));
  if (last < first) SwapBytes(&first, &last, 1);
  // Adjacent or equal ends leave nothing between them to write; an end past the
  // table has no colour to ramp from or to.
  if (first + 1 < last && last < PaletteSize) {
    auto take = [&](uint8_t i) {
      snapshot[i] = {Palette[i].Red, Palette[i].Green, Palette[i].Blue};
    };
    take(first);
    take(last);
    const RgbTriple& from = snapshot[first];
    const RgbTriple& to = snapshot[last];
    const auto span = static_cast<int16_t>(last - first);
    RampChannel r(from.Red, to.Red, span);
    RampChannel g(from.Green, to.Green, span);
    RampChannel b(from.Blue, to.Blue, span);
    for (int i = first + 1; i <= last; ++i) {
      SetDacEntry(static_cast<uint8_t>(i), r.Next(), g.Next(), b.Next());
    }
  }
  HeapGive(snapshot, bytes);
}

void GetPaletteRgb(RgbTriple* destination) {
  if (!IsOpen()) return;
  for (int16_t i = 0; i < PaletteSize; ++i) {
    destination[i] = {Palette[i].Red, Palette[i].Green, Palette[i].Blue};
  }
}

void ResetPaletteUse() {
  if (!IsOpen()) return;
  for (int16_t i = 0; i < PaletteSize; ++i) Palette[i].Uses = 0;
  FreeColors = PaletteSize;
}

void ReadDacPalette(PaletteEntry* destination) {
  if (!IsOpen()) return;
  hw::OutPort(hw::DacReadIndex, 0);
  for (int16_t i = 0; i < PaletteSize; ++i) {
    PaletteEntry& e = destination[i];
    e.Red = hw::InPort(hw::DacData);
    e.Green = hw::InPort(hw::DacData);
    e.Blue = hw::InPort(hw::DacData);
    e.Uses = 0;
  }
}

void SwapBytes(void* a, void* b, uint16_t count) {
  auto* x = static_cast<uint8_t*>(a);
  auto* y = static_cast<uint8_t*>(b);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

}  // namespace tube
