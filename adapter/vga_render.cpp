// The picture of the current mode as the front ends show it: every pixel through
// the attribute palette (16-colour modes) and the DAC, as 0x00RRGGBB or as a
// canvas's bytes, or as its pixel values with the 256 colours they stand for.
#include <cstring>

#include "adapter/vga.h"

namespace tube {

namespace vga {

bool ColorsStale = true;

namespace {

// The colour of every pixel value, rebuilt only when the DAC, the palette
// registers or the mode changed since the last picture: 0x00RRGGBB, and the
// bytes R, G, B, 255 in memory order.
uint32_t Colors[256];
uint32_t Rgba[256];

uint32_t Expand(uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); }

void BuildColors() {
  const bool planar = Mode.Kind == ModeKind::Planar;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = Dac + 3 * (planar ? Attribute[i & 0x0F] & 0x3F : i);
    Colors[i] = DisplayOn ? Expand(entry[0]) << 16 | Expand(entry[1]) << 8 | Expand(entry[2]) : 0;
    const uint8_t bytes[4] = {static_cast<uint8_t>(Colors[i] >> 16),
                              static_cast<uint8_t>(Colors[i] >> 8), static_cast<uint8_t>(Colors[i]),
                              255};
    std::memcpy(&Rgba[i], bytes, 4);
  }
  ColorsStale = false;
}

// The rows of the current mode's pixel values, each written to out as show(value):
// its colour for the front ends, the value itself for indexed captures.
template <typename Pixel, typename Show>
void ChunkyRows(const uint8_t* pixels, Pixel* out, size_t stride, Show show) {
  for (uint32_t y = 0; y < Mode.Height; ++y, out += stride, pixels += Mode.Width) {
    for (uint32_t x = 0; x < Mode.Width; ++x) out[x] = show(pixels[x]);
  }
}

template <typename Pixel, typename Show>
void PlanarRows(Pixel* out, size_t stride, Show show) {
  const uint32_t rowBytes = RowBytes(Mode);
  for (uint32_t y = 0; y < Mode.Height; ++y, out += stride) {
    Pixel* pixel = out;
    for (uint32_t b = 0; b < rowBytes; ++b) {
      const uint32_t word = Planes[(y * rowBytes + b) % PlaneSize];
      for (int bit = 7; bit >= 0; --bit) *pixel++ = show(PlanarPixel(word, bit));
    }
  }
}

template <typename Pixel, typename Show>
void Rows(Pixel* out, size_t stride, Show show) {
  switch (Mode.Kind) {
    case ModeKind::Planar: PlanarRows(out, stride, show); break;
    case ModeKind::Chunky: ChunkyRows(WindowBytes, out, stride, show); break;
    case ModeKind::Banked:
      FlushWindow();
      ChunkyRows(Memory, out, stride, show);
      break;
    case ModeKind::Text: break;
  }
}

}  // namespace
}  // namespace vga

namespace adapter {

uint16_t PictureWidth() { return vga::Mode.Width; }
uint16_t PictureHeight() { return vga::Mode.Height; }
bool InTextMode() { return vga::Mode.Kind == vga::ModeKind::Text; }

void RenderPicture(uint32_t* out, size_t stride) {
  using namespace vga;
  if (ColorsStale) BuildColors();
  Rows(out, stride, [](uint8_t value) { return Colors[value]; });
}

void RenderRgba(uint32_t* out, size_t stride) {
  using namespace vga;
  if (ColorsStale) BuildColors();
  Rows(out, stride, [](uint8_t value) { return Rgba[value]; });
}

void RenderIndexed(uint8_t* out, size_t stride, uint8_t* rgb) {
  using namespace vga;
  if (ColorsStale) BuildColors();
  Rows(out, stride, [](uint8_t value) { return value; });
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(Colors[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(Colors[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(Colors[i]);
  }
}

}  // namespace adapter

}  // namespace tube
