// The fade and the rotation of palette ranges, through SetDacEntry.
#include "palette/effects.h"

#include <algorithm>
#include <utility>

namespace tube {

namespace {

// The range first to last ordered and cut to the table; false when nothing of
// it lies in an open table.
bool Range(uint8_t& first, uint8_t& last) {
  if (Palette == nullptr || PaletteSize <= 0) return false;
  if (first > last) std::swap(first, last);
  if (first >= PaletteSize) return false;
  last = static_cast<uint8_t>(std::min<int32_t>(last, PaletteSize - 1));
  return true;
}

uint8_t Between(uint8_t from, uint8_t to, uint16_t done, uint16_t frames) {
  return static_cast<uint8_t>(from + (int32_t{to} - from) * done / frames);
}

}  // namespace

void StartFade(PaletteFade& fade, uint8_t first, uint8_t last, const RgbTriple* to,
               uint16_t frames) {
  fade.Frames = std::max<uint16_t>(frames, 1);
  fade.Done = 0;
  if (!Range(first, last)) {
    fade.Done = fade.Frames;  // nothing to fade: already done
    return;
  }
  fade.First = first;
  fade.Last = last;
  GetPaletteRgb(fade.From);
  for (int32_t i = first; i <= last; ++i) fade.To[i] = to != nullptr ? to[i] : RgbTriple{0, 0, 0};
}

bool FadeStep(PaletteFade& fade) {
  if (fade.Done >= fade.Frames || Palette == nullptr) return false;
  ++fade.Done;
  for (int32_t i = fade.First; i <= fade.Last; ++i) {
    const RgbTriple& a = fade.From[i];
    const RgbTriple& b = fade.To[i];
    SetDacEntry(static_cast<uint8_t>(i), Between(a.Red, b.Red, fade.Done, fade.Frames),
                Between(a.Green, b.Green, fade.Done, fade.Frames),
                Between(a.Blue, b.Blue, fade.Done, fade.Frames));
  }
  return true;
}

void RotatePalette(uint8_t first, uint8_t last, int16_t n) {
  if (!Range(first, last)) return;
  const int32_t length = last - first + 1;
  const int32_t shift = ((n % length) + length) % length;
  if (shift == 0) return;
  RgbTriple was[256];
  GetPaletteRgb(was);
  for (int32_t i = 0; i < length; ++i) {
    const RgbTriple& c = was[first + i];
    SetDacEntry(static_cast<uint8_t>(first + (i + shift) % length), c.Red, c.Green, c.Blue);
  }
}

}  // namespace tube
