// The picture of the current mode as the front ends show it: every pixel through
// the attribute palette (16-colour modes) and the DAC, as 0x00RRGGBB.
#include "platform/vga.h"

namespace vga {

bool ColorsStale = true;

namespace {

// The colour of every pixel value, rebuilt only when the DAC, the palette
// registers or the mode changed since the last picture.
uint32_t Colors[256];

uint32_t Expand(uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); }

void BuildColors() {
  const bool planar = Mode.Kind == ModeKind::Planar;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = Dac + 3 * (planar ? Attribute[i & 0x0F] & 0x3F : i);
    Colors[i] = DisplayOn ? Expand(entry[0]) << 16 | Expand(entry[1]) << 8 | Expand(entry[2]) : 0;
  }
  ColorsStale = false;
}

void ChunkyRows(const uint8_t* pixels, uint32_t* out, size_t stride) {
  for (uint32_t y = 0; y < Mode.Height; ++y, out += stride, pixels += Mode.Width) {
    for (uint32_t x = 0; x < Mode.Width; ++x) out[x] = Colors[pixels[x]];
  }
}

void PlanarRows(uint32_t* out, size_t stride) {
  const uint32_t rowBytes = RowBytes(Mode);
  for (uint32_t y = 0; y < Mode.Height; ++y, out += stride) {
    uint32_t* pixel = out;
    for (uint32_t b = 0; b < rowBytes; ++b) {
      const uint32_t word = Planes[(y * rowBytes + b) % PlaneSize];
      for (int bit = 7; bit >= 0; --bit) *pixel++ = Colors[PlanarPixel(word, bit)];
    }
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
  switch (Mode.Kind) {
    case ModeKind::Planar: PlanarRows(out, stride); break;
    case ModeKind::Chunky: ChunkyRows(WindowBytes, out, stride); break;
    case ModeKind::Banked:
      FlushWindow();
      ChunkyRows(Memory, out, stride);
      break;
    case ModeKind::Text: break;
  }
}

}  // namespace adapter
