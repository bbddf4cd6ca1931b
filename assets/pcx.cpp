// The PCX reader: 8-bit pictures in one plane, run-length encoded or stored,
// drawn pixel by pixel into a new image through ImageOps.PutPixel, with the
// file's palette claimed in the palette unit and optionally used to remap.
#include "assets/pcx.h"

#include <bit>
#include <cstdint>

#include "assets/reader.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/heap.h"

static_assert(std::endian::native == std::endian::little, "the header is read as it lies on disk");

PcxHeaderRecord PcxHeader;
uint8_t* RemapTable;

namespace {

constexpr uint8_t PaletteMarker = 12;
constexpr int32_t PaletteBytes = 769;  // the marker and 256 red, green, blue triples

// The image kind the flags ask for, or 0 when they ask for none.
uint8_t KindOf(uint8_t flags) {
  switch (flags & 3) {
    case PcxKindByMode: return ColorCount > 16 ? ImageChunky : ImagePlanar;
    case PcxPlanar: return ImagePlanar;
    case PcxChunky: return ImageChunky;
    default: return 0;
  }
}

// The image the header describes, or nullptr when it is refused.
Image* NewPictureImage(uint8_t kind) {
  if (kind == 0 || PcxHeader.Xmax < PcxHeader.Xmin || PcxHeader.Ymax < PcxHeader.Ymin) {
    return nullptr;
  }
  // Sizes are 16-bit: a width of 65536, or 65535 made even, is 0 and gives an
  // image without pixels.
  auto width = static_cast<uint16_t>(PcxHeader.Xmax - PcxHeader.Xmin + 1);
  auto height = static_cast<uint16_t>(PcxHeader.Ymax - PcxHeader.Ymin + 1);
  // The estimate is four one-bit planes of the width before it is rounded up.
  if (HeapMemAvail() < uint32_t{width} / 8 * height * 4) return nullptr;
  width = static_cast<uint16_t>(width + (width & 1));
  return kind == ImageChunky ? NewImage(width, height, 8, ImageChunky)
                             : NewImage(width, height, 4, ImagePlanar);
}

// Claims the palette entries of the file's palette, in its order, and keeps
// them in RemapTable. A file too short to hold a palette seeks to its end and
// finds no marker there.
void ReadPalette(ByteReader& reader) {
  int32_t after = ReaderPos(reader) + 1;
  SeekReader(FileSize(reader.File) - PaletteBytes, reader);
  if (ReadByte(reader) == PaletteMarker) {
    RemapTable = static_cast<uint8_t*>(HeapTake(256));
    for (int i = 0; i < 256; ++i) {
      uint8_t red = ReadByte(reader);
      uint8_t green = ReadByte(reader);
      uint8_t blue = ReadByte(reader);
      RemapTable[i] = NearestColor(red >> 2, green >> 2, blue >> 2);
    }
  }
  SeekReader(after, reader);
}

void DecodePixels(ByteReader& reader, const Image& image, bool remap) {
  const bool runs = PcxHeader.Encoding == 1;
  const int32_t line = PcxHeader.BytesPerLine;
  const int32_t width = image.Width;
  const auto colour = [remap](uint8_t v) { return remap ? RemapTable[v] : v; };
  // The routines are taken once: nothing the loop calls changes the table. A
  // run is one span where the image kind draws spans (256-colour images); the
  // span sets exactly the pixels that as many PutPixel calls would.
  void (*const put)(int16_t, int16_t) = ImageOps.PutPixel;
  void (*const span)(int16_t, int16_t, int16_t) =
      image.Kind == ImageChunky ? ImageOps.HLine : nullptr;
  for (int32_t y = 0; y < image.Height; ++y) {
    const auto row = static_cast<int16_t>(y);
    // A run may overshoot the line; the row still ends there and the surplus
    // lands beyond the line, where the image is wider than the line.
    for (int32_t x = 0; x < line;) {
      if (reader.AtEnd) {
        // Only zeros follow, each a single pixel: the rest of every line is
        // colour 0, set here without reading what is known to be there.
        DrawColor = colour(0);
        for (; y < image.Height; ++y, x = 0) {
          for (; x < line && x < width; ++x) put(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
        return;
      }
      uint8_t b = ReadByte(reader);
      int32_t count = 1;
      if (runs && b >= 0xC0) {
        count = b & 0x3F;
        b = ReadByte(reader);
      }
      DrawColor = colour(b);
      // Pixels beyond the image are dropped by the routine; they are not sent.
      const int32_t end = x + count < width ? x + count : width;
      if (span != nullptr && end - x > 1) {
        span(static_cast<int16_t>(x), static_cast<int16_t>(end - 1), row);
      } else {
        for (int32_t i = x; i < end; ++i) put(static_cast<int16_t>(i), row);
      }
      x += count;
    }
  }
}

}  // namespace

Image* LoadPcx(std::string_view name, uint8_t flags) {
  ByteReader reader;
  OpenReader(name, reader);
  ReadBlock(&PcxHeader, sizeof PcxHeader, reader);
  Image* image = NewPictureImage(KindOf(flags));
  if (image != nullptr) {
    SetImageTarget(*image);
    if (PcxHeader.BitsPerPixel > 4) ReadPalette(reader);
    if (PcxHeader.BitsPerPixel == 8) {
      // Without a palette there is nothing to remap through: values stay as read.
      DecodePixels(reader, *image, (flags & PcxRemap) != 0 && RemapTable != nullptr);
    }
    HeapGive(RemapTable, 256);
    RemapTable = nullptr;
  }
  CloseReader(reader);
  return image;
}
