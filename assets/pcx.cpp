// The PCX reader: 8-bit pictures in one plane, run-length encoded or stored,
// drawn pixel by pixel into a new image through ImageOps.PutPixel, with the
// file's palette claimed in the palette unit and optionally used to remap.
#include "assets/pcx.h"

#include <bit>
#include <cstdint>
#include <string>

#include "assets/reader.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/files.h"
#include "system/heap.h"

namespace tube {

static_assert(std::endian::native == std::endian::little, "the header is read as it lies on disk");

PcxHeaderRecord PcxHeader;
uint8_t* RemapTable;

namespace {

constexpr uint8_t Manufacturer = 10;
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

// The sides of a header's picture and of the image the loader makes of it.
struct PictureSize {
  bool Corners;         // false: Xmax below Xmin or Ymax below Ymin, refused
  uint32_t Wide, High;  // the picture's own sides, 1 to 65536
  uint16_t Width;       // the image's: 16 bits, made even (65535 and 65536 are 0)
  uint16_t Height;      // 16 bits (65536 is 0)
};

PictureSize SizeOf(const PcxHeaderRecord& header) {
  PictureSize size{};
  size.Corners = header.Xmax >= header.Xmin && header.Ymax >= header.Ymin;
  size.Wide = uint32_t{header.Xmax} - header.Xmin + 1;
  size.High = uint32_t{header.Ymax} - header.Ymin + 1;
  const auto width = static_cast<uint16_t>(size.Wide);
  size.Width = static_cast<uint16_t>(width + (width & 1));
  size.Height = static_cast<uint16_t>(size.High);
  return size;
}

// Whether the heap holds a screen picture of that size and, after it, the
// remap table, which must not find the heap empty.
bool ScreenRoomFor(const PictureSize& size) {
  return HeapMaxAvail() >= uint32_t{size.Width} * size.Height + 256;
}

// The image the header describes, or nullptr when it is refused: a screen
// image (256 colours, made whatever kind the flags ask for) or NewImage's.
Image* NewPictureImage(uint8_t kind, bool screen) {
  const PictureSize size = SizeOf(PcxHeader);
  if (kind == 0 || !size.Corners) return nullptr;
  if (screen) return ScreenRoomFor(size) ? NewScreenImage(size.Width, size.Height) : nullptr;
  // The estimate is four one-bit planes of the width before it is rounded up.
  if (HeapMemAvail() < uint32_t{static_cast<uint16_t>(size.Wide)} / 8 * size.Height * 4) {
    return nullptr;
  }
  return kind == ImageChunky ? NewImage(size.Width, size.Height, 8, ImageChunky)
                             : NewImage(size.Width, size.Height, 4, ImagePlanar);
}

// What is wrong with the picture's size as the loader makes its image.
std::string SizeProblem(const PcxHeaderRecord& header, bool screen) {
  const PictureSize size = SizeOf(header);
  if (!size.Corners) {
    return "no picture between its corners: x from " + std::to_string(header.Xmin) + " to " +
           std::to_string(header.Xmax) + ", y from " + std::to_string(header.Ymin) + " to " +
           std::to_string(header.Ymax);
  }
  const std::string sides = std::to_string(size.Wide) + " x " + std::to_string(size.High);
  if (size.Width == 0 || size.Height == 0) {
    return sides + " pixels: an image's sides have 16 bits, and its " +
           (size.Width == 0 ? std::string(size.Wide % 2 != 0 ? "width made even" : "width")
                            : std::string("height")) +
           " wraps to 0";
  }
  if (screen && (size.Width > MaxScreenWidth || size.Height > MaxScreenHeight)) {
    const std::string even = size.Width != size.Wide ? " with its width made even" : "";
    return sides + " pixels" + even + " is more than a screen image holds (" +
           std::to_string(MaxScreenWidth) + " x " + std::to_string(MaxScreenHeight) + ")";
  }
  if (!screen && PlaneBytes(size.Width, size.Height, ImageChunky) > MaxPlaneSize) {
    const std::string even = size.Width != size.Wide
                                 ? ", " + std::to_string(size.Width) + " x " +
                                       std::to_string(size.High) + " with its width made even,"
                                 : "";
    return sides + " pixels" + even + " is more than an image holds (65535 pixels)";
  }
  // The field is the file's two bytes, which the loader reads signed: what a
  // user's tool wrote is the unsigned count.
  const auto line = static_cast<uint16_t>(header.BytesPerLine);
  if (header.BytesPerLine < 0) {
    return "its lines of " + std::to_string(line) + " bytes are more than the 32767 a line holds";
  }
  if (line < size.Wide) {
    return "its lines of " + std::to_string(line) + " bytes are shorter than its width of " +
           std::to_string(size.Wide) + " pixels";
  }
  return {};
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

Image* LoadPicture(std::string_view name, uint8_t flags, bool screen) {
  ByteReader reader;
  OpenReader(name, reader);
  ReadBlock(&PcxHeader, sizeof PcxHeader, reader);
  Image* image = NewPictureImage(KindOf(flags), screen);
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

std::string PictureProblem(std::string_view name, bool screen) {
  if (std::string problem = FileProblem(name); !problem.empty()) return problem;
  // Read as the loader reads it: the header, then the marker 769 bytes from the end.
  PlatformFile file = FileOpen(name);
  PcxHeaderRecord header{};
  const bool whole = FileRead(file, &header, sizeof header) == sizeof header;
  const int32_t size = FileSize(file);
  uint8_t marker = 0;
  if (size >= PaletteBytes) {
    FileSeek(file, size - PaletteBytes);
    FileRead(file, &marker, 1);
  }
  FileClose(file);
  if (!whole || header.Manufacturer != Manufacturer) return "not a PCX picture";
  if (header.BitsPerPixel != 8 || header.Planes != 1) {
    return "a picture of " + std::to_string(header.BitsPerPixel) + " bits in " +
           std::to_string(header.Planes) + " planes; only 8-bit pictures in one plane can be shown";
  }
  if (std::string problem = SizeProblem(header, screen); !problem.empty()) return problem;
  if (size < static_cast<int32_t>(sizeof header) + PaletteBytes) {
    return "cut short: no room for a 256-colour palette after its header";
  }
  if (marker != PaletteMarker) return "no 256-colour palette at its end";
  // As the loader asks: the image, and the remap table after it.
  if (screen && !ScreenRoomFor(SizeOf(header))) {
    return "more than the heap has free (" + std::to_string(HeapMemAvail()) + " bytes)";
  }
  return {};
}

}  // namespace

Image* LoadPcx(std::string_view name, uint8_t flags) { return LoadPicture(name, flags, false); }
std::string PcxProblem(std::string_view name) { return PictureProblem(name, false); }

Image* LoadScreenPcx(std::string_view name, uint8_t flags) {
  return LoadPicture(name, flags & PcxRemap, true);
}
std::string ScreenPcxProblem(std::string_view name) { return PictureProblem(name, true); }

}  // namespace tube
