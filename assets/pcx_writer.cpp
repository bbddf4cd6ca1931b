// The PCX encoder behind the picture builder and the test fixtures, and the
// saving of images and of the screen with the palette unit's colours.
#include "assets/pcx_writer.h"

#include <cstdio>
#include <cstring>

#include "graphics/graphics.h"
#include "palette/palette.h"
#include "system/files.h"
#include "system/out_file.h"

namespace tube {

// Assembles a PCX picture in a byte vector and passes the finished vector to an output file.
// EncodePcx chains the Append functions, and as each one only adds at the end, their call order is
// the layout of the file: header, rows, palette. SavePcx encodes an image's own pixels,
// SaveScreenPcx a copy gathered pixel by pixel from the screen, and both get their colours from
// PaletteBlock and end in WriteWhole. TakeScreenshot only picks a free name for SaveScreenPcx.
PcxHeaderRecord PcxHeaderFor(uint16_t width, uint16_t height, bool rle) {
  PcxHeaderRecord header{};
  header.Manufacturer = 10;
  header.Version = 5;
  header.Encoding = rle ? 1 : 0;
  header.BitsPerPixel = 8;
  header.Xmax = static_cast<uint16_t>(width - 1);
  header.Ymax = static_cast<uint16_t>(height - 1);
  header.Planes = 1;
  header.BytesPerLine = static_cast<int16_t>(width + (width & 1));
  header.Rest2[0] = 1;  // palette info: colour
  return header;
}

void AppendPcxHeader(std::vector<uint8_t>& file, const PcxHeaderRecord& header) {
  // Grown and copied rather than inserted: g++ 12 at -O3 warns falsely about
  // the insert into a vector that is still empty.
  const size_t at = file.size();
  file.resize(at + sizeof header);
  std::memcpy(file.data() + at, &header, sizeof header);
}

void AppendPcxRow(std::vector<uint8_t>& file, const uint8_t* row, size_t count, bool rle) {
  if (!rle) {
    file.insert(file.end(), row, row + count);
    return;
  }
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    while (i + run < count && run < 63 && row[i + run] == row[i]) ++run;
    // DecodePixels takes any byte from 0xC0 up as a count in its low six bits, hence the limit of
    // 63 and the count before a lone high value. The row 5 5 5 200 7 becomes C3 05 C1 C8 07.
    if (run > 1 || row[i] >= 0xC0) file.push_back(static_cast<uint8_t>(0xC0 | run));
    file.push_back(row[i]);
    i += run;
  }
}

// Has to be the last append: ReadPalette looks for the marker exactly 769 bytes before the end of
// the file. rgb must supply 768 bytes.
void AppendPcxPalette(std::vector<uint8_t>& file, const uint8_t* rgb, uint8_t marker) {
  file.push_back(marker);
  file.insert(file.end(), rgb, rgb + 768);
}

std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height, const uint8_t* pixels, bool rle,
                               const uint8_t* rgb) {
  PcxHeaderRecord header = PcxHeaderFor(width, height, rle);
  std::vector<uint8_t> file;
  AppendPcxHeader(file, header);
  // Cleared once and reused: the copy below overwrites only the first width bytes, so the padding
  // byte of an odd width stays 0 in every row.
  std::vector<uint8_t> line(static_cast<size_t>(header.BytesPerLine), 0);
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(line.data(), pixels + size_t{y} * width, width);
    AppendPcxRow(file, line.data(), line.size(), rle);
  }
  if (rgb != nullptr) AppendPcxPalette(file, rgb);
  return file;
}

namespace {

// Once opened, the file ends in either OutAbandon or OutCommit, and success is reported only from
// the commit.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  OutFile file;
  if (!OutOpen(file, path, error)) return false;
  if (!OutWrite(file, bytes.data(), bytes.size(), error)) {
    OutAbandon(file);
    return false;
  }
  return OutCommit(file, error);
}

// The palette unit's colours as the display shows them, 8 bits a channel.
std::vector<uint8_t> PaletteBlock() {
  std::vector<uint8_t> rgb(768, 0);
  if (Palette == nullptr || PaletteSize <= 0) return rgb;
  std::vector<RgbTriple> colours(static_cast<size_t>(PaletteSize));
  GetPaletteRgb(colours.data());
  // The block has room for 256 triples, so a longer table is cut there and a shorter one leaves
  // zeros.
  for (size_t i = 0; i < colours.size() && i < 256; ++i) {
    const uint8_t v[3] = {colours[i].Red, colours[i].Green, colours[i].Blue};
    // The top two of six bits refill the low ones, so 63 gives 255 and 32 gives 130; the reader's
    // shift right by 2 restores the value.
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>(v[c] << 2 | v[c] >> 4);
  }
  return rgb;
}

}  // namespace

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  return WriteWhole(path, bytes, error);
}

bool SavePcx(const std::string& path, const Image* image, std::string& error) {
  // The encoder needs one byte per pixel in a single block, and a side of 0 would wrap the
  // header's corner to 65535.
  if (image == nullptr || image->Kind != ImageChunky || image->Width == 0 || image->Height == 0) {
    error = "cannot write " + path + ": no 256-colour image to save";
    return false;
  }
  const std::vector<uint8_t> rgb = PaletteBlock();
  return WriteWhole(path, EncodePcx(image->Width, image->Height, image->Data[0], true, rgb.data()),
                    error);
}

bool SaveScreenPcx(const std::string& path, int16_t x, int16_t y, uint16_t w, uint16_t h,
                   std::string& error) {
  // The palette unit is open from InitGraphics to CloseGraphics, which leaves
  // the target as it was over the text screen.
  if (Palette == nullptr || ScreenTarget.Width == 0 || ScreenTarget.Height == 0) {
    error = "cannot write " + path + ": no graphics mode";
    return false;
  }
  if (w == 0 || h == 0) {
    error = "cannot write " + path + ": a rectangle without pixels";
    return false;
  }
  std::vector<uint8_t> pixels(size_t{w} * h, 0);
  const Rect& screen = ScreenRect;
  for (int32_t r = 0; r < h; ++r) {
    const int32_t sy = y + r;
    if (sy < screen.Y1 || sy > screen.Y2) continue;
    for (int32_t c = 0; c < w; ++c) {
      // Summed in 32 bits and tested before the narrowing: 32000 + 1000 is compared as 33000, not
      // as a wrapped negative.
      const int32_t sx = x + c;
      if (sx < screen.X1 || sx > screen.X2) continue;
      pixels[size_t(r) * w + c] =
          ScreenOps.GetPixel(static_cast<int16_t>(sx), static_cast<int16_t>(sy));
    }
  }
  const std::vector<uint8_t> rgb = PaletteBlock();
  return WriteWhole(path, EncodePcx(w, h, pixels.data(), true, rgb.data()), error);
}

std::string TakeScreenshot(std::string_view name, std::string& error) {
  for (int n = 1; n <= 9999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", n);
    const std::string path = std::string(name) + number + ".pcx";
    // Relies on the exact words of FileProblem; its empty answer for a readable file also differs
    // from them and moves on to the next number.
    if (FileProblem(path) != "not found") continue;  // taken, readable or not
    // A failed save ends the search, with the reason already in error.
    if (!SaveScreenPcx(path, 0, 0, ScreenTarget.Width, ScreenTarget.Height, error)) return {};
    return path;
  }
  error = "no screenshot: " + std::string(name) + "-001.pcx to -9999.pcx are all taken";
  return {};
}

}  // namespace tube
