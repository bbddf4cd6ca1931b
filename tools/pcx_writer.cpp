// The PCX encoder behind the picture builder and the test fixtures.
#include "tools/pcx_writer.h"

#include <cstring>
#include <fstream>

using namespace tube;

// Assembles a PCX image in a byte vector, with EncodePcx driving the steps in file order: header,
// rows, then the optional palette. Each Append function writes at the vector's current end and
// keeps no state, so a caller combining them itself must keep that order. WriteFileBytes knows
// nothing of the format and stores any bytes.
PcxHeaderRecord PcxHeaderFor(uint16_t width, uint16_t height, bool rle) {
  PcxHeaderRecord header{};
  header.Manufacturer = 10;
  header.Version = 5;
  header.Encoding = rle ? 1 : 0;
  header.BitsPerPixel = 8;
  // Xmax and Ymax are inclusive, so 320 x 200 stores 319 and 199; a size of 0 would wrap to 65535.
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
  // The record's memory image becomes the file's bytes, so its layout must match the header on
  // disk.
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
    // The low six bits hold the count: 5, 5, 5 becomes C3 05, a lone 5 stays 05, and a lone C8
    // becomes C1 C8, since bare it would read as a count.
    if (run > 1 || row[i] >= 0xC0) file.push_back(static_cast<uint8_t>(0xC0 | run));
    file.push_back(row[i]);
    i += run;
  }
}

void AppendPcxPalette(std::vector<uint8_t>& file, const uint8_t* rgb, uint8_t marker) {
  file.push_back(marker);
  file.insert(file.end(), rgb, rgb + 768);
}

std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height, const uint8_t* pixels, bool rle,
                               const uint8_t* rgb) {
  PcxHeaderRecord header = PcxHeaderFor(width, height, rle);
  std::vector<uint8_t> file;
  AppendPcxHeader(file, header);
  // Only the first width bytes are overwritten per row, so an odd width's last byte stays 0
  // throughout.
  std::vector<uint8_t> line(static_cast<size_t>(header.BytesPerLine), 0);
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(line.data(), pixels + size_t{y} * width, width);
    AppendPcxRow(file, line.data(), line.size(), rle);
  }
  if (rgb != nullptr) AppendPcxPalette(file, rgb);
  return file;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write do nothing and leaves the stream failed, so this test reports it
  // too.
  return static_cast<bool>(out);
}
